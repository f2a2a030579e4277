// The transcript: every host call the module made, in order, with its
// arguments and result, and every message the host played. Written as JSON
// Lines on request (format: docs/transcript.md).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

struct CallRecord {
  std::uint64_t seq = 0;        // position in the transcript, from 1
  std::uint64_t callNumber = 0; // position among fault-injectable calls, from 1; 0 if not injectable
  std::string kind;             // "call" (a host operation) or "message" (a message the host played)
  std::string suite;            // suite name, or the caller for a message
  std::string op;               // operation name, or the selector for a message
  nlohmann::json args = nlohmann::json::object();
  nlohmann::json out = nlohmann::json::object();
  std::int64_t result = 0;
  bool injected = false;        // the result was a fault injected by the run
  int depth = 0;                // message nesting depth when the call was made
};

class Transcript {
 public:
  std::size_t Begin(CallRecord record);
  CallRecord& At(std::size_t index) { return index == kNotKept ? scratch_ : records_[index]; }
  const std::vector<CallRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }

  // Recording is on by default. A real host keeps no record of the calls, so
  // a run that measures what the module costs switches it off: records are
  // then no longer kept (and no longer grow with a long run), only counted.
  void SetRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }
  // Every record begun, kept or not.
  std::uint64_t Seen() const { return seen_; }

  // Only the records of one operation ("AddMenuItem") or "suite:op".
  std::vector<const CallRecord*> Of(const std::string& op) const;
  // Operation names of host calls in order, e.g. "AI Menu Suite:AddMenuItem".
  std::vector<std::string> CallNames() const;

  static nlohmann::json ToJson(const CallRecord& record);
  void WriteJsonLines(std::ostream& out) const;
  bool WriteJsonLines(const std::string& path) const;

 private:
  static constexpr std::size_t kNotKept = static_cast<std::size_t>(-1);
  std::vector<CallRecord> records_;
  CallRecord scratch_;  // what an unkept record is written into
  bool recording_ = true;
  std::uint64_t seen_ = 0;
};

}  // namespace host
