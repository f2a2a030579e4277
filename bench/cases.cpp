#include "bench/cases.h"

namespace fwbench {
namespace {

// One "AI Menu"/"AI Update" message to a started module, or the same message
// to the floor loaded by a second player of the same host after the module's
// start-up: both then meet a host in the same state (its menus, folders and
// per-operation counters), so the difference is the module's own.
class MenuUpdate : public Case {
 public:
  MenuUpdate(Environment& env, bool floor) : session_(env, Environment::ModulePath()) {
    Require(session_.Startup() == 0, "start-up failed");
    if (floor) {
      floor_ = std::make_unique<host::Player>(session_.host);
      Require(floor_->Load(Environment::FloorPath()), floor_->error());
    }
  }
  void Once() override {
    host::Player& player = floor_ ? *floor_ : session_.player;
    Require(player.SendMenu("AI Update", session_.sendItem) == 0, "AI Update failed");
  }

 private:
  Session session_;
  std::unique_ptr<host::Player> floor_;
};

// Start-up in a fresh host: detection of four applications, the settings
// file read, the menus added.
class Startup : public Case {
 public:
  explicit Startup(Environment& env) : env_(env) {}
  void Prepare() override { session_ = std::make_unique<Session>(env_, Environment::ModulePath()); }
  void Once() override { Require(session_->Startup() == 0, "start-up failed"); }
  void Finish() override {
    Require(session_->Shutdown() == 0, "shut-down failed");
    session_.reset();
  }

 private:
  Environment& env_;
  std::unique_ptr<Session> session_;
};

}  // namespace

const std::vector<CaseInfo>& Cases() {
  static const std::vector<CaseInfo> cases = {
      {"message/module", [](Environment& env) -> std::unique_ptr<Case> {
         return std::make_unique<MenuUpdate>(env, false);
       }, false},
      {"message/floor", [](Environment& env) -> std::unique_ptr<Case> {
         return std::make_unique<MenuUpdate>(env, true);
       }, false},
      {"startup", [](Environment& env) -> std::unique_ptr<Case> { return std::make_unique<Startup>(env); }, true},
  };
  return cases;
}

const CaseInfo* FindCase(const std::string& name) {
  for (const CaseInfo& c : Cases())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace fwbench
