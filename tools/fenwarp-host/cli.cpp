#include "cli.h"

#include <algorithm>

#include <CLI/CLI.hpp>

#include "demo.h"
#include "host/emf/emf.h"
#include "runner.h"
#include "sweep_command.h"
#include "scenario.h"

namespace fwhost {
namespace {

void PrintRun(const Scenario& s, const RunResult& r, std::ostream& out) {
  out << s.path;
  if (!s.description.empty()) out << ": " << s.description;
  out << "\n  work folder " << r.workdir << (r.workdirKept ? "" : " (removed afterwards)") << "\n";
  for (const auto& line : r.log) out << "  " << line << "\n";
  for (const auto& a : r.alerts) out << "  alert (" << a.kind << "): " << a.text << "\n";
  for (const auto& d : r.dialogs) out << "  dialog shown: " << d << "\n";
  for (const auto& app : r.apps)
    if (app.receipt) out << "  started " << app.label << ": " << app.receipt->value("commandLine", std::string()) << "\n";
  out << "  ledger at the end: " << (r.alive == 0 ? std::string("nothing alive") : r.ledger) << "\n";
  for (const auto& p : r.problems) out << "  problem: " << p << "\n";
  out << (r.ok() ? "OK" : "FAILED") << "\n";
}

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "fenwarp-host: runs the Fenwarp plug-in module in a substitute host.\n"
      "Without a subcommand it runs the demo: a stand-in embroidery application, a sample drawing with a selection,\n"
      "start-up, \"Send to Emb Application\", shut-down, and a report of what happened.",
      "fenwarp-host"};
  app.fallthrough();
  // Paths such as /work/x.json are paths, also on Windows.
  app.allow_windows_style_options(false);
  RunOptions options;
  std::string dialogs = "scripted";
  app.add_option("--workdir", options.workdir, "Folder to work in (made when missing, kept); default: a new temporary one");
  app.add_option("--transcript", options.transcriptPath, "Write every host call as JSON Lines to FILE")->type_name("FILE");
  app.add_option("--dialogs", dialogs, "Dialog manager: scripted (default) or windows (win32 build, real windows)")
      ->check(CLI::IsMember({"scripted", "windows"}));
  app.add_option("--wait", options.receiptTimeoutMs, "How long a started application may take to answer (ms)")
      ->type_name("MS")
      ->default_val(options.receiptTimeoutMs);
  app.add_option("--module", options.modulePath, "The plug-in module to load; default: the one this build made")
      ->type_name("FILE");

  std::string scenarioPath;
  bool keep = false;
  CLI::App* run = app.add_subcommand("run", "Run a scenario file (docs/scenarios.md); exit 1 when the module misbehaved");
  run->add_option("scenario", scenarioPath, "The scenario (JSON)")->required()->type_name("SCENARIO.json");
  run->add_flag("--keep", keep, "Keep the temporary work folder");

  std::string sweepPath;
  CLI::App* sweep = app.add_subcommand(
      "sweep", "Fail every host call of a scenario in turn; exit 1 when a run broke the rules");
  sweep->add_option("scenario", sweepPath, "The scenario (JSON)")->required()->type_name("SCENARIO.json");

  std::string emfPath, svgPath;
  CLI::App* svg = app.add_subcommand("svg", "Convert an EMF file to SVG (Linux build)");
  svg->add_option("emf", emfPath, "The EMF file")->required()->type_name("FILE.emf");
  svg->add_option("svg", svgPath, "The SVG to write; default: beside the EMF")->type_name("FILE.svg");
  app.require_subcommand(0, 1);

  std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments last first
  try {
    app.parse(rest);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "fenwarp-host: " << e.what() << " (see --help)\n";
    return kExitUsage;
  }
  options.windowsDialogs = dialogs == "windows";
  options.keepWorkdir = keep;

  if (*svg) {
    if (svgPath.empty()) {
      svgPath = emfPath;
      std::size_t dot = svgPath.find_last_of('.');
      if (dot != std::string::npos && svgPath.find_first_of("/\\", dot) == std::string::npos) svgPath.erase(dot);
      svgPath += ".svg";
    }
    std::string error;
    if (!host::emf::ToSvg(emfPath, svgPath, &error)) {
      err << "fenwarp-host: " << emfPath << ": " << error << "\n";
      return kExitFailed;
    }
    out << svgPath << "\n";
    return kExitOk;
  }

  if (*sweep) {
    Scenario scenario;
    std::string error;
    if (!LoadScenario(sweepPath, &scenario, &error)) {
      err << error << "\n";
      return kExitUsage;
    }
    return SweepScenario(scenario, options, out) == 0 ? kExitOk : kExitFailed;
  }

  if (*run) {
    Scenario scenario;
    std::string error;
    if (!LoadScenario(scenarioPath, &scenario, &error)) {
      err << error << "\n";
      return kExitUsage;
    }
    RunResult result = RunScenario(scenario, options);
    if (result.badScenario) {
      for (const auto& p : result.problems) err << p << "\n";
      return kExitUsage;
    }
    PrintRun(scenario, result, out);
    return result.ok() ? kExitOk : kExitFailed;
  }

  DemoResult demo = RunDemo(options, out);
  if (demo.run.badScenario) {
    for (const auto& p : demo.run.problems) err << "fenwarp-host: cannot run the demo: " << p << "\n";
    return kExitUsage;
  }
  return demo.run.ok() ? kExitOk : kExitFailed;
}

}  // namespace fwhost
