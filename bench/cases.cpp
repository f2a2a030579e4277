/*
 * Runs single plug-in messages against a fresh host session and checks that each one did its work.
 * MakeCase turns a name into a case; the caller then calls Prepare, Once and Finish in that order,
 * because Prepare creates the session the other two use and Finish destroys it. Checks on the
 * results sit mostly in Finish, outside the measured Once. The cases share the Environment, and
 * with it the settings and target files on disk, so they put these into a known state themselves.
 */
#include "bench/cases.h"

#include <filesystem>

#include "host/documents/documents.h"
#include "sdk/codes.h"

namespace fwbench {
namespace {

// Aborts the run unless the message succeeded, naming the module and its
// answer: under load a run that fails once in thousands must say why.
void RequireDone(sdk::Err err, const std::string& module, const char* message) {
  if (err == sdk::kNoErr) return;
  char text[5];
  // The code is shown as quoted text when FourCCText can give it as four characters, otherwise as
  // a decimal number.
  std::string code = sdk::FourCCText(err, text) ? "'" + std::string(text) + "'" : std::to_string(err);
  Require(false, std::string(message) + " failed in " + module + ": " + code);
}

// One "AI Menu"/"AI Update" message to a module started in a fresh host.
class MenuUpdate : public Case {
 public:
  MenuUpdate(Environment& env, std::string module, bool record) : env_(env), module_(std::move(module)), record_(record) {}
  void Prepare() override {
    session_ = std::make_unique<Session>(env_, module_, record_);
    RequireDone(session_->Startup(), module_, "start-up");
  }
  void Once() override { RequireDone(session_->MenuUpdate(), module_, "AI Update"); }
  void Finish() override {
    RequireDone(session_->Shutdown(), module_, "shut-down");
    session_.reset();
  }
  Session& session() override { return *session_; }

 private:
  Environment& env_;
  std::string module_;
  bool record_;
  std::unique_ptr<Session> session_;
};

// Start-up in a fresh host: detection of every application, the settings
// file read (or on a first start written), the menus added.
class Startup : public Case {
 public:
  Startup(Environment& env, std::string module, bool first, bool record)
      : env_(env), module_(std::move(module)), first_(first), record_(record) {}
  void Prepare() override {
    if (first_) env_.RemoveSettingsFile();
    else env_.WriteSettingsFile();
    session_ = std::make_unique<Session>(env_, module_, record_);
  }
  void Once() override { RequireDone(session_->Startup(), module_, "start-up"); }
  void Finish() override {
    // Start-up can answer success without having done its work, so its visible results are checked
    // too.
    Require(session_->sendItem != nullptr, "start-up added no send item");
    Require(std::filesystem::exists(env_.SettingsFile()), "start-up left no settings file");
    RequireDone(session_->Shutdown(), module_, "shut-down");
    session_.reset();
    // Puts the settings file back to a known state, whatever this start-up wrote.
    env_.WriteSettingsFile();
  }
  Session& session() override { return *session_; }

 private:
  Environment& env_;
  std::string module_;
  bool first_;
  bool record_;
  std::unique_ptr<Session> session_;
};

// "Send to Emb Application" with `count` small squares selected, in a fresh
// host, through the host's own EMF writer. The application started is the
// stand-in, which ends at once.
class Send : public Case {
 public:
  Send(Environment& env, std::string module, int count, bool record)
      : env_(env), module_(std::move(module)), count_(count), record_(record) {}
  void Prepare() override {
    // Without this, a drawing left by an earlier run would satisfy the size check in Finish.
    std::filesystem::remove(env_.TargetFile());
    session_ = std::make_unique<Session>(env_, module_, record_);
    RequireDone(session_->Startup(), module_, "start-up");
    host::Documents& documents = session_->host.Get<host::Documents>();
    host::Document& drawing = documents.Open(host::DocumentSpec{});
    for (int i = 0; i < count_; ++i) {
      // Squares of side 4 stand 5 apart in rows of 100: i = 250 gives x = 250, y = 10. From i =
      // 10000 on, the positions repeat.
      double x = (i % 100) * 5.0, y = (i / 100 % 100) * 5.0;
      host::ArtSpec art = host::Rectangle(x, y, x + 4, y + 4, host::emf::Colour{200, 40, 40});
      art.selected = true;
      documents.Append(drawing, std::move(art));
    }
  }
  void Once() override {
    sdk::Err err = session_->Send();
    const auto& alerts = session_->host.alerts();
    // An alert's text says more than the error code, so it is reported first when there is one.
    if (err != sdk::kNoErr && !alerts.empty()) Require(false, "send failed in " + module_ + ": " + alerts[0].text);
    RequireDone(err, module_, "send");
  }
  void Finish() override {
    env_.WaitForApplications();
    const auto& alerts = session_->host.alerts();
    // The message is built before Require is called, so alerts[0] must be guarded here even when
    // the check passes.
    Require(alerts.empty(), alerts.empty() ? "" : "the send showed an alert: " + alerts[0].text);
    Require(std::filesystem::file_size(env_.TargetFile()) > 0, "the send left no drawing");
    RequireDone(session_->Shutdown(), module_, "shut-down");
    session_.reset();
  }
  Session& session() override { return *session_; }

 private:
  Environment& env_;
  std::string module_;
  int count_;
  bool record_;
  std::unique_ptr<Session> session_;
};

}  // namespace

std::unique_ptr<Case> MakeCase(const std::string& name, Environment& env, const std::string& modulePath,
                               bool record) {
  if (name == "update") return std::make_unique<MenuUpdate>(env, modulePath, record);
  if (name == "first-start") return std::make_unique<Startup>(env, modulePath, true, record);
  if (name == "start") return std::make_unique<Startup>(env, modulePath, false, record);
  if (name.rfind("send/", 0) == 0) {
    // "send/3" gives 3; a missing or non-numeric count gives 0 and ends in nullptr, like an
    // unknown name.
    int count = std::atoi(name.c_str() + 5);
    if (count >= 1) return std::make_unique<Send>(env, modulePath, count, record);
  }
  return nullptr;
}

std::map<std::string, int> HostCallsOfOneSend(Environment& env, const std::string& modulePath, int selected) {
  std::unique_ptr<Case> send = MakeCase("send/" + std::to_string(selected), env, modulePath, true);
  send->Prepare();
  const auto& records = send->session().host.transcript().Records();
  // Records up to here belong to Prepare; the reference sees those that Once appends.
  std::size_t from = records.size();
  send->Once();
  std::map<std::string, int> calls;
  for (std::size_t i = from; i < records.size(); ++i)
    if (records[i].kind == "call") ++calls[records[i].suite + ":" + records[i].op];
  // Finish comes after the counting because it adds shut-down's calls and destroys the session
  // that holds the records.
  send->Finish();
  return calls;
}

}  // namespace fwbench
