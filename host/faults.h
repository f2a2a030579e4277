// Fault injection: make the k-th host call, every call from the k-th on, or
// the n-th call of one operation return a given code. Calls are counted from 1
// among the calls that can fail (string comparison cannot).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

class Faults {
 public:
  // Call number k (1-based, counting every injectable call) fails with `code`.
  void FailCall(std::uint64_t k, std::int32_t code);
  // Every injectable call from number k on fails with `code`.
  void FailFrom(std::uint64_t k, std::int32_t code);
  // The n-th call (1-based) of `op` fails; `op` is "Op" or "Suite:Op".
  void FailNth(const std::string& op, std::uint64_t n, std::int32_t code);
  // Every call of `op` fails.
  void FailAlways(const std::string& op, std::int32_t code);
  void Clear();

  // Decides the fate of the next call. Returns the code to fail with, if any.
  std::optional<std::int32_t> Next(const std::string& suite, const std::string& op);
  std::uint64_t CallsSeen() const { return calls_; }

 private:
  struct Rule {
    enum Kind { At, From, Nth, Always } kind;
    std::uint64_t k = 0;
    std::string op;
    std::int32_t code = 0;
  };
  static bool Matches(const Rule& rule, const std::string& suite, const std::string& op);
  std::vector<Rule> rules_;
  std::uint64_t calls_ = 0;
  std::vector<std::pair<std::string, std::uint64_t>> perOp_;
};

}  // namespace host
