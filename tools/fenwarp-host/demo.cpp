/*
 * Plays one fixed scenario and writes what came of it as plain text. RunDemo sees that there is a
 * work folder, has RunScenario play what DemoScenario builds, and hands the RunResult to the Print
 * functions in the order of the report. Those only read the result, apart from PrintEmf, which
 * also fills in the two paths of DemoResult. The EMF is read from disk again for the report, so
 * the folder must still be there while they run.
 */
#include "demo.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "host/emf/emf.h"
#include "host/native_text.h"
#include "setup.h"

namespace fs = std::filesystem;

namespace fwhost {
namespace {

// Where a person on the Linux side finds a file the Windows build names:
// under Wine, Z: is the root folder and C: the prefix's drive_c.
std::string LinuxSide(const std::string& path) {
#ifdef _WIN32
  // Z:\home\a.emf becomes /home/a.emf. A path without a drive letter, or with nothing after its
  // colon, is left as it is.
  if (path.size() > 2 && path[1] == ':') {
    std::string rest = path.substr(2);
    for (char& c : rest)
      if (c == '\\') c = '/';
    char drive = static_cast<char>(path[0] | 0x20);
    if (drive == 'z') return rest;
    // Without WINEPREFIX, as for drives other than these two, the path comes back unchanged,
    // backslashes included.
    if (drive == 'c')
      if (const char* prefix = std::getenv("WINEPREFIX")) return std::string(prefix) + "/drive_c" + rest;
  }
#endif
  return path;
}

std::string Hex(const host::emf::Colour& c) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "#";
  // The braces matter: they make a string of the two digits, where parentheses would mean a count
  // and a character. A byte of 166 gives A6, as 166 is 10 * 16 + 6.
  for (std::uint8_t v : {c.r, c.g, c.b}) s += std::string{digits[v >> 4], digits[v & 15]};
  return s;
}

void Indented(std::ostream& out, const std::string& text) {
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out << "    " << line << "\n";
      line.clear();
    } else {
      line += c;
    }
  }
  // Text that lacks a final line break still has its last line shown; text that ends in one gets
  // no extra blank line.
  if (!line.empty()) out << "    " << line << "\n";
}

}  // namespace

Scenario DemoScenario() {
  Scenario s;
  s.path = "(demo)";
  s.description = "One embroidery application installed; send the selected part of a drawing";
  AppSetup app;
  app.bit = static_cast<int>(kDemoApp.bit);
  s.apps.push_back(app);
  DocumentSetup doc;
  doc.sample = "three shapes";
  // PrintSetUp names these two shapes in fixed words, so a change here needs one there.
  doc.selected = {1, 2};
  s.documents.push_back(doc);
  Step startup;
  // ParseStep gives steps read from a file their place; here it is written by hand in the same
  // form, since the run's log lines begin with it.
  startup.caller = "SP Interface", startup.selector = "Startup", startup.expect = 0, startup.place = "steps[0]";
  Step send;
  send.kind = Step::Choose, send.item = "Send to Emb Application", send.expect = 0, send.place = "steps[1]";
  Step shutdown;
  shutdown.caller = "SP Interface", shutdown.selector = "Shutdown", shutdown.expect = 0, shutdown.place = "steps[2]";
  s.steps = {startup, send, shutdown};
  // The start-up defaults: no export-type switch, curves optimised.
  const std::string folder = std::string("{app:") + kDemoApp.label + "}";
  // Expand later puts the application's folder in for the placeholder. Both paths are in quotes,
  // and Check compares the whole command line character for character.
  s.expect.commandLine = "\"" + folder + "\\" + kDemoApp.program + "\" \"" + folder + "\\Images\\ai_export.emf\" -opt";
  // An empty list, not an unset one: unset would leave alerts unchecked, while this makes any
  // alert a problem.
  s.expect.alerts = std::vector<std::string>{};
  return s;
}

namespace {

// ---- the report's parts, in the order it shows them ----

void PrintSetUp(const RunResult& r, std::ostream& out) {
  out << "Fenwarp demo in " << r.workdir << "\n";
  if (LinuxSide(r.workdir) != r.workdir) out << "  (on the Linux side: " << LinuxSide(r.workdir) << ")\n";
  for (const auto& line : r.log)
    if (line.rfind("module ", 0) == 0) out << "  " << line << "\n";
  for (const auto& app : r.apps) out << "  installed: " << app.label << " (the stand-in application) in " << app.folder << "\n";
  out << "  drawing: the sample \"three shapes\" with the green rectangle and the blue triangle selected\n";
}

// Shows the log lines PrintSetUp passes over; the prefix test is the same one turned round, so
// each line appears in one of the two parts.
void PrintWhatHappened(const RunResult& r, std::ostream& out) {
  out << "\nWhat happened\n";
  for (const auto& line : r.log)
    if (line.rfind("module ", 0) != 0) out << "  " << line << "\n";
  out << "\nMenu items added\n";
  if (r.menuItems.empty()) out << "  none\n";
  for (const auto& item : r.menuItems) out << "  " << item << "\n";
}

void PrintSettings(const RunResult& r, std::ostream& out) {
  out << "\nSettings file\n  " << r.settingsFile << "\n";
  if (r.settingsText) Indented(out, *r.settingsText);
  else out << "    (not created)\n";
  if (r.settingsText && r.settingsText->find("EmbAppType=0") != std::string::npos && !r.apps.empty())
    out << "  EmbAppType=0 means no target chosen yet: each start-up then takes the first installed\n"
        << "  application (" << r.apps[0].label << "); a choice is written only by Apply in \"Export Settings\".\n";
}

// The SVG beside the EMF (Linux build); answers its path, empty when none.
std::string ConvertToSvg(const std::string& emf, bool kept, std::ostream& out) {
#ifdef _WIN32
  (void)emf, (void)kept;
  out << "  as SVG: not on this build (the converter exists only in the Linux build)\n";
  return {};
#else
  std::string svg = NativeText(fs::path(emf).replace_extension(".svg"));
  std::string error;
  if (!host::emf::ToSvg(emf, svg, &error)) {
    out << "  as SVG: not converted: " << error << "\n";
    return {};
  }
  // A path in a folder that is gone when the demo ends would name nothing.
  if (kept)
    out << "  as SVG: " << svg << "\n";
  else
    out << "  as SVG: written beside it, and removed with the demo's folder (--keep keeps it)\n";
  return svg;
#endif
}

void PrintEmf(DemoResult& d, std::ostream& out) {
  const RunResult& r = d.run;
  out << "\nEMF written\n";
  // The same file that DemoScenario expects on the command line, in the folder of the one
  // application it installs.
  if (!r.apps.empty()) d.emfPath = NativeText(fs::path(r.apps[0].folder) / "Images" / "ai_export.emf");
  std::error_code ec;
  if (d.emfPath.empty() || !fs::exists(d.emfPath, ec)) {
    out << "  none\n";
    return;
  }
  out << "  " << d.emfPath << ", " << fs::file_size(d.emfPath, ec) << " bytes\n";
  host::emf::Summary summary;
  std::string error;
  if (host::emf::Read(d.emfPath, &summary, &error)) {
    const auto& b = summary.bounds;
    out << "  holds " << summary.records << " records, " << summary.paths << " paths, bounds (" << b.left << ", "
        << b.top << ")-(" << b.right << ", " << b.bottom << ") px, fills";
    for (const auto& c : summary.fills) out << " " << Hex(c);
    out << "\n";
  } else {
    out << "  cannot read it: " << error << "\n";
  }
  d.svgPath = ConvertToSvg(d.emfPath, r.workdirKept, out);
}

void PrintStarted(const RunResult& r, std::ostream& out) {
  out << "\nApplication started\n";
  bool started = false;
  for (const auto& app : r.apps) {
    if (!app.receipt) continue;
    started = true;
    const auto& receipt = *app.receipt;
    out << "  command line: " << receipt.value("commandLine", std::string()) << "\n";
    out << "  the stand-in " << app.label << " received the file " << receipt.value("file", nlohmann::json()).dump()
        << " with the switches " << receipt.value("switches", nlohmann::json::array()).dump() << "\n";
    // The key is looked for first because operator[] on a const JSON object may not be used with a
    // key it lacks.
    if (receipt.contains("emf") && receipt["emf"].value("exists", false)) {
      const auto& emf = receipt["emf"];
      out << "  and read " << emf.value("records", 0) << " records, " << emf.value("paths", 0) << " paths from it\n";
    }
  }
  if (!started) out << "  none\n";
}

void PrintOutcome(const RunResult& r, std::ostream& out) {
  out << "\nAlerts\n";
  if (r.alerts.empty()) out << "  none\n";
  for (const auto& a : r.alerts) out << "  " << a.kind << ": " << a.text << "\n";

  out << "\nLedger at the end\n  " << (r.alive == 0 ? std::string("nothing alive") : r.ledger) << "\n";
  for (const auto& m : r.misuses) out << "  misuse: " << m << "\n";

  out << "\n" << (r.ok() ? "OK" : "FAILED") << "\n";
  for (const auto& p : r.problems) out << "  problem: " << p << "\n";
  if (!r.workdirKept) out << "(the demo's folder " << r.workdir << " is removed now; --keep keeps it)\n";
}

}  // namespace

DemoResult RunDemo(const RunOptions& asked, std::ostream& out) {
  DemoResult d;
  // The folder outlives the run for the report on what is in it; a temporary
  // one goes afterwards unless it is to be kept.
  RunOptions options = asked;
  std::optional<WorkFolder> temporary;
  if (options.workdir.empty()) {
    temporary.emplace(std::string(), options.keepWorkdir);
    if (!temporary->ok()) {
      d.run.badScenario = true;
      d.run.problems.push_back(temporary->error());
      return d;
    }
    options.workdir = host::NativeFromPath(temporary->path());
  }
  d.run = RunScenario(DemoScenario(), options);
  // RunScenario was given a named folder and cannot tell that it is temporary, so its answer is
  // replaced; PrintEmf and PrintOutcome word their lines by it.
  if (temporary) d.run.workdirKept = temporary->kept();
  // Nothing ran, so there is no report and the caller finds the reason in problems. A module that
  // fails to load does get one, which is why the printers cope with an empty application list and
  // missing settings text.
  if (d.run.badScenario) return d;

  PrintSetUp(d.run, out);
  PrintWhatHappened(d.run, out);
  PrintSettings(d.run, out);
  PrintEmf(d, out);
  PrintStarted(d.run, out);
  PrintOutcome(d.run, out);
  return d;
}

}  // namespace fwhost
