/*
 * Turns a parsed scenario into the state a run starts from: a work folder, application folders
 * with their registry values, and a host filled with formats, menu groups, documents, dialog
 * scripts and faults. Failures come back as false with a reason in `error`, except that
 * WorkFolder, whose work is done in a constructor, keeps its reason in error_. CheckRunnable and
 * SetUpHost both go through BuildDrawing, the first only to find mistakes, the second to open the
 * result. What was done before a failure is not undone here.
 */
#include "setup.h"

#include <fstream>
#include <random>
#include <system_error>

#include "host/actions/action_manager.h"
#include "host/adm/dialog_manager.h"
#include "host/adm/string_lists.h"
#include "host/documents/documents.h"
#include "host/embroidery_apps.h"
#include "host/file_formats.h"
#include "host/folders.h"
#include "host/ledger.h"
#include "host/menus.h"
#include "host/native_text.h"
#include "host/standin.h"
#include "host/sweep.h"


namespace fs = std::filesystem;

namespace fwhost {
namespace {

// The names accepted as keys of expect.alive. CheckRunnable spells the same list out in its
// message, so a new kind has to be added in both places.
const char* const kLedgerKinds[] = {"memory block", "unicode string", "file path", "held suite",
                                    "parameter block", "art set", "document", "dialog"};

// The answer of ParseColour is not looked at; the zeros give the bytes a defined value, black,
// should it write none.
host::emf::Colour Colour(const std::string& text) {
  std::uint8_t rgb[3] = {0, 0, 0};
  ParseColour(text, rgb);
  return {rgb[0], rgb[1], rgb[2]};
}

// Takes the numbers in pairs and drops an odd one at the end: five numbers give two points, one or
// none gives an empty list.
std::vector<host::emf::Point> Points(const std::vector<double>& at) {
  std::vector<host::emf::Point> points;
  for (std::size_t i = 0; i + 1 < at.size(); i += 2) points.push_back({at[i], at[i + 1]});
  return points;
}

// The drawing a scenario describes, or false with the reason.
bool BuildDrawing(const DocumentSetup& doc, const std::string& place, host::DocumentSpec* spec, std::string* error) {
  *spec = host::DocumentSpec{};
  // The sample has to come first, as the title and art below are laid over what it put into the
  // spec.
  if (doc.sample && !host::SampleDrawing(*doc.sample, spec)) {
    std::string names;
    for (const auto& n : host::SampleDrawingNames()) names += (names.empty() ? "\"" : ", \"") + n + "\"";
    *error = place + ".sample: unknown drawing '" + *doc.sample + "' (" + names + ")";
    return false;
  }
  if (doc.title) spec->title = *doc.title;
  for (const ArtSetup& a : doc.art) {
    host::ArtSpec art;
    // A scenario gives width and height, the host wants two corners: 10, 20, 30, 40 becomes 10,
    // 20, 40, 60. Four numbers must be present, as they are read here without a check of the
    // count.
    if (a.shape == "rectangle")
      art = host::Rectangle(a.at[0], a.at[1], a.at[0] + a.at[2], a.at[1] + a.at[3], Colour(a.fill));
    else if (a.shape == "polygon")
      art = host::Polygon(Points(a.at), Colour(a.fill));
    else
      art = host::Blob(Points(a.at), Colour(a.fill));
    art.selected = a.selected;
    spec->art.push_back(art);
  }
  // Indices count the sample's art first and the scenario's own after it: with three pieces from
  // the sample, index 3 is the first of doc.art. This pass only adds marks, so a repeated index
  // changes nothing and art already selected stays so.
  for (int index : doc.selected) {
    if (index < 0 || static_cast<std::size_t>(index) >= spec->art.size()) {
      *error = place + ".selected: no art at index " + std::to_string(index) + " (the drawing has " +
               std::to_string(spec->art.size()) + ")";
      return false;
    }
    spec->art[static_cast<std::size_t>(index)].selected = true;
  }
  return true;
}

// For a select the text wins over the identifier when both are there. Any kind other than the
// three tested becomes a push.
host::DialogAction ToHostAction(const DialogAction& a) {
  if (a.kind == "select")
    return a.entryText ? host::DialogAction::Select(a.item, *a.entryText) : host::DialogAction::SelectId(a.item, a.entryId);
  if (a.kind == "radio") return host::DialogAction::Radio(a.item);
  if (a.kind == "toggle") return host::DialogAction::Toggle(a.item);
  return host::DialogAction::Push(a.item);
}

// Replaces the whole file. Binary mode keeps line ends as given, where text mode on Windows would
// turn each \n into \r\n.
bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

// What a run makes in its work folder (docs/scenarios.md).
constexpr const char* kMadeByARun[] = {"apps", "settings", "registry.txt"};

WorkFolder::WorkFolder(const std::string& asked, bool keep) {
  std::error_code ec;
  if (!asked.empty()) {
    // Made absolute so that a later change of the current directory does not move the work folder.
    path_ = fs::absolute(asked, ec);
    if (!ec) fs::create_directories(path_, ec);
    if (ec) {
      error_ = "cannot make the work folder '" + asked + "': " + ec.message();
      return;
    }
    // A run starts from what a new folder holds: what an earlier run made
    // here (its settings file above all) goes first, unless kept.
    if (!keep)
      for (const char* made : kMadeByARun) {
        // A path that does not exist is no error for remove_all, so a new folder passes through
        // here untouched.
        fs::remove_all(path_ / made, ec);
        if (ec) {
          error_ = "cannot clear '" + (path_ / made).string() + "' of the work folder: " + ec.message();
          return;
        }
      }
    return;
  }
  std::random_device random;
  fs::path base = fs::temp_directory_path(ec);
  // create_directory both tests and claims the name, so two runs at once cannot share a folder. A
  // taken name answers false with ec clear and another is tried; a real error, also one from
  // temp_directory_path, ends the loop. After 100 taken names the message below has no reason to
  // add.
  for (int attempt = 0; !ec && attempt < 100; ++attempt) {
    fs::path candidate = base / ("fenwarp-" + std::to_string(random() % 1000000u));
    if (fs::create_directory(candidate, ec)) {
      path_ = candidate;
      // Set only for a temporary folder made here; a folder the user asked for is not marked for
      // removal by the destructor.
      remove_ = !keep;
      return;
    }
  }
  error_ = "cannot make a temporary work folder" + (ec ? ": " + ec.message() : std::string());
}

WorkFolder::~WorkFolder() {
  if (!remove_) return;
  std::error_code ec;
  // A read-only file (an export left so) would keep Windows from removing it.
  for (const auto& entry : fs::recursive_directory_iterator(path_, ec))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string NativeText(const fs::path& path) { return host::NativeFromPath(path); }

bool CheckRunnable(const Scenario& s, const RunOptions& options, std::string* error) {
  for (const auto& [kind, count] : s.expect.alive) {
    bool known = false;
    for (const char* k : kLedgerKinds) known = known || kind == k;
    if (!known) {
      *error = s.path + ": expect.alive." + kind + ": unknown ledger kind (memory block, unicode string, file path, "
               "held suite, parameter block, art set, document, dialog)";
      return false;
    }
  }
  // The drawings are built and thrown away, so a wrong sample name or index is found without a
  // host.
  for (std::size_t i = 0; i < s.documents.size(); ++i) {
    host::DocumentSpec spec;
    std::string problem;
    if (!BuildDrawing(s.documents[i], "setup.documents[" + std::to_string(i) + "]", &spec, &problem)) {
      *error = s.path + ": " + problem;
      return false;
    }
  }
#ifdef _WIN32
  constexpr bool kRealWindows = true;
#else
  constexpr bool kRealWindows = false;
#endif
  if (options.windowsDialogs && !kRealWindows) {
    *error = "--dialogs windows: real dialog windows need the win32 build";
    return false;
  }
  return true;
}

// Each bit must be one for which EmbroideryAppByBit finds an entry, as `row` is used without a
// test.
bool SetUpApps(const Scenario& s, const fs::path& workdir, host::ScopedRegistry& registry,
               std::vector<InstalledApp>* apps, std::string* error) {
  for (const AppSetup& setup : s.apps) {
    const host::EmbroideryApp* row = host::EmbroideryAppByBit(static_cast<std::uint32_t>(setup.bit));
    InstalledApp app;
    app.bit = setup.bit;
    app.label = row->label;
    // Joining an absolute path to workdir gives the absolute path alone, so one expression serves
    // both forms of folder.
    fs::path folder = setup.folder.empty() ? workdir / "apps" / row->label : workdir / host::PathFromNative(setup.folder);
    std::error_code ec;
    fs::create_directories(folder / "Images", ec);
    if (ec) {
      *error = "cannot make the application folder '" + host::Utf8FromNative(NativeText(folder)) + "': " + ec.message();
      return false;
    }
    app.folder = NativeText(folder);
    if (setup.standin) {
      app.exePath = host::InstallStandinApp(app.folder, row->program, error);
      if (app.exePath.empty()) return false;
    }
    RunResult names;
    names.workdir = NativeText(workdir);
    std::string appPath = setup.appPath ? Expand(*setup.appPath, names) : app.folder;
    if (setup.appPath) app.folder = appPath;
    if (!registry.SetString(row->registryKey, "AppPath", appPath)) {
      *error = std::string("cannot write the registry value ") + row->registryKey + "\\AppPath";
      return false;
    }
    apps->push_back(app);
  }
  // Written after the AppPath values, in the scenario's order. The first of text, dword and bytes
  // that is present decides the type; with none of them only the key is made.
  for (const RegistryValue& v : s.registry) {
    bool done = v.text    ? registry.SetString(v.key, v.value, *v.text, v.terminator)
                : v.dword ? registry.SetDword(v.key, v.value, *v.dword)
                : v.bytes ? registry.SetBytes(v.key, v.value, host::kRegBinary, *v.bytes)
                          : registry.CreateKey(v.key);
    if (!done) {
      *error = "cannot write the registry value " + v.key + "\\" + v.value;
      return false;
    }
  }
  return true;
}

bool SetUpHost(const Scenario& s, const RunOptions& options, const fs::path& workdir, host::Host& h,
               std::string* error) {
  fs::path settings = workdir / "settings";
  std::error_code ec;
  fs::create_directories(settings, ec);
  if (ec) {
    *error = "cannot make the settings folder '" + settings.string() + "': " + ec.message();
    return false;
  }
  h.Get<host::Folders>().SetSettingsFolder(NativeText(settings));
  // An empty text still makes an empty file; without the field nothing is written, and a file left
  // by a kept run stays.
  if (s.settingsFile && !WriteFile(settings / "FenwarpSettings.ini", *s.settingsFile)) {
    *error = "cannot write the settings file in '" + settings.string() + "'";
    return false;
  }
  // A given list replaces the host's formats entirely, even when empty. The third member keeps a
  // null name apart from an empty one, since both are stored as "".
  if (s.formats) {
    auto& formats = h.Get<host::FileFormats>().formats();
    formats.clear();
    for (const FormatSetup& f : *s.formats) formats.push_back({f.name.value_or(""), f.extension, !f.name.has_value()});
  }
  h.Get<host::ActionManager>().readOnlyExports = s.readOnlyExports;
  for (const SuiteId& suite : s.withhold) h.Withhold(suite.name, suite.version);
  for (const std::string& group : s.menuGroups) {
    if (!h.Get<host::Menus>().AddGroup(group)) {
      *error = "setup.menuGroups: the host already has a group '" + group + "'";
      return false;
    }
  }
  for (std::size_t i = 0; i < s.documents.size(); ++i) {
    host::DocumentSpec spec;
    if (!BuildDrawing(s.documents[i], "setup.documents[" + std::to_string(i) + "]", &spec, error)) return false;
    h.Get<host::Documents>().Open(spec);
  }
  auto& dialogs = h.Get<host::DialogManager>();
  if (options.windowsDialogs && !dialogs.UseBackend(host::DialogBackend::Windows)) {
    *error = "--dialogs windows: this host cannot show real dialog windows here (no display?)";
    return false;
  }
  for (const auto& [name, actions] : s.dialogs) {
    std::vector<host::DialogAction> script;
    for (const DialogAction& a : actions) script.push_back(ToHostAction(a));
    dialogs.Script(name, script);
  }
  for (const auto& [id, entries] : s.stringLists) h.Get<host::StringLists>().Set(id, entries);
  // Call and From count without regard to `op`, and Always has no use for `k`.
  for (const FaultSetup& f : s.faults) {
    switch (f.kind) {
      case FaultSetup::Call: h.faults().FailCall(f.k, f.code); break;
      case FaultSetup::From: h.faults().FailFrom(f.k, f.code); break;
      case FaultSetup::Nth: h.faults().FailNth(f.op, f.k, f.code); break;
      case FaultSetup::Always: h.faults().FailAlways(f.op, f.code); break;
    }
  }
  // Comes after the scenario's own faults are entered and the set-up above has finished using the
  // host.
  host::Arm(h.faults(), options.arm);
  return true;
}

}  // namespace fwhost
