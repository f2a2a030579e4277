// The measured cases, shared by the instruction counts, the timings and the
// checks so that all of them measure the very same work. A case runs one
// module: the plug-in, the floor or the empty module.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/session.h"

namespace fwbench {

class Case {
 public:
  virtual ~Case() = default;
  // Untimed work before and after each measured run (a fresh host, say).
  virtual void Prepare() = 0;
  virtual void Finish() = 0;
  // The measured work: one message.
  virtual void Once() = 0;
  virtual Session& session() = 0;
};

// "update" (one "AI Update" to a started module), "first-start" (start-up
// with no settings file), "start" (start-up with the file), "send/N" (the
// send with N objects selected, the host's real EMF writer).
std::unique_ptr<Case> MakeCase(const std::string& name, Environment& env, const std::string& modulePath,
                               bool recordTranscript = false);

// The host calls one send of `modulePath` makes with `selected` objects
// selected, by "suite:operation", from the transcript.
std::map<std::string, int> HostCallsOfOneSend(Environment& env, const std::string& modulePath, int selected);

}  // namespace fwbench
