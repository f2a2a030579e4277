// The substitute host: a real host for the module. It hands out suites by
// name and version, keeps the ledger of live objects and the transcript of
// every call, injects faults, and checks that the module keeps the contract.
//
// One Host is current at a time (the suites are plain C function tables, so
// they reach their host through Host::Current()). Subsystems of the host
// (menus, documents, dialogs, ...) are Components, made on first use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/faults.h"
#include "host/ledger.h"
#include "host/transcript.h"
#include "sdk/abi.h"
#include "sdk/sp_basic.h"

namespace host {

class Host;

// A part of the host's state with the host's lifetime.
class Component {
 public:
  virtual ~Component() = default;
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& Current();
  static Host* CurrentOrNull();

  sdk::SPBasicSuite* BasicSuite() { return &basic_; }
  sdk::PluginRef PluginRef() const { return pluginRef_; }

  // Suites: every suite the host knows is handed out unless withheld.
  void Withhold(const std::string& name, std::int32_t version);
  bool IsWithheld(const std::string& name, std::int32_t version) const;

  Ledger& ledger() { return ledger_; }
  Transcript& transcript() { return transcript_; }
  Faults& faults() { return faults_; }

  // A contract misuse by the module: recorded with the operation that saw it.
  void Misuse(const std::string& op, const std::string& what);
  const std::vector<std::string>& misuses() const { return misuses_; }

  // Alert texts shown to the user, in order (plug-in and acquisition alerts).
  struct Alert {
    std::string kind;  // "plug-in" or "acquisition"
    std::string text;
  };
  std::vector<Alert>& alerts() { return alerts_; }

  // Nesting of messages the host is playing (0 outside any message).
  int messageDepth() const { return depth_; }
  void EnterMessage() { ++depth_; }
  void LeaveMessage() { --depth_; }

  // Run `action` right after the module's next call of `op` ("Op" or
  // "Suite:Op") has returned its answer, e.g. to send a nested message.
  void AfterCall(const std::string& op, std::function<void()> action);

  // Shared state of a host subsystem.
  template <typename T>
  T& Get() {
    auto& slot = components_[ComponentKey<T>()];
    if (!slot) slot = std::make_unique<T>();
    return static_cast<T&>(*slot);
  }

 private:
  friend class HostCall;
  void RunAfterCallHooks(const std::string& suite, const std::string& op);

  sdk::SPBasicSuite basic_;
  sdk::PluginRef pluginRef_;
  Ledger ledger_;
  Transcript transcript_;
  Faults faults_;
  std::vector<std::string> misuses_;
  std::vector<Alert> alerts_;
  std::vector<std::pair<std::string, std::int32_t>> withheld_;
  std::vector<std::pair<std::string, std::function<void()>>> afterCall_;
  // One key per component type. Not std::type_index: MinGW's libstdc++ orders
  // a type in an anonymous namespace both before and after a named one, which
  // breaks the map (one component handed out as another).
  template <typename T>
  static const void* ComponentKey() {
    static const char key = 0;
    return &key;
  }
  std::map<const void*, std::unique_ptr<Component>> components_;
  int depth_ = 0;
  Host* previous_ = nullptr;
};

// One host operation as the module sees it: records the call in the
// transcript, decides whether a fault is injected, records the answer.
//
//   HostCall call("AI Menu Suite", "CountMenuGroups");
//   if (call.fault()) return call.Return(*call.fault());
//   ...
//   return call.Return(0, {{"count", n}});
class HostCall {
 public:
  HostCall(const char* suite, const char* op, nlohmann::json args = nlohmann::json::object(),
           bool injectable = true);
  ~HostCall();
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  Host& host() { return host_; }
  // The code this call must fail with, when the run injects a fault here.
  const std::optional<sdk::Err>& fault() const { return fault_; }
  // Record the answer and return it.
  sdk::Err Return(sdk::Err result, nlohmann::json out = nlohmann::json::object());
  // For operations that answer a value rather than a code.
  void Note(nlohmann::json out);
  void Misuse(const std::string& what);

 private:
  Host& host_;
  std::size_t index_;
  std::string suite_;
  std::string op_;
  std::optional<sdk::Err> fault_;
};

// An opaque handle for transcripts: "#n" numbering in order of first sight.
std::string HandleName(const void* handle);

}  // namespace host
