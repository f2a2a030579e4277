// The measured cases, shared by the timing run and the instruction counts so
// that both measure the very same work.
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
  virtual void Prepare() {}
  virtual void Finish() {}
  // The measured work: one message, one start-up, one send.
  virtual void Once() = 0;
};

struct CaseInfo {
  std::string name;
  std::unique_ptr<Case> (*make)(Environment& env);
  // Prepare and Finish do work, so the timing run pauses its clock for them.
  bool untimedSetup;
};

const std::vector<CaseInfo>& Cases();
const CaseInfo* FindCase(const std::string& name);

// The host calls one send makes with `selected` objects selected, by
// "suite:operation", from the transcript.
std::map<std::string, int> HostCallsOfOneSend(Environment& env, int selected);

}  // namespace fwbench
