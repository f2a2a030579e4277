/*
 * Keeps a list of failure rules and decides for each announced call whether it fails. The Fail
 * methods only append rules; Next counts the call, overall and under its "Suite:Op" name, and
 * returns the code of the first rule that fits, in the order they were added. Clear drops the
 * rules and both counts, so numbering starts again at 1.
 */
#include "host/faults.h"

namespace host {

void Faults::FailCall(std::uint64_t k, std::int32_t code) { rules_.push_back({Rule::At, k, {}, code}); }
void Faults::FailFrom(std::uint64_t k, std::int32_t code) { rules_.push_back({Rule::From, k, {}, code}); }
void Faults::FailNth(const std::string& op, std::uint64_t n, std::int32_t code) {
  rules_.push_back({Rule::Nth, n, op, code});
}
void Faults::FailAlways(const std::string& op, std::int32_t code) { rules_.push_back({Rule::Always, 0, op, code}); }
void Faults::Clear() {
  rules_.clear();
  calls_ = 0;
  perOp_.clear();
}

bool Faults::Matches(const Rule& rule, const std::string& suite, const std::string& op) {
  return rule.op == op || rule.op == suite + ":" + op;
}

std::optional<std::int32_t> Faults::Next(const std::string& suite, const std::string& op) {
  // Counted before the rules are tried, so the first call is number 1 and calls made to fail count
  // as well.
  ++calls_;
  std::uint64_t nthOfOp = 0;
  const std::string full = suite + ":" + op;
  bool found = false;
  for (auto& [name, count] : perOp_)
    if (name == full) {
      nthOfOp = ++count;
      found = true;
    }
  if (!found) {
    perOp_.emplace_back(full, 1);
    nthOfOp = 1;
  }
  for (const Rule& rule : rules_) {
    switch (rule.kind) {
      case Rule::At:
        if (calls_ == rule.k) return rule.code;
        break;
      case Rule::From:
        if (calls_ >= rule.k) return rule.code;
        break;
      case Rule::Nth:
        if (Matches(rule, suite, op) && nthOfOp == rule.k) return rule.code;
        break;
      case Rule::Always:
        if (Matches(rule, suite, op)) return rule.code;
        break;
    }
  }
  return std::nullopt;
}

}  // namespace host
