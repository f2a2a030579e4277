#include "bench/cases.h"

#include <filesystem>

#include "host/actions/action_manager.h"
#include "host/documents/documents.h"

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

// A drawing of `count` small squares, all selected.
host::DocumentSpec SelectedDrawing(int count) {
  host::DocumentSpec drawing;
  for (int i = 0; i < count; ++i) {
    double x = (i % 100) * 5.0, y = (i / 100 % 100) * 5.0;
    host::ArtSpec art = host::Rectangle(x, y, x + 4, y + 4, host::emf::Colour{200, 40, 40});
    art.selected = true;
    drawing.art.push_back(std::move(art));
  }
  return drawing;
}

// "Send to Emb Application" with `count` objects selected in a fresh host.
// The host's export writes an empty file: its EMF writer would otherwise
// dominate and grow with the drawing; the copy into a temporary document and
// the paste stay the host's real work. The application started is a program
// that ends at once.
class Send : public Case {
 public:
  Send(Environment& env, int count, bool record = false) : env_(env), drawing_(SelectedDrawing(count)), record_(record) {}
  void Prepare() override {
    std::filesystem::remove(env_.TargetFile());
    session_ = std::make_unique<Session>(env_, Environment::ModulePath(), record_);
    session_->host.Get<host::ActionManager>().emptyExports = true;
    Require(session_->Startup() == 0, "start-up failed");
    session_->host.Get<host::Documents>().Open(drawing_);
  }
  host::Host& host() { return session_->host; }
  void Once() override { Require(session_->Send() == 0, "send failed"); }
  void Finish() override {
    ReapStartedApplications();
    const auto& alerts = session_->host.alerts();
    Require(alerts.empty(), alerts.empty() ? "" : "the send showed an alert: " + alerts[0].text);
    Require(std::filesystem::exists(env_.TargetFile()), "the send left no hand-over file");
    Require(session_->Shutdown() == 0, "shut-down failed");
    session_.reset();
  }

 private:
  Environment& env_;
  host::DocumentSpec drawing_;
  bool record_;
  std::unique_ptr<Session> session_;
};

template <int N>
std::unique_ptr<Case> MakeSend(Environment& env) {
  return std::make_unique<Send>(env, N);
}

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
      {"send/1", MakeSend<1>, true},
      {"send/1000", MakeSend<1000>, true},
      {"send/100000", MakeSend<100000>, true},
  };
  return cases;
}

std::map<std::string, int> HostCallsOfOneSend(Environment& env, int selected) {
  Send send(env, selected, true);
  send.Prepare();
  std::size_t from = send.host().transcript().Records().size();
  send.Once();
  std::map<std::string, int> calls;
  const auto& records = send.host().transcript().Records();
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].kind == "call") ++calls[records[i].suite + ":" + records[i].op];
  send.Finish();
  return calls;
}

const CaseInfo* FindCase(const std::string& name) {
  for (const CaseInfo& c : Cases())
    if (c.name == name) return &c;
  return nullptr;
}

}  // namespace fwbench
