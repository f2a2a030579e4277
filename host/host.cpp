/*
 * Tracks which host is current and takes operations through one path. Constructing a HostCall
 * finds the current host, asks Faults for a code to inject when the call allows it, and opens a
 * transcript record; Return or Note fills that record in, and the destructor runs a waiting
 * AfterCall action. Hosts nest through previous_, so they must be destroyed in the reverse order
 * of their construction.
 */
#include "host/host.h"

#include <cstdio>
#include <cstdlib>

#include "host/operations.h"
#include "host/suites/sp_basic.h"
#include "sdk/codes.h"

namespace host {
namespace {

Host* gCurrent = nullptr;

struct HandleNames : Component {
  std::map<const void*, std::size_t> names;
};

}  // namespace

Host::Host()
    : basic_(BasicSuiteTable()),
      pluginRef_(reinterpret_cast<sdk::PluginRef>(this)) {
  previous_ = gCurrent;
  gCurrent = this;
}

Host::~Host() {
  // Members are destroyed after this body, so a component's destructor already sees the previous
  // host, or none, as current.
  gCurrent = previous_;
}

Host& Host::Current() {
  if (gCurrent == nullptr) {
    std::fprintf(stderr, "fenwarp host: a host operation was called with no host running\n");
    std::abort();
  }
  return *gCurrent;
}

Host* Host::CurrentOrNull() { return gCurrent; }

void Host::Withhold(const std::string& name, std::int32_t version) { withheld_.emplace_back(name, version); }

bool Host::IsWithheld(const std::string& name, std::int32_t version) const {
  for (const auto& w : withheld_)
    if (w.first == name && w.second == version) return true;
  return false;
}

void Host::Misuse(const std::string& op, const std::string& what) { misuses_.push_back(op + ": " + what); }

void Host::AfterCall(const std::string& op, std::function<void()> action) {
  afterCall_.emplace_back(op, std::move(action));
}

void Host::RunAfterCallHooks(const std::string& suite, const std::string& op) {
  for (auto it = afterCall_.begin(); it != afterCall_.end(); ++it) {
    if (it->first == op || it->first == suite + ":" + op) {
      // The action is moved out and its entry erased before it runs, as it may make host calls
      // that search or change afterCall_. A call starts at most one action itself; a second one
      // for the same op waits for a later matching call.
      auto action = std::move(it->second);
      afterCall_.erase(it);
      action();
      return;
    }
  }
}

HostCall::HostCall(const char* suite, const char* op, nlohmann::json args, bool injectable)
    : host_(Host::Current()), suite_(suite), op_(op) {
  CallRecord record;
  record.kind = "call";
  record.suite = suite_;
  record.op = op_;
  record.args = std::move(args);
  record.depth = host_.depth_;
  if (injectable) {
    fault_ = host_.faults_.Next(suite_, op_);
    record.callNumber = host_.faults_.CallsSeen();
    record.injected = fault_.has_value();
  }
  index_ = host_.transcript_.Begin(std::move(record));
  if (!IsOperation(suite_, op_)) host_.Misuse(suite_ + ":" + op_, "not in the host's table of operations");
}

HostCall::~HostCall() { host_.RunAfterCallHooks(suite_, op_); }

sdk::Err HostCall::Return(sdk::Err result, nlohmann::json out) {
  CallRecord& r = host_.transcript_.At(index_);
  r.result = result;
  // An empty `out` leaves what an earlier Note stored.
  if (!out.empty()) r.out = std::move(out);
  return result;
}

void HostCall::Note(nlohmann::json out) { host_.transcript_.At(index_).out = std::move(out); }

void HostCall::Misuse(const std::string& what) { host_.Misuse(suite_ + ":" + op_, what); }

std::string HandleName(const void* handle) {
  if (handle == nullptr) return "null";
  Host* h = Host::CurrentOrNull();
  if (h == nullptr) return "?";
  auto& names = h->Get<HandleNames>().names;
  auto it = names.find(handle);
  // The size is read before the insert, so the first handle becomes "#1", and a handle seen again
  // keeps its number.
  if (it == names.end()) it = names.emplace(handle, names.size() + 1).first;
  return "#" + std::to_string(it->second);
}

}  // namespace host
