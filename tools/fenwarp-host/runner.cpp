#include "runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/native_text.h"
#include "host/player.h"
#include "host/registry.h"
#include "host/standin.h"
#include "sdk/codes.h"
#include "setup.h"

namespace fs = std::filesystem;

namespace fwhost {

std::string CodeText(Code code) {
  char four[5];
  if (!sdk::FourCCText(code, four)) return std::to_string(code);
  return "'" + std::string(four) + "' (" + std::to_string(code) + ")";
}

namespace {

// Text the module holds (the ANSI code page on Windows) quoted for a report,
// which is UTF-8; bytes that are no text there show as U+FFFD.
std::string Shown(const std::string& native) {
  return nlohmann::json(host::Utf8FromNative(native)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
std::string Shown(const std::vector<std::string>& native) {
  std::string out = "[";
  for (const std::string& s : native) out += (out.size() > 1 ? ", " : "") + Shown(s);
  return out + "]";
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (std::size_t at = text->find(from); at != std::string::npos; at = text->find(from, at + to.size()))
    text->replace(at, from.size(), to);
}

// A run keeps the settings file once before every step and once at the end.
// A file larger than this is kept as its size and a 64-bit digest of its
// bytes, which compare equal when the bytes do: a settings file of hundreds
// of megabytes in the work folder is checked, not held many times over.
constexpr std::size_t kKeptWhole = 1u << 20;

// A digest of bytes taken in pieces of kPiece (the last one shorter).
struct Digest {
  static constexpr std::size_t kPiece = 65536;
  std::uint64_t hash = 14695981039346656037ull;
  std::uint64_t size = 0;
  void Add(const char* data, std::size_t n) {
    hash = (hash ^ std::hash<std::string_view>{}(std::string_view(data, n))) * 1099511628211ull;
    size += n;
  }
  std::string Text() const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return "(" + std::to_string(size) + " bytes, digest " + hex + ")";
  }
};

// `bytes` as a run keeps them.
std::string Kept(const std::string& bytes) {
  if (bytes.size() <= kKeptWhole) return bytes;
  Digest d;
  for (std::size_t at = 0; at < bytes.size(); at += Digest::kPiece)
    d.Add(bytes.data() + at, std::min(Digest::kPiece, bytes.size() - at));
  return d.Text();
}

// The bytes of the file at `path` as a run keeps them; `exists` false when no
// regular file is there (a folder of that name is not a settings file).
std::string ReadText(const std::string& path, bool* exists) {
  *exists = false;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes;
  Digest digest;
  std::vector<char> piece(Digest::kPiece);
  char* buffer = piece.data();
  while (in.read(buffer, static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    auto n = static_cast<std::size_t>(in.gcount());
    digest.Add(buffer, n);
    if (digest.size <= kKeptWhole) bytes.append(buffer, n);
  }
  *exists = !in.bad();
  return digest.size <= kKeptWhole ? bytes : digest.Text();
}

class Run {
 public:
  Run(const Scenario& s, const RunOptions& o, host::Host& h, host::Player& p, RunResult& r)
      : s_(s), o_(o), h_(h), player_(p), r_(r) {}

  void Play(const Step& step) {
    // Steps nested in this one are played right after the module's call of
    // `during`; a flag keeps a hook that never fired from playing later.
    auto fired = std::make_shared<bool>(false);
    auto live = std::make_shared<bool>(true);
    if (!step.nested.empty()) {
      h_.AfterCall(step.during, [this, &step, fired, live] {
        if (!*live) return;
        *fired = true;
        for (const Step& n : step.nested) Play(n);
      });
    }
    StepOutcome out;
    out.place = step.place;
    out.expect = step.expect;
    switch (step.kind) {
      case Step::Message:
        out.what = "message " + step.caller + " / " + step.selector;
        out.result = step.caller == "AI Menu" ? player_.SendMenu(step.selector.c_str(), nullptr)
                                              : player_.Send(step.caller.c_str(), step.selector.c_str());
        break;
      case Step::Choose: {
        out.what = "choose '" + step.item + "'";
        if (step.occurrence > 1) out.what += " (item " + std::to_string(step.occurrence) + " of that text)";
        sdk::MenuItemHandle item = h_.Get<host::Menus>().ItemByText(step.item, step.occurrence);
        if (item == nullptr) {
          *live = false;
          std::string line = step.place + ": " + out.what + ": the host has no such menu item";
          r_.log.push_back(line);
          if (o_.checkExpectations) r_.problems.push_back(line);
          return;
        }
        out.result = player_.SendMenu("AI Go", item);
        break;
      }
      case Step::Unload:
        out.what = "unload";
        out.result = player_.Unload();
        break;
      case Step::Reload:
        out.what = "reload";
        out.result = player_.Reload();
        break;
    }
    *live = false;
    std::string line = out.place + ": " + out.what + " -> " + CodeText(out.result);
    if (out.expect && *out.expect != out.result) {
      line += ", expected " + CodeText(*out.expect);
      if (o_.checkExpectations) r_.problems.push_back(line);
    }
    r_.log.push_back(line);
    if (!step.nested.empty() && !*fired) {
      std::string problem = step.place + ": the nested steps never played: the module made no call of '" +
                            step.during + "'";
      r_.log.push_back(problem);
      if (o_.checkExpectations) r_.problems.push_back(problem);
    }
    r_.steps.push_back(out);
  }

  // Receipts of the applications the module started; waits until there are
  // `wanted` of them, or no program the run started is still running (so no
  // receipt is still to come, however slow a loaded machine is), or the
  // timeout has passed.
  void CollectReceipts(std::size_t wanted) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(o_.receiptTimeoutMs);
    for (;;) {
      // Asked before the receipts are counted: a program that had ended by
      // then has left its receipt.
      std::vector<std::string> programs;
      for (const InstalledApp& app : r_.apps)
        if (!app.exePath.empty()) programs.push_back(app.exePath);
      const bool running = host::StartedProgramsRunning(programs);
      std::size_t count = 0;
      for (InstalledApp& app : r_.apps) {
        if (app.exePath.empty() || !host::ReadReceipts(app.exePath, &app.receipts, nullptr)) continue;
        if (app.receipts.empty()) continue;
        app.receipt = app.receipts.back();
        count += app.receipts.size();
      }
      if (count >= wanted || !running || std::chrono::steady_clock::now() >= until) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }

  void Check() {
    const Expectations& e = s_.expect;
    for (const std::string& m : h_.misuses()) r_.problems.push_back("host-contract misuse: " + m);

    std::map<std::string, std::size_t> alive;
    if (!o_.onDone)
      for (const auto& entry : h_.ledger().Live()) ++alive[host::KindName(entry.kind)];
    for (const auto& [kind, count] : alive) {
      auto allowed = e.alive.find(kind);
      std::size_t limit = allowed == e.alive.end() ? 0 : allowed->second;
      if (count > limit)
        r_.problems.push_back("alive after the run: " + std::to_string(count) + " " + kind + (count > 1 ? "s" : "") +
                              " (allowed " + std::to_string(limit) + ")");
    }
    if (!o_.checkExpectations) return;

    if (e.alerts) {
      std::vector<std::string> expected, shown;
      for (const auto& a : *e.alerts) expected.push_back(ShownAlert(Expand(a, r_)));
      for (const auto& a : r_.alerts) shown.push_back(a.text);
      if (expected != shown) {
        std::string line = "alerts: expected " + Shown(expected) + ", shown " + Shown(shown);
        r_.problems.push_back(line);
      }
    }
    if (e.dialogs && *e.dialogs != r_.dialogs)
      r_.problems.push_back("dialogs: expected " + Shown(*e.dialogs) + ", shown " + Shown(r_.dialogs));
    for (const std::string& file : e.filesExist) {
      fs::path p = host::PathFromNative(r_.workdir) / host::PathFromNative(Expand(file, r_));
      std::error_code ec;
      if (!fs::exists(p, ec)) r_.problems.push_back("expected file is missing: " + host::NativeFromPath(p));
    }
    if (e.settingsFile) {
      std::string expected = Kept(Expand(*e.settingsFile, r_));
      if (!r_.settingsText)
        r_.problems.push_back("settings file: expected " + Shown(expected) + ", there is none");
      else if (*r_.settingsText != expected)
        r_.problems.push_back("settings file: expected " + Shown(expected) + ", found " +
                              Shown(*r_.settingsText));
    }
    std::vector<std::string> started;
    for (const InstalledApp& app : r_.apps)
      for (const nlohmann::json& receipt : app.receipts) started.push_back(host::ReceiptCommandLine(receipt));
    if (e.commandLine) {
      std::string expected = Expand(*e.commandLine, r_);
      if (started.empty())
        r_.problems.push_back("no application was started; expected the command line " + Shown(expected));
      else if (started.size() > 1 || started[0] != expected)
        r_.problems.push_back("command line: expected " + Shown(expected) + ", started " +
                              Shown(started));
    }
    if (e.noApplicationStarted && !started.empty())
      r_.problems.push_back("no application may start, but one was started with " + Shown(started));
  }

 private:
  const Scenario& s_;
  const RunOptions& o_;
  host::Host& h_;
  host::Player& player_;
  RunResult& r_;
};

// The group an item was added to, also once shut-down took both away: of the
// groups of that name, the one that is gone or live as the item is.
const host::MenuGroup* GroupOf(const host::Menus& menus, const host::MenuItem& item) {
  const host::MenuGroup* found = nullptr;
  for (const host::MenuGroup& g : menus.groups())
    if (g.name == item.group && (found == nullptr || g.removed == item.removed)) found = &g;
  return found;
}

// The item as the user finds it: the texts from the top of the menus down. A
// group that is an item's submenu shows as that item's text.
std::string MenuPath(const host::Menus& menus, const host::MenuItem& item) {
  std::string path = item.text;
  const host::MenuGroup* group = GroupOf(menus, item);
  for (int depth = 0; group != nullptr && depth < 16; ++depth) {
    if (group->parentItem == nullptr) return group->name + " > " + path;
    path = group->parentItem->text + " > " + path;
    group = GroupOf(menus, *group->parentItem);
  }
  return item.group + " > " + path;
}

void Describe(host::Host& h, RunResult& r) {
  const auto& menus = h.Get<host::Menus>();
  for (const auto& item : menus.items()) {
    if (item.plugin == nullptr) continue;
    std::string path = MenuPath(menus, item);
    if (path.rfind(item.group + " > ", 0) != 0) path += " (in the group \"" + item.group + "\")";
    r.menuItems.push_back(path);
  }
  r.settingsFile = h.Get<host::Folders>().SettingsFile("FenwarpSettings.ini");
  bool exists = false;
  std::string text = ReadText(r.settingsFile, &exists);
  if (exists) r.settingsText = text;
  r.alerts = h.alerts();
  for (const auto& shown : h.Get<host::DialogManager>().shown()) r.dialogs.push_back(shown.name);
  r.misuses = h.misuses();
  r.ledger = h.ledger().Summary();
  r.alive = h.ledger().CountAll();
  r.calls = h.faults().CallsSeen();
}

}  // namespace

std::string ShownAlert(std::string text) {
#ifndef _WIN32
  // A scenario writes the paths of its alerts as on Windows; the Linux build
  // of the module shows a path with "/" throughout, never a mix of the two.
  std::replace(text.begin(), text.end(), '\\', '/');
#endif
  return text;
}

std::string Expand(const std::string& text, const RunResult& run) {
  std::string out = text;
  ReplaceAll(&out, "{workdir}", run.workdir);
  for (const InstalledApp& app : run.apps) {
    ReplaceAll(&out, "{app:" + app.label + "}", app.folder);
    ReplaceAll(&out, "{app:" + std::to_string(app.bit) + "}", app.folder);
  }
  return out;
}

RunResult RunScenario(const Scenario& s, const RunOptions& o) {
  RunResult r;
  std::string error;
  if (!CheckRunnable(s, o, &error)) {
    r.badScenario = true;
    r.problems.push_back(error);
    return r;
  }
  WorkFolder work(o.workdir, o.keepWorkdir);
  if (!work.ok()) {
    r.badScenario = true;
    r.problems.push_back(work.error());
    return r;
  }
  r.workdir = NativeText(work.path());
  r.workdirKept = work.kept();

  host::Host h;
  host::Player player(h);
  if (!player.Load(o.modulePath)) {
    r.problems.push_back("cannot load the module: " + player.error());
    return r;
  }
  std::error_code ec;
  r.log.push_back("module " + NativeText(fs::absolute(host::PathFromNative(player.module().path()), ec)) + " (" + player.module().registration().name + ")");
  std::optional<host::PrivateUserRegistry> ownRegistry;
  if (!o.userRegistry) {
    ownRegistry.emplace();
    if (!ownRegistry->ok()) {
      r.problems.push_back("set-up failed: cannot give the run a registry of its own");
      return r;
    }
  }
  host::ScopedRegistry registry(NativeText(work.path() / "registry.txt"));
  if (!SetUpApps(s, work.path(), registry, &r.apps, &error) || !SetUpHost(s, o, work.path(), h, &error)) {
    r.problems.push_back("set-up failed: " + error);
    return r;
  }

  if (o.windowsDialogs) {
    auto& dialogs = h.Get<host::DialogManager>();
    dialogs.SetInteractive(o.interactive);
    if (!o.screenshotDir.empty()) dialogs.SaveScreenshotsTo(o.screenshotDir);
  }
  if (o.onReady) o.onReady(h);
  Run run(s, o, h, player, r);
  const std::string settingsFile = h.Get<host::Folders>().SettingsFile("FenwarpSettings.ini");
  for (const Step& step : s.steps) {
    bool exists = false;
    std::string text = ReadText(settingsFile, &exists);
    r.settingsBeforeStep.push_back(exists ? std::optional<std::string>(text) : std::nullopt);
    run.Play(step);
  }

  // The module does not wait for the application it starts; give it time to
  // leave its receipt, or to prove it was not started.
  bool expectOne = o.checkExpectations && s.expect.commandLine.has_value();
  if (!expectOne && o.checkExpectations && s.expect.noApplicationStarted)
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::size_t wanted = expectOne ? 1 : 0;
  if (o.startsToWaitFor) wanted = o.startsToWaitFor(r.steps);
  run.CollectReceipts(wanted);
  if (o.onDone) o.onDone(h);

  Describe(h, r);
  run.Check();
  if (o.transcriptOut != nullptr)
    h.transcript().WriteJsonLines(*o.transcriptOut);
  else if (!o.transcriptPath.empty() && !h.transcript().WriteJsonLines(o.transcriptPath))
    r.problems.push_back("cannot write the transcript to " + o.transcriptPath);
  return r;
}

}  // namespace fwhost
