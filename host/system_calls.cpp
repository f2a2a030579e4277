#include "host/system_calls.h"

namespace host {
namespace {

struct Watch {
  bool on = false;
  std::uint64_t refuseAt = 0;
  int refuseEvery = -1;  // a call refused whenever it is made
  std::vector<std::string> seen;
};

Watch& TheWatch() {
  static Watch watch;
  return watch;
}

}  // namespace

std::uint32_t RefusalCode(sdk::SystemCall call) {
  switch (call) {
    case sdk::SystemCall::kRegOpenKeyExA: return 5;       // access denied
    case sdk::SystemCall::kRegQueryValueExA: return 1359;  // internal error: a damaged value
    case sdk::SystemCall::kRegCloseKey: return 1359;
    case sdk::SystemCall::kGetPrivateProfileStringA: return 32;    // sharing violation
    case sdk::SystemCall::kWritePrivateProfileStringA: return 112;  // disk full
    case sdk::SystemCall::kGetFileAttributesA: return 5;
    case sdk::SystemCall::kSetFileAttributesA: return 5;
    case sdk::SystemCall::kDeleteFileA: return 32;  // another program has it open
    case sdk::SystemCall::kCreateProcessA: return 2;  // the program went after it was checked
    case sdk::SystemCall::kCloseHandle: return 1359;
  }
  return 1359;
}

void WatchSystemCalls(std::uint64_t refuseAt) {
  Watch& w = TheWatch();
  w.on = true;
  w.refuseAt = refuseAt;
  w.refuseEvery = -1;
  w.seen.clear();
}

void RefuseEverySystemCall(sdk::SystemCall call) {
  Watch& w = TheWatch();
  w.on = true;
  w.refuseEvery = static_cast<int>(call);
}

void StopWatchingSystemCalls() {
  TheWatch().on = false;
  TheWatch().refuseEvery = -1;
}

const std::vector<std::string>& SystemCallsSeen() { return TheWatch().seen; }

std::uint32_t DecideSystemCall(sdk::SystemCall call) {
  Watch& w = TheWatch();
  if (!w.on) return 0;
  w.seen.emplace_back(sdk::SystemCallName(call));
  return w.seen.size() == w.refuseAt || static_cast<int>(call) == w.refuseEvery ? RefusalCode(call) : 0;
}

}  // namespace host
