/*
 * Stores call records in the order they begin and turns them into filtered lists or JSON Lines.
 * Begin hands back an index that At resolves, so a caller can fill in the result later; with
 * recording off, that index leads to one scratch record which the next Begin overwrites.
 */
#include "host/transcript.h"

#include <fstream>

namespace host {

std::size_t Transcript::Begin(CallRecord record) {
  ++seen_;
  if (!recording_) {
    scratch_ = std::move(record);
    scratch_.seq = seen_;
    return kNotKept;
  }
  // Numbered from what is kept, so seq restarts at 1 after Clear while seen_ runs on.
  record.seq = records_.size() + 1;
  records_.push_back(std::move(record));
  return records_.size() - 1;
}

std::vector<const CallRecord*> Transcript::Of(const std::string& op) const {
  std::vector<const CallRecord*> out;
  // The pointers refer into records_, so a later kept Begin or a Clear can leave them dangling.
  for (const auto& r : records_)
    if (r.kind == "call" && (r.op == op || r.suite + ":" + r.op == op)) out.push_back(&r);
  return out;
}

std::vector<std::string> Transcript::CallNames() const {
  std::vector<std::string> out;
  for (const auto& r : records_)
    if (r.kind == "call") out.push_back(r.suite + ":" + r.op);
  return out;
}

nlohmann::json Transcript::ToJson(const CallRecord& r) {
  nlohmann::json j;
  j["seq"] = r.seq;
  j["kind"] = r.kind;
  if (r.kind == "message") {
    j["caller"] = r.suite;
    j["selector"] = r.op;
  } else {
    j["suite"] = r.suite;
    j["op"] = r.op;
    if (r.callNumber) j["call"] = r.callNumber;
  }
  if (!r.args.empty()) j["args"] = r.args;
  if (!r.out.empty()) j["out"] = r.out;
  j["result"] = r.result;
  if (r.injected) j["injected"] = true;
  if (r.depth) j["depth"] = r.depth;
  return j;
}

void Transcript::WriteJsonLines(std::ostream& out) const {
  // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
  // would throw.
  for (const auto& r : records_) out << ToJson(r).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

bool Transcript::WriteJsonLines(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  WriteJsonLines(out);
  return static_cast<bool>(out);
}

}  // namespace host
