// fenwarp-host as a person uses it: the demo leaves a real EMF, a started
// application and an empty ledger; a scenario the host cannot run is one
// error line and exit 2 before anything runs; a misbehaving run is exit 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli.h"
#include "demo.h"
#include "run_in_process.h"
#include "runner.h"
#include "scenario.h"
#include "sdk/codes.h"
#include "sweep_command.h"
#include "host/embroidery_apps.h"
#include "host/emf/emf.h"
#include "host/folders.h"
#include "host/native_text.h"
#include "host/registry.h"
#include "host/operations.h"
#include "host/standin.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using fwtest::Host;
using fwtest::Output;

class CliTest : public fwtest::ScratchTest {
 protected:
  CliTest() : ScratchTest("cli") {}
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = root / name;
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
};

TEST_F(CliTest, DemoSendsTheSelectionToTheStandinAndLeavesNothingAlive) {
  fs::path work = root / "demo";
  Output o = Host({"--workdir", work.string(), "--transcript", (root / "t.jsonl").string()});
  ASSERT_EQ(o.code, 0) << o.out << o.err;

  fs::path app = fs::absolute(work) / "apps" / fwhost::kDemoApp.label;
  fs::path emf = app / "Images" / "ai_export.emf";
  host::emf::Summary summary;
  std::string error;
  ASSERT_TRUE(host::emf::Read(emf.string(), &summary, &error)) << error;
  // The rectangle and the triangle were selected; the blob was not.
  EXPECT_EQ(summary.paths, 2u);
  EXPECT_NE(o.out.find(emf.make_preferred().string() + ", " + std::to_string(fs::file_size(emf)) + " bytes"),
            std::string::npos)
      << o.out;

  nlohmann::json receipt;
  ASSERT_TRUE(host::ReadReceipt((app / fwhost::kDemoApp.program).string(), &receipt, &error)) << error;
  std::string folder = app.make_preferred().string();
  EXPECT_EQ(receipt["commandLine"],
            "\"" + folder + "\\" + fwhost::kDemoApp.program + "\" \"" + folder + "\\Images\\ai_export.emf\" -opt");
  EXPECT_EQ(receipt["emf"]["paths"], 2);

  EXPECT_NE(o.out.find("Ledger at the end\n  nothing alive"), std::string::npos) << o.out;
  // The menu path the user follows, and the group's own name beside it.
  EXPECT_NE(o.out.find("Export Document > Embroidery > Send to Emb Application (in the group \""), std::string::npos)
      << o.out;
  EXPECT_TRUE(fs::exists(work / "settings" / "FenwarpSettings.ini"));

  // One JSON object a line, the first the start-up message.
  std::ifstream transcript(root / "t.jsonl");
  std::string first;
  ASSERT_TRUE(std::getline(transcript, first));
  nlohmann::json line = nlohmann::json::parse(first);
  EXPECT_EQ(line["kind"], "message");
  EXPECT_EQ(line["selector"], "Startup");

#ifndef _WIN32
  fs::path svg = app / "Images" / "ai_export.svg";
  std::ifstream in(svg);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg"), std::string::npos) << svg;
  EXPECT_NE(o.out.find("as SVG: " + svg.string()), std::string::npos) << o.out;
  // - is standard input and output: the same SVG from the same EMF.
  std::ifstream emfFile(emf, std::ios::binary);
  Output piped = Host({"svg", "-", "-"}, std::string((std::istreambuf_iterator<char>(emfFile)), {}));
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out, text);
#else
  EXPECT_NE(o.out.find("as SVG: not on this build"), std::string::npos) << o.out;
#endif
}

// The demo's own temporary folder goes when it is done, unless kept.
TEST_F(CliTest, DemoRemovesItsTemporaryFolderUnlessKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "--keep" : "no --keep");
    Output o = keep ? Host({"--keep", "--wait", "5000"}) : Host({"--wait", "5000"});
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    const std::string head = "Fenwarp demo in ";
    ASSERT_EQ(o.out.rfind(head, 0), 0u) << o.out;
    fs::path folder = o.out.substr(head.size(), o.out.find('\n') - head.size());
    EXPECT_EQ(fs::exists(folder), keep) << folder;
    EXPECT_EQ(o.out.find("is removed now") != std::string::npos, !keep) << o.out;
#ifndef _WIN32
    // The SVG's path is shown only where it stays.
    const std::string svgLine = "  as SVG: ";
    const std::size_t at = o.out.find(svgLine);
    ASSERT_NE(at, std::string::npos) << o.out;
    const std::string svg = o.out.substr(at + svgLine.size(), o.out.find('\n', at) - at - svgLine.size());
    if (keep)
      EXPECT_TRUE(fs::exists(svg)) << svg;
    else
      EXPECT_EQ(svg, "written beside it, and removed with the demo's folder (--keep keeps it)");
#endif
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
}

// A work folder used again starts as a new one would, unless kept: a first
// start finds no settings file of an earlier run.
TEST_F(CliTest, AReusedWorkFolderStartsFreshUnlessKept) {
  const std::string earlier = Write("earlier.json", "{\"setup\": {\"settingsFile\": \"[General]\\r\\nEmbAppType=4\\r\\n\"},"
                                                    " \"steps\": [\"startup\", \"shutdown\"]}");
  const std::string firstStart = FENWARP_SOURCE_DIR "/examples/first-start-nothing-installed.json";
  const std::string work = (root / "work").string();
  ASSERT_EQ(Host({"--workdir", work, "run", earlier}).code, 0);
  Output fresh = Host({"--workdir", work, "run", firstStart});
  EXPECT_EQ(fresh.code, 0) << fresh.out << fresh.err;
  ASSERT_EQ(Host({"--workdir", work, "run", earlier}).code, 0);
  Output kept = Host({"--workdir", work, "--keep", "run", firstStart});
  EXPECT_EQ(kept.code, 1) << "the earlier run's settings file was not kept: " << kept.out;
}

struct BadInput {
  const char* what;
  const char* text;   // null: the file does not exist
  const char* error;  // what the one error line says after the file's name
};

// While it lives, every stand-in application started takes `ms` longer.
class SlowStandins {
 public:
  explicit SlowStandins(int ms) { Set(std::to_string(ms).c_str()); }
  ~SlowStandins() { Set(nullptr); }

 private:
  static void Set(const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableA("FENWARP_STANDIN_DELAY_MS", value);
#else
    if (value != nullptr) setenv("FENWARP_STANDIN_DELAY_MS", value, 1);
    else unsetenv("FENWARP_STANDIN_DELAY_MS");
#endif
  }
};

// `depth` steps, each nested in the one before, inside a start-up.
std::string NestedSteps(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; ++i) {
    open += "{\"message\": [\"SP Interface\", \"About\"], \"during\": \"AcquireSuite\", \"nested\": [";
    close += "]}";
  }
  return "{\"steps\": [" + open + "\"about\"" + close + "]}";
}

TEST_F(CliTest, ABadScenarioIsOneErrorLineAndExitTwoBeforeAnythingRuns) {
  const std::string hugeInteger = "{\"steps\": [{\"choose\": \"Export Settings\", \"expect\": " +
                                  std::string(100000, '7') + "}]}";
  const std::string deep17 = NestedSteps(17), deep3000 = NestedSteps(3000), deep20000 = NestedSteps(20000);
  const std::string deepArrays = "{\"steps\": [], \"description\": " + std::string(100000, '[') + "}";
  const BadInput cases[] = {
      {"a number beyond a double", "{\"steps\": [{\"choose\": \"Export Settings\", \"expect\": 1e400}]}",
       ": not valid JSON (a number beyond the range of a double)"},
      {"a 100 000-digit integer", hugeInteger.c_str(), ": not valid JSON (a number beyond the range of a double)"},
      {"steps nested one deeper than allowed", deep17.c_str(),
       ": steps[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested[0]"
       ".nested[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested[0].nested: steps nested more than 16 deep"},
      {"3 000 nested steps", deep3000.c_str(), ": not valid JSON (nested more than 100 levels deep)"},
      {"20 000 nested steps", deep20000.c_str(), ": not valid JSON (nested more than 100 levels deep)"},
      {"100 000 open brackets", deepArrays.c_str(), ": not valid JSON (nested more than 100 levels deep)"},
      {"a misspelt fault operation",
       "{\"setup\": {\"faults\": [{\"op\": \"SelectedArtSett\", \"nth\": 1, \"code\": 1}]}, \"steps\": []}",
       ": setup.faults[0].op: the host has no operation 'SelectedArtSett' that can fail"},
      {"a fault operation of the wrong suite",
       "{\"setup\": {\"faults\": [{\"op\": \"AI Menu Suite:GetDocument\", \"always\": true, \"code\": 1}]}, \"steps\": []}",
       ": setup.faults[0].op: the host has no operation 'AI Menu Suite:GetDocument' that can fail"},
      {"a fault on an alert",
       "{\"setup\": {\"faults\": [{\"op\": \"MessageAlert\", \"always\": true, \"code\": 1}]}, \"steps\": []}",
       ": setup.faults[0].op: the host has no operation 'MessageAlert' that can fail"},
      {"not JSON", "{\"steps\": [\"startup\",\n", ":2:1: not valid JSON"},
      {"unknown step", "{\"steps\": [\"startup\", \"frob\"]}", ": steps[1]: unknown step 'frob'"},
      {"unknown field", "{\"steps\": [], \"setpu\": {}}", ": unknown field 'setpu'"},
      {"unknown nested field", "{\"setup\": {\"apps\": [{\"app\": \"Ryx 3\", \"foldr\": \"x\"}]}, \"steps\": []}",
       ": setup.apps[0]: unknown field 'foldr'"},
      {"wrong type", "{\"steps\": [{\"choose\": 3}]}", ": steps[0].choose: expected a string"},
      {"no such application", "{\"setup\": {\"apps\": [{\"app\": 3}]}, \"steps\": []}",
       ": setup.apps[0].app: expected an application"},
      {"an application's bit past 32 bits", "{\"setup\": {\"apps\": [{\"app\": 4294967297}]}, \"steps\": []}",
       ": setup.apps[0].app: expected an application"},
      {"unknown shape", "{\"setup\": {\"documents\": [{\"art\": [{\"shape\": \"star\"}]}]}, \"steps\": []}",
       ": setup.documents[0].art[0].shape: unknown shape 'star'"},
      {"unknown drawing", "{\"setup\": {\"documents\": [{\"sample\": \"four shapes\"}]}, \"steps\": []}",
       ": setup.documents[0].sample: unknown drawing 'four shapes'"},
      {"selection beyond the art", "{\"setup\": {\"documents\": [{\"sample\": \"three shapes\", \"selected\": [3]}]}, \"steps\": []}",
       ": setup.documents[0].selected: no art at index 3"},
      {"unknown ledger kind", "{\"steps\": [], \"expect\": {\"alive\": {\"widget\": 1}}}",
       ": expect.alive.widget: unknown ledger kind"},
      {"no such occurrence", "{\"steps\": [{\"choose\": \"Export Settings\", \"occurrence\": 0}]}",
       ": steps[0].occurrence: expected 1 or more"},
      {"occurrence of a message", "{\"steps\": [{\"message\": [\"SP Interface\", \"About\"], \"occurrence\": 2}]}",
       ": steps[0].occurrence: only a 'choose' step picks an occurrence"},
      {"a byte beyond 255", "{\"setup\": {\"settingsFile\": {\"bytes\": [65, 256]}}, \"steps\": []}",
       ": setup.settingsFile.bytes: expected byte values 0..255"},
      {"text neither string nor bytes", "{\"setup\": {\"apps\": [{\"app\": 1, \"folder\": 7}]}, \"steps\": []}",
       ": setup.apps[0].folder: expected a string or {\"bytes\": [...]}"},
      {"missing file", nullptr, ": cannot open the scenario file: No such file or directory"},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.text ? Write("bad.json", c.text) : (root / "missing.json").string();
    fs::path work = root / "never made";
    Output o = Host({"run", path, "--workdir", work.string()});
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err.rfind("fenwarp-host: " + path + c.error, 0), 0u) << o.err;
    EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(fs::exists(work));
  }
}

// Steps nested as deep as a scenario may nest them are played, each inside a
// host call of the one around it, without running out of stack.
TEST_F(CliTest, StepsNestedToTheLimitArePlayed) {
  Output o = Host({"run", Write("deep.json", NestedSteps(16))});
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("steps[0]: message SP Interface / About -> 0"), std::string::npos) << o.out;
}

// docs/scenarios.md lists the operations a fault can name; the host's table
// is the one that counts, and the page says the same.
TEST(ScenarioDocs, ListTheHostsOperations) {
  std::ifstream page(std::string(FENWARP_SOURCE_DIR) + "/docs/scenarios.md");
  std::map<std::string, std::set<std::string>> documented;
  for (std::string line; std::getline(page, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, std::regex(R"(\| ((?:SP|AI|ADM) [A-Za-z ]+ Suite) \| (.*) \|)"))) continue;
    std::istringstream ops(m[2].str());
    for (std::string op; std::getline(ops, op, ',');) documented[m[1]].insert(op.substr(op.find_first_not_of(' ')));
  }
  std::map<std::string, std::set<std::string>> table;
  for (const host::Operation* o = host::Operations(); o->suite != nullptr; ++o)
    table[o->suite].insert(std::string(o->op) + (o->canFail ? "" : " (cannot fail)"));
  EXPECT_EQ(documented, table);
}

// Scripts read the applications from here: one a line, in the catalogue's
// order, the fields split by tabs.
TEST_F(CliTest, AppsListsTheCatalogueOneApplicationALine) {
  Output o = Host({"apps"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::istringstream lines(o.out);
  for (const host::EmbroideryApp& app : host::kEmbroideryApps) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, std::to_string(app.bit) + "\t" + app.label + "\t" + app.registryKey + "\t" + app.program);
  }
  std::string more;
  EXPECT_FALSE(std::getline(lines, more)) << more;
}

struct Convention {
  const char* what;
  std::vector<std::string> args;  // "{root}" is the test's folder, "{ok}" a scenario that runs clean
  const char* input;              // standard input
  int code;
  const char* out;                // in standard output, when not null
  const char* err;                // standard error starts with it; null: nothing on standard error
};

#if defined(_WIN64)
#define FENWARP_BUILD_NAME "win64"
#elif defined(_WIN32)
#define FENWARP_BUILD_NAME "win32"
#else
#define FENWARP_BUILD_NAME "native"
#endif

#ifdef _WIN32
constexpr const char* kNoWindows = "fenwarp-host: --dialogs windows: no display to show the windows on";
#else
constexpr const char* kNoWindows = "fenwarp-host: --dialogs windows: real dialog windows need the win32 build";
#endif

// The conventions a command-line program keeps, and its exit codes: 0 all
// went well, 1 the module misbehaved, 2 bad usage, each error one line that
// starts with the program's name.
TEST_F(CliTest, KeepsTheCommandLineConventionsAndItsExitCodes) {
  const std::string ok = Write("ok.json", "{\"description\": \"clean\", \"steps\": [\"startup\", \"shutdown\"]}");
  const std::string long_ = Write("long.json", "{\"description\": \"" + std::string(5000, 'x') +
                                                   "\", \"steps\": [\"startup\", \"shutdown\"]}");
  fs::create_directories(root / "folder");
  const Convention cases[] = {
      {"--version", {"--version"}, "", 0, "fenwarp-host " FENWARP_VERSION " (" FENWARP_BUILD_NAME " build)\n", nullptr},
      {"--help", {"--help"}, "", 0, "Exit codes: 0", nullptr},
      {"an unknown command says so", {"frob"}, "", 2, nullptr, "fenwarp-host: unknown command 'frob'"},
      {"an unknown option", {"--bogus"}, "", 2, nullptr, "fenwarp-host: "},
      {"run without a scenario", {"run"}, "", 2, nullptr, "fenwarp-host: "},
      {"a bad option value", {"--dialogs", "paper", "run", "{ok}"}, "", 2, nullptr, "fenwarp-host: --dialogs"},
      {"a negative wait", {"--wait", "-5", "run", "{ok}"}, "", 2, nullptr, "fenwarp-host: --wait: -5 is not in range"},
      {"a wait that is no number", {"--wait", "abc", "run", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: --wait: 'abc' is not a number of milliseconds"},
      {"an option before the command", {"--workdir", "{root}/work", "--wait", "500", "run", "{ok}"}, "", 0, "OK\n", nullptr},
      {"an option after the command", {"run", "{ok}", "--wait", "500"}, "", 0, "(removed afterwards)", nullptr},
      {"an option between", {"run", "--wait", "500", "{ok}"}, "", 0, "OK\n", nullptr},
      {"- reads standard input", {"run", "-"}, "{\"steps\": [\"startup\", \"shutdown\"]}", 0, "(standard input)\n", nullptr},
      {"svg of standard input", {"svg", "-"}, "no EMF", 2, nullptr, "fenwarp-host: (standard input): "},
      {"bad standard input", {"run", "-"}, "{", 2, nullptr, "fenwarp-host: (standard input):1:2: not valid JSON"},
      {"a folder for a scenario", {"run", "{root}/folder"}, "", 2, nullptr, "fenwarp-host: {root}/folder: cannot open the scenario file: Is a directory"},
      {"a missing module", {"--module", "{root}/none.aip", "run", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: {root}/none.aip: cannot open the module: No such file or directory"},
      {"a missing library to preload", {"--preload", "{root}/none.dll", "run", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: {root}/none.dll: cannot open the library: No such file or directory"},
      {"a preload that is no library", {"run", "{ok}", "--preload", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: {ok}: cannot load the library: "},
      {"an unwritable transcript, before the run", {"--transcript", "{root}/no/t.jsonl", "run", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: {root}/no/t.jsonl: cannot write the transcript: No such file or directory"},
      {"svg of a missing file", {"svg", "{root}/none.emf"}, "", 2, nullptr,
       "fenwarp-host: {root}/none.emf: cannot open the EMF file: No such file or directory"},
      {"svg of a file that is no EMF", {"svg", "{ok}"}, "", 2, nullptr, "fenwarp-host: {ok}: "},
      {"--interactive alone", {"--interactive", "run", "{ok}"}, "", 2, nullptr, "fenwarp-host: --interactive needs --dialogs windows"},
      {"--screenshot alone", {"--screenshot", "{root}/s", "run", "{ok}"}, "", 2, nullptr, "fenwarp-host: --screenshot needs --dialogs windows"},
      {"a sweep waits for nobody", {"--dialogs", "windows", "--interactive", "sweep", "{ok}"}, "", 2, nullptr,
       "fenwarp-host: --interactive cannot be used with sweep"},
      {"windows where none can be shown", {"--dialogs", "windows", "run", "{ok}"}, "", 2, nullptr, kNoWindows},
      {"a long description is cut", {"run", "{long}"}, "", 0, "xxxxxxxxxx ...\n", nullptr},
  };
  auto expand = [&](std::string text) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"{root}", root.string()}, {"{ok}", ok}, {"{long}", long_}})
      for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
  };
  for (const Convention& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(expand(a));
    Output o = Host(args, c.input);
    EXPECT_EQ(o.code, c.code) << o.out << o.err;
    if (c.out != nullptr) {
      EXPECT_NE(o.out.find(c.out), std::string::npos) << o.out;
    }
    if (c.err == nullptr) {
      EXPECT_EQ(o.err, "");
    } else {
      EXPECT_EQ(o.err.rfind(expand(c.err), 0), 0u) << o.err;
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
    }
    EXPECT_LT(o.out.size(), 3000u) << "the description is not echoed whole";
  }
  EXPECT_FALSE(fs::exists(root / "no")) << "nothing made for a run that never started";
  // - names standard output for the transcript too; its lines come first.
  Output piped = Host({"--transcript", "-", "run", ok});
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(piped.out.rfind("{\"caller\":\"SP Interface\",\"kind\":\"message\"", 0), 0u) << piped.out;
  EXPECT_FALSE(fs::exists("-")) << "a file named - was written";
  // A transcript the run never wrote is not left behind.
  Output bad = Host({"--transcript", (root / "t.jsonl").string(), "run", (root / "missing.json").string()});
  EXPECT_EQ(bad.code, 2);
  EXPECT_FALSE(fs::exists(root / "t.jsonl"));
}

struct Misbehaviour {
  const char* what;
  const char* scenario;
  const char* problem;
};

// The runner's own checks fire: a run the module gets wrong is exit 1 with
// the problem named.
TEST_F(CliTest, AFailedCheckIsExitOneWithTheProblemNamed) {
  const Misbehaviour cases[] = {
      {"a step answers other than expected", "{\"steps\": [{\"message\": [\"SP Interface\", \"Startup\"], \"expect\": \"PARM\"}, \"shutdown\"]}",
       "steps[0]: message SP Interface / Startup -> 0, expected 'PARM' (1346458189)"},
      {"the globals stay alive without a shut-down", "{\"steps\": [\"startup\"]}", "alive after the run: 1 memory block"},
      {"an alert that never came", "{\"steps\": [\"startup\", \"shutdown\"], \"expect\": {\"alerts\": [\"Hello\"]}}",
       "alerts: expected [\"Hello\"], shown []"},
      {"a settings file that differs", "{\"steps\": [\"startup\", \"shutdown\"], \"expect\": {\"settingsFile\": \"x\"}}",
       "settings file: expected \"x\", found"},
      {"no application started", "{\"steps\": [\"startup\", \"shutdown\"], \"expect\": {\"commandLine\": \"x\"}}",
       "no application was started"},
      {"an occurrence beyond the items of that text",
       "{\"steps\": [\"startup\", {\"choose\": \"Export Settings\", \"occurrence\": 2}, \"shutdown\"]}",
       "steps[1]: choose 'Export Settings' (item 2 of that text): the host has no such menu item"},
      {"nested steps whose call never comes",
       "{\"steps\": [{\"message\": [\"SP Interface\", \"Startup\"], \"during\": \"NoSuchOp\", \"nested\": [\"unload\"]}, \"shutdown\"]}",
       "steps[0]: the nested steps never played"},
  };
  for (const Misbehaviour& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Write("run.json", c.scenario);
    Output o = Host({"run", path, "--wait", "500"});
    EXPECT_EQ(o.code, 1) << o.out << o.err;
    EXPECT_NE(o.out.find("problem: " + std::string(c.problem)), std::string::npos) << o.out;
  }
}

// A settings file of 256 MiB in the work folder: the module reads it at
// start-up (or, as 32-bit Windows does, finds it too large and keeps the
// defaults), and the run checks it before and after each step without ever
// holding it, so the host neither runs out of memory nor dies.
TEST_F(CliTest, ASettingsFileOfHundredsOfMegabytesIsCheckedNotHeld) {
  fwhost::Scenario scenario;
  std::string error;
  ASSERT_TRUE(fwhost::ParseScenario("big.json", "{\"steps\": [\"startup\", \"shutdown\"]}", &scenario, &error)) << error;
  fwhost::RunOptions options;
  options.workdir = (root / "work").string();
  constexpr std::uintmax_t kSize = 256u << 20;
  options.onReady = [&](host::Host& h) {
    fs::path file = host::PathFromNative(h.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"));
    std::ofstream(file, std::ios::binary) << "[General]\r\nExportType=1\r\n";
    fs::resize_file(file, kSize);  // the rest NUL bytes, a sparse file
  };
  fwhost::RunResult run = fwhost::RunScenario(scenario, options);
  EXPECT_TRUE(run.ok()) << (run.problems.empty() ? "" : run.problems.front());
  ASSERT_TRUE(run.settingsText.has_value());
  EXPECT_EQ(run.settingsText->rfind("(" + std::to_string(kSize) + " bytes, digest ", 0), 0u)
      << run.settingsText->substr(0, 100);
  ASSERT_EQ(run.settingsBeforeStep.size(), 2u);
  EXPECT_EQ(run.settingsBeforeStep[0], run.settingsText) << "start-up does not write a file that is there";
  EXPECT_EQ(fs::file_size(root / "work" / "settings" / "FenwarpSettings.ini"), kSize);
}

// A run sees only the registry its scenario sets up: an application the user
// has installed (on win32 in the Wine prefix's own HKCU) does not change which
// one start-up picks, unless the run is asked to use that registry.
TEST_F(CliTest, ARunSeesOnlyTheRegistryItsScenarioSetsUp) {
  host::ScopedRegistry user;
  const host::EmbroideryApp& theUsers = host::kEmbroideryApps[0];
  ASSERT_TRUE(user.SetString(theUsers.registryKey, "AppPath", (root / "not there").string()));
  std::string path = Write("run.json", R"({"setup": {"apps": [{"app": "Dax 3"}], "documents": [{"sample": "three shapes"}]},
    "steps": ["startup", {"choose": "Send to Emb Application", "expect": 0}, "shutdown"],
    "expect": {"commandLine": "\"{app:Dax 3}\\Dax.exe\" \"{app:Dax 3}\\Images\\ai_export.emf\" -opt"}})");
  Output o = Host({"run", path});
  EXPECT_EQ(o.code, 0) << o.out << o.err;
#ifdef _WIN32
  Output asked = Host({"--user-registry", "run", path});
  EXPECT_EQ(asked.code, 1) << "the user's " << theUsers.label << " is the target: " << asked.out;
  EXPECT_NE(asked.out.find("expected 0"), std::string::npos) << asked.out;
#endif
}

// The longest application folder the module hands over, 234 characters:
// the start is reported as a start, although the stand-in's receipt beside
// the program has a name longer than MAX_PATH.
TEST_F(CliTest, AStartFromTheLongestApplicationFolderIsReported) {
  fs::path work = fs::absolute(root / "w");
  std::string base = host::NativeFromPath(work);
  ASSERT_LT(base.size(), 200u) << base;
  std::string folder = "apps" + std::string(1, fs::path::preferred_separator) + std::string(234 - base.size() - 6, 'd');
  ASSERT_EQ((base + host::NativeFromPath(fs::path::string_type(1, fs::path::preferred_separator)) + folder).size(), 234u);
  nlohmann::json scenario = {
      {"setup", {{"apps", {{{"app", "Ryx 3"}, {"folder", folder}}}}, {"documents", {{{"sample", "three shapes"}}}}}},
      {"steps", {"startup", {{"choose", "Send to Emb Application"}, {"expect", 0}}, "shutdown"}},
      {"expect", {{"commandLine", "\"{app:Ryx 3}\\Ryx.exe\" \"{app:Ryx 3}\\Images\\ai_export.emf\" -opt"}}}};
  Output o = Host({"run", Write("long.json", scenario.dump()), "--workdir", work.string()});
  EXPECT_EQ(o.code, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("  started Ryx 3: "), std::string::npos) << o.out;
}

#ifndef _WIN32
// A sweep says on standard error how far it is, runs done of the total the
// report then gives, the last line when all are done. (In process on Linux
// only: under Wine each run is the program started again, which a test
// program is not; the progress is the same code there.)
TEST_F(CliTest, ASweepShowsItsProgressOnStandardError) {
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* scenario;
  } cases[] = {
      {"host calls", {"sweep"}, "{\"steps\": [\"about\"]}"},
      {"system calls", {"sweep", "--system-calls"}, "{\"steps\": [\"startup\", \"shutdown\"]}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.push_back(Write("sweep.json", c.scenario));
    Output o = Host(args);
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    std::smatch report;
    ASSERT_TRUE(std::regex_search(o.out, report, std::regex(R"(, (\d+) runs, 0 findings)"))) << o.out;
    const unsigned long runs = std::stoul(report[1]);
    std::istringstream lines(o.err);
    unsigned long done = 0;
    std::string line;
    while (std::getline(lines, line)) {
      std::smatch m;
      ASSERT_TRUE(std::regex_match(line, m, std::regex(R"(sweep: (\d+) of (\d+) runs done)"))) << line;
      EXPECT_GT(std::stoul(m[1]), done) << o.err;
      done = std::stoul(m[1]);
      EXPECT_EQ(std::stoul(m[2]), runs) << o.err;
    }
    EXPECT_EQ(done, runs) << "the last line says all are done: " << o.err;
  }
}
#endif

// A faulted run of a sweep whose send answered as in the clean run waits for
// the application it started as long as that application runs: on a loaded
// machine a start that takes seconds is no missing start.
TEST_F(CliTest, ASweepsFaultedRunWaitsForASlowStart) {
  fwhost::Scenario scenario;
  std::string error;
  ASSERT_TRUE(fwhost::LoadScenario(std::string(FENWARP_SOURCE_DIR) + "/examples/send-whole-document.json", &scenario,
                                   &error))
      << error;
  const fwhost::RunResult clean = fwhost::RunScenario(scenario, {});
  ASSERT_TRUE(clean.ok()) << (clean.problems.empty() ? "" : clean.problems.front());
  // A fault past the run's last call: the run answers as the clean one.
  host::FaultArm arm;
  arm.mode = host::FaultArm::OnlyCall;
  arm.k = 100000;
  arm.code = 1;
  SlowStandins slow(6000);
  fwhost::RunResult run = fwhost::RunScenario(scenario, fwhost::FaultedRunOptions({}, clean, arm));
  std::vector<std::string> problems;
  fwhost::JudgeEffect(scenario, clean, run, {}, &problems);
  EXPECT_TRUE(problems.empty()) << problems.front();
}

// A folder where the settings file would be: the run reports, it does not end
// the host.
TEST_F(CliTest, ASettingsFolderInPlaceOfTheFileIsAReportNotACrash) {
  std::string path = Write("run.json",
                           "{\"setup\": {\"apps\": [{\"app\": \"Ryx 3\", \"folder\": \"settings/FenwarpSettings.ini\"}]},"
                           " \"steps\": [\"startup\", \"shutdown\"], \"expect\": {\"settingsFile\": \"x\"}}");
  Output o = Host({"run", path, "--wait", "500"});
  EXPECT_EQ(o.code, 1) << o.out << o.err;
  EXPECT_NE(o.out.find("problem: settings file: expected \"x\", there is none"), std::string::npos) << o.out;
}

// The sweep's judge of a faulted run against the clean one: a send that
// answered as in the clean run must have started the same program on an EMF
// like the clean one's; a failed message may not have changed the settings
// file halfway, started anything or kept silent.
TEST(SweepJudge, HoldsAFaultedRunToTheCleanRunsEffect) {
  auto receipt = [](const std::string& line, long paths) {
    return nlohmann::json{{"commandLine", line}, {"emf", {{"exists", true}, {"paths", paths}}}};
  };
  auto result = [&](fwhost::Code send, std::optional<std::string> settings, std::vector<nlohmann::json> receipts) {
    fwhost::RunResult r;
    r.workdir = "/w";
    r.steps = {{"steps[0]", "message SP Interface / Startup", 0, {}}, {"steps[1]", "choose 'Send to Emb Application'", send, {}}};
    r.settingsBeforeStep = {std::nullopt, std::string("defaults")};
    r.settingsText = settings;
    fwhost::InstalledApp app;
    app.receipts = std::move(receipts);
    r.apps.push_back(app);
    return r;
  };
  fwhost::Scenario scenario;
  const fwhost::RunResult clean = result(0, "defaults", {receipt("\"/w/App.exe\" x", 2)});
  const fwhost::Code refused = sdk::FourCC("Inj!");
  struct Case {
    const char* what;
    fwhost::RunResult run;
    fwhost::Told told;
    const char* problem;  // nullptr: no finding
  } cases[] = {
      {"the clean effect, in another work folder", result(0, "defaults", {receipt("\"/w/App.exe\" x", 2)}), {}, nullptr},
      {"a send that answered 0 and started nothing", result(0, "defaults", {}), {}, "answered as the clean run or 0, but started []"},
      {"a send that answered 0 on the whole document", result(0, "defaults", {receipt("\"/w/App.exe\" x", 3)}), {},
       "did not find the clean run's EMF (paths [3], not [2])"},
      {"a start-up that answered 0 and wrote nothing", result(0, std::nullopt, {receipt("\"/w/App.exe\" x", 2)}), {},
       "left the settings file as none"},
      {"a refused send, told and without effect", result(refused, "defaults", {}), {true, false}, nullptr},
      {"a refused send that kept silent", result(refused, "defaults", {}), {false, false},
       "the user saw neither an alert nor the error report"},
      {"a refused send whose telling was refused too", result(refused, "defaults", {}), {false, true}, nullptr},
      {"a refused send that started the program", result(refused, "defaults", {receipt("\"/w/App.exe\" x", 2)}),
       {true, false}, "but started"},
      {"a refused send that changed the settings", result(refused, "other", {}), {true, false},
       "left the settings file as \"other\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> problems;
    fwhost::JudgeEffect(scenario, clean, c.run, c.told, &problems);
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << problems.front();
    } else {
      ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
      EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
  }
  // A send that fails by design: one that answers 0 instead must have had
  // the clean run's effect, and a start is not it.
  fwhost::RunResult byDesign = result(sdk::kParmErr, "defaults", {});
  std::vector<std::string> problems;
  fwhost::JudgeEffect(scenario, byDesign, result(0, "defaults", {}), {}, &problems);
  EXPECT_TRUE(problems.empty());
  fwhost::JudgeEffect(scenario, byDesign, result(0, "defaults", {receipt("\"/w/App.exe\" x", 2)}), {}, &problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("but started [\"\\\"{workdir}/App.exe"), std::string::npos) << problems[0];
}

// Texts the module holds can be given as exact bytes: a settings file with a
// byte that is no UTF-8 (and on Windows no conversion of one) reaches the
// module and comes back as written.
TEST_F(CliTest, RawBytesReachTheModuleUnconverted) {
  const std::string bytes = "[General]\r\nEmbAppType=1\r\nExportType=0\r\nOptimiseCurves=1\r\nName=\xe9\xff\r\n";
  std::string list;
  for (unsigned char c : bytes) list += (list.empty() ? "" : ", ") + std::to_string(c);
  std::string path = Write("raw.json", "{\"setup\": {\"apps\": [{\"app\": 1}], \"settingsFile\": {\"bytes\": [" + list +
                                           "]}}, \"steps\": [\"startup\", \"shutdown\"], \"expect\": {\"settingsFile\": "
                                           "{\"bytes\": [" + list + "]}}}");
  Output o = Host({"run", path});
  EXPECT_EQ(o.code, 0) << o.out << o.err;
}

}  // namespace
