/*
 * Turns the command line into one of five actions: running a scenario, sweeping it with faults,
 * converting an EMF to SVG, listing applications, or, with no command, the demo. Main builds a
 * CommandLine, whose Parse fills plain members through CLI11, and then dispatches on the command
 * that was parsed. The helpers that can stop the program answer an optional exit code: a value
 * ends Main with that code, nothing lets it go on. The checks and the preloading of libraries come
 * after `apps` and `svg` are dispatched, so they apply to scenario runs and the demo alone.
 * Messages about failures go through one Errors object to the error stream, while results go to
 * the output stream.
 */
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include <windows.h>
#endif

#include "demo.h"
#include "host/adm/dialog_manager.h"
#include "host/embroidery_apps.h"
#include "host/emf/emf.h"
#include "host/native_text.h"
#include "host/preload.h"
#include "runner.h"
#include "scenario.h"
#include "setup.h"
#include "sweep_command.h"

namespace fs = std::filesystem;

namespace fwhost {
namespace {

// Used as the prefix of error messages, as CLI11's program name and in the version line, so the
// three agree.
constexpr const char* kName = "fenwarp-host";
constexpr const char* kStdin = "-";
// Counted in bytes, not characters; the " ..." that ShortDescription adds comes on top of it.
constexpr std::size_t kDescriptionShown = 160;

// Has to hold the same names as AddCommands: Parse refuses a word that is not here before CLI11
// sees it, so a command added only there could not be reached.
const char* const kCommands[] = {"run", "sweep", "svg", "apps"};
// Options that take a value, so that the value is not taken for a command.
const char* const kValueOptions[] = {"--workdir", "--transcript", "--dialogs", "--wait", "--module", "--screenshot",
                                    "--preload"};

// Every message to standard error starts the same way.
class Errors {
 public:
  // Keeps a reference, so the stream must outlive this object; Main's caller owns it.
  explicit Errors(std::ostream& err) : err_(err) {}
  // Prints and answers the exit code in one go, so that a caller can write `return
  // errors.Usage(...)`. Code 2 is for bad input, while Failed gives 1 for work that went wrong.
  int Usage(const std::string& text) {
    err_ << kName << ": " << text << "\n";
    return kExitUsage;
  }
  int Failed(const std::string& text) {
    err_ << kName << ": " << text << "\n";
    return kExitFailed;
  }

 private:
  std::ostream& err_;
};

// Reads errno at the moment of the call, so it has to be called before another library call can
// overwrite the value.
std::string Reason() { return std::strerror(errno); }

// The first word that is not an option or an option's value: the command.
std::string CommandWord(const std::vector<std::string>& args) {
  // Starts at 1 because args[0] is the program name. For {"fenwarp-host", "--wait", "500", "run",
  // "a.json"} the loop skips "--wait" together with "500" and answers "run".
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After "--" nothing counts as an option any more, so the next word is the command whatever it
    // looks like; with no next word there is no command.
    if (a == "--") return i + 1 < args.size() ? args[i + 1] : std::string();
    // A lone "-" stands for standard input and is a word, not an option.
    if (a.rfind("-", 0) == 0 && a != kStdin) {
      // "--wait=500" carries its value with it, so only the form without "=" uses up the next
      // word. An option with a value that is missing from kValueOptions would have that value
      // taken for the command, and Parse would refuse it as unknown.
      bool takesValue = a.find('=') == std::string::npos &&
                        std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                     [&](const char* o) { return a == o; }) != std::end(kValueOptions);
      if (takesValue) ++i;
      continue;
    }
    return a;
  }
  // Empty means no command was given, which Parse accepts: the demo runs, or an option such as
  // --version is answered.
  return {};
}

// The scenario's text from its file, or from standard input for "-"; false
// with the system's reason in `error`.
bool ReadScenarioText(const std::string& path, std::istream& in, std::string* text, std::string* error) {
  if (path == kStdin) {
    std::ostringstream all;
    // Empty input leaves `text` empty and still counts as read; whether that is a scenario is for
    // ParseScenario to decide.
    all << in.rdbuf();
    *text = all.str();
    return true;
  }
  std::error_code ec;
  // Tested before opening because fopen on Linux opens a directory for reading and only the later
  // read fails. This way a directory is reported as something that cannot be opened.
  if (fs::is_directory(host::PathFromNative(path), ec)) {
    *error = path + ": cannot open the scenario file: " + std::strerror(EISDIR);
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    *error = path + ": cannot open the scenario file: " + Reason();
    return false;
  }
  // The file is read in blocks of up to 64 KiB. A short block does not end the loop, only one of
  // zero bytes does, and that means either end of file or an error; ferror below tells them apart.
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  bool failed = std::ferror(f) != 0;
  // Taken before fclose, which may change errno. The text means something only when `failed` is
  // true.
  std::string reason = Reason();
  std::fclose(f);
  if (failed) {
    *error = path + ": cannot read the scenario file: " + reason;
    return false;
  }
  return true;
}

// One line of the description, cut to a length a terminal shows.
std::string ShortDescription(const std::string& text) {
  // Without a line break find_first_of answers npos and substr takes the whole text. "One\nTwo"
  // gives "One", and since 3 is less than 7 it counts as cut and is printed as "One ...".
  std::string line = text.substr(0, text.find_first_of("\r\n"));
  bool cut = line.size() < text.size();
  if (line.size() > kDescriptionShown) {
    line.resize(kDescriptionShown);
    // Never end inside a UTF-8 sequence.
    while (!line.empty() && (static_cast<unsigned char>(line.back()) & 0xC0) == 0x80) line.pop_back();
    // The loop above has removed the continuation bytes (10xxxxxx), so a byte with its high bit
    // set here is a lead byte left without them, and it goes too. With a two-byte character in
    // bytes 159 and 160, both are dropped and 158 bytes remain.
    if (!line.empty() && (static_cast<unsigned char>(line.back()) & 0x80) != 0) line.pop_back();
    cut = true;
  }
  return cut ? line + " ..." : line;
}

// Prints the report of a single `run`, with the verdict as the last line. The verdict comes from
// r.ok(), the same call that decides RunCommand's exit code, so the two agree. An application
// without a receipt gets no "started" line.
void PrintRun(const Scenario& s, const RunResult& r, std::ostream& out) {
  out << s.path;
  if (!s.description.empty()) out << ": " << ShortDescription(s.description);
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

// While it lives, the stand-in applications the module starts say nothing on
// standard error (they inherit the variable).
class QuietStandins {
 public:
  QuietStandins() { Set("1"); }
  ~QuietStandins() { Set(nullptr); }

 private:
  // Null means remove the variable. SetEnvironmentVariableA does that itself when given a null
  // value, while setenv needs a string, so the other branch calls unsetenv.
  static void Set(const char* value) {
#ifdef _WIN32
    SetEnvironmentVariableA("FENWARP_STANDIN_QUIET", value);
#else
    if (value != nullptr) setenv("FENWARP_STANDIN_QUIET", value, 1);
    else unsetenv("FENWARP_STANDIN_QUIET");
#endif
  }
};

std::string VersionText() {
#if defined(_WIN64)
  // _WIN64 has to be tested first, because 64-bit Windows compilers define _WIN32 as well and
  // would otherwise report "win32".
  const char* build = "win64";
#elif defined(_WIN32)
  const char* build = "win32";
#else
  const char* build = "native";
#endif
  return std::string(kName) + " " + FENWARP_VERSION + " (" + build + " build)";
}

// Empty when `path` names a file, else why it cannot be opened as the
// `what`: "PATH: cannot open the WHAT: reason".
std::string NotAFile(const std::string& path, const std::string& what) {
  std::error_code ec;
  const fs::path file = host::PathFromNative(path);
  if (fs::is_regular_file(file, ec)) return {};
  // If the system gave no error of its own, a path that exists, such as a folder, is reported with
  // EISDIR's text and one that does not with ENOENT's.
  const int reason = ec ? ec.value() : (fs::exists(file, ec) ? EISDIR : ENOENT);
  return path + ": cannot open the " + what + ": " + std::strerror(reason);
}

// The program's options and commands, and where each puts its value.
struct CommandLine {
  // CLI11 keeps references to the members below and writes the parsed values into them, so this
  // object has to stay where it was built for as long as `app` may parse.
  CLI::App app{
      "fenwarp-host: runs the Fenwarp plug-in module in a substitute host.\n"
      "Without a command it runs the demo: a stand-in embroidery application, a sample drawing with a selection,\n"
      "start-up, \"Send to Emb Application\", shut-down, and a report of what happened.\n"
      "Exit codes: 0 all went well; 1 the module misbehaved or a check failed; 2 bad usage or a bad scenario file;\n"
      "3 (Windows builds) the process crashed, reported on standard error.",
      kName};
  RunOptions options;
  std::string dialogs = "scripted";
  std::vector<std::string> preloads;
  CLI::App* run = nullptr;
  std::string scenarioPath;
  CLI::App* sweep = nullptr;
  std::string sweepPath;
  bool sweepSystemCalls = false;
  CLI::App* svg = nullptr;
  std::string emfPath, svgPath;
  CLI::App* apps = nullptr;

  CommandLine() {
    // Options come first because a CLI11 subcommand copies settings such as fallthrough and the
    // Windows option style from its parent when it is created. Commands added earlier would miss
    // them, and an option of the program written after the command would not be found.
    AddOptions();
    AddCommands();
  }

  // Answers an exit code when the command line is all there is to do (help,
  // version, a usage error), nothing when a command is to run.
  std::optional<int> Parse(const std::vector<std::string>& args, std::ostream& out, Errors& errors);

 private:
  void AddOptions();
  void AddCommands();
};

void CommandLine::AddOptions() {
  // Options belong to the program, so they may come before or after the command.
  app.fallthrough();
  // Paths such as /work/x.json are paths, also on Windows.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  app.add_option("--workdir", options.workdir,
                 "Folder to work in (made when missing, kept); default: a new temporary one. A run starts from what a "
                 "new folder holds: the apps/, settings/ and registry.txt an earlier run left there go first, unless "
                 "--keep")
      ->type_name("DIR");
  app.add_option("--transcript", options.transcriptPath,
                 "Write every host call as JSON Lines to FILE; - writes them to standard output")
      ->type_name("FILE");
  app.add_option("--dialogs", dialogs, "Dialog manager: scripted (default) or windows (win32 build, real windows)")
      ->check(CLI::IsMember({"scripted", "windows"}));
  app.add_flag("--interactive", options.interactive,
               "With --dialogs windows: the dialogs wait for a person instead of playing the scenario's actions");
  app.add_option("--screenshot", options.screenshotDir, "With --dialogs windows: save a PNG of each dialog in DIR")
      ->type_name("DIR");
  app.add_option("--wait", options.receiptTimeoutMs, "How long a started application may take to answer (ms)")
      ->type_name("MS")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // from_chars takes no leading blanks or plus sign and stops at the first character
            // that does not fit. "12x" stops early and "" is invalid, so both are "not a number";
            // "-5", and a number too large for long long, get the range message. 0 and 3600000 are
            // both accepted.
            long long ms = 0;
            const char* end = value.data() + value.size();
            auto [stop, ec] = std::from_chars(value.data(), end, ms);
            if (value.empty() || ec == std::errc::invalid_argument || stop != end)
              return "'" + value + "' is not a number of milliseconds";
            if (ec == std::errc::result_out_of_range || ms < 0 || ms > 3600000)
              return value + " is not in range 0 to 3600000";
            return std::string();
          },
          "0 to 3600000"))
      ->default_val(options.receiptTimeoutMs);
  app.add_option("--module", options.modulePath, "The plug-in module to load; default: the one this build made")
      ->type_name("FILE");
  app.add_flag("--keep", options.keepWorkdir,
               "Keep the temporary work folder of a run; with --workdir, start from what an earlier run left there");
  // expected(1) makes each --preload take exactly one value; a vector option would otherwise go on
  // taking words, so that in `run --preload a.so x.json` the scenario could end up as a library.
  // TakeAll then gathers repeated uses, in the order that Preload loads them.
  app.add_option("--preload", preloads,
                 "Load the library FILE into this process before the module and keep it loaded until the end, as "
                 "another plug-in would (may be given more than once)")
      ->type_name("FILE")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("--user-registry", options.userRegistry,
               "Win32: run against the Wine prefix's own HKEY_CURRENT_USER, with the applications installed there, "
               "instead of a registry that holds only what the scenario sets up");
}

void CommandLine::AddCommands() {
  run = app.add_subcommand("run", "Run a scenario file (docs/scenarios.md); - reads it from standard input");
  run->add_option("scenario", scenarioPath, "The scenario (JSON)")->required()->type_name("SCENARIO.json");

  sweep = app.add_subcommand("sweep", "Fail every host call of a scenario in turn; exit 1 when a run broke the rules");
  sweep->add_option("scenario", sweepPath, "The scenario (JSON)")->required()->type_name("SCENARIO.json");
  sweep->add_flag("--system-calls", sweepSystemCalls,
                  "Refuse the module's system calls in turn (registry, settings file, file checks, process start) "
                  "instead of its host calls");

  svg = app.add_subcommand("svg", "Convert an EMF file to SVG (Linux build)");
  svg->add_option("emf", emfPath, "The EMF file; - reads it from standard input")->required()->type_name("FILE.emf");
  svg->add_option("svg", svgPath, "The SVG to write; - writes it to standard output; default: beside the EMF (for - "
                                  "standard output)")
      ->type_name("FILE.svg");
  apps = app.add_subcommand(
      "apps", "List the embroidery applications a scenario can name, one a line: bit, label, registry key under "
              "HKEY_CURRENT_USER, program, with a tab between");
  // At most one command, and none is allowed too: Main then falls through to the demo.
  app.require_subcommand(0, 1);
}

std::optional<int> CommandLine::Parse(const std::vector<std::string>& args, std::ostream& out, Errors& errors) {
  // Looked up ahead of CLI11 so that a mistyped command gets a message listing the real ones. A
  // bad command word is therefore reported even when --help stands beside it.
  std::string command = CommandWord(args);
  if (!command.empty() && std::find(std::begin(kCommands), std::end(kCommands), command) == std::end(kCommands))
    return errors.Usage("unknown command '" + command + "' (commands: run, sweep, svg, apps; see --help)");

  // Drops the program name; an empty `args` gives an empty range instead of stepping past the end.
  // {"fenwarp-host", "run", "a.json"} becomes {"run", "a.json"}, and {"a.json", "run"} once
  // reversed.
  std::vector<std::string> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
  std::reverse(rest.begin(), rest.end());  // CLI11 takes the arguments last first
  // CLI11 reports help and version requests as exceptions derived from ParseError, so their
  // handlers have to stand before the general one; after it they would never be reached and --help
  // would end as a usage error.
  try {
    app.parse(rest);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    out << VersionText() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    return errors.Usage(std::string(e.what()) + " (see --help)");
  }
  // The member `dialogs` holds only the word; the runs look at this flag, and the checks below
  // need it set first.
  options.windowsDialogs = dialogs == "windows";
  // Applies with every command. When both options are given, the message names --interactive.
  if ((options.interactive || !options.screenshotDir.empty()) && !options.windowsDialogs)
    return errors.Usage(std::string(options.interactive ? "--interactive" : "--screenshot") +
                        " needs --dialogs windows");
  // Hundreds of runs, each waiting for a person, is no sweep.
  if (options.interactive && *sweep) return errors.Usage("--interactive cannot be used with sweep");
  return std::nullopt;
}

// What can be checked before a run is checked before it, so that a long run
// never ends in a usage error. Answers an exit code when a check failed.
std::optional<int> CheckBeforeRun(RunOptions& options, std::ostream& out, Errors& errors) {
  // An empty path means the module this build made, and there is nothing to check here.
  if (!options.modulePath.empty()) {
    std::string why = NotAFile(options.modulePath, "module");
    if (!why.empty()) return errors.Usage(why);
  }
  if (options.transcriptPath == kStdin) {
    // The run gets a pointer to the caller's stream, so `out` has to live until the run has ended.
    options.transcriptOut = &out;
  } else if (!options.transcriptPath.empty()) {
    // Made to see that it can be, and gone again until the run writes it.
    std::error_code ec;
    // Noted before the test opening, which creates a missing file. Only a file that this check
    // made is removed again.
    bool existed = fs::exists(host::PathFromNative(options.transcriptPath), ec);
    // Append mode leaves the contents of an existing transcript untouched, where "wb" would empty
    // it before the run has even started.
    std::FILE* f = std::fopen(options.transcriptPath.c_str(), "ab");
    if (f == nullptr) return errors.Usage(options.transcriptPath + ": cannot write the transcript: " + Reason());
    std::fclose(f);
    if (!existed) fs::remove(host::PathFromNative(options.transcriptPath), ec);
  }
  if (!options.screenshotDir.empty()) {
    std::error_code ec;
    fs::create_directories(host::PathFromNative(options.screenshotDir), ec);
    // An existing folder is no error for create_directories, so naming one again is fine. The
    // second test covers a path that is there but is not a folder.
    if (ec || !fs::is_directory(host::PathFromNative(options.screenshotDir)))
      return errors.Usage(options.screenshotDir + ": cannot make the screenshot folder: " +
                          (ec ? ec.message() : std::string(std::strerror(ENOTDIR))));
  }
  std::string noWindows;
  if (options.windowsDialogs && !host::WindowsDialogsAvailable(&noWindows))
    return errors.Usage("--dialogs windows: " + noWindows);
  return std::nullopt;
}

// Loads the libraries in the order given, before the module; each stays
// loaded as long as `preloaded` lives (a sweep's runs load them again, each
// in its process). Answers an exit code when one cannot be loaded.
std::optional<int> Preload(const std::vector<std::string>& libraries, std::vector<host::PreloadedLibrary>* preloaded,
                           Errors& errors) {
  for (const std::string& library : libraries) {
    std::string why = NotAFile(library, "library");
    if (!why.empty()) return errors.Usage(why);
    // The entry is made in the caller's vector first and loaded in place, so the vector holds the
    // library from the moment it is loaded. The first failure stops the loop, and the libraries
    // after it are not tried.
    preloaded->emplace_back();
    if (!preloaded->back().Load(library, &why)) return errors.Usage(library + ": cannot load the library: " + why);
  }
  return std::nullopt;
}

// ---- the commands, one each ----

int ListApps(std::ostream& out) {
  for (const host::EmbroideryApp& a : host::kEmbroideryApps)
    out << a.bit << '\t' << a.label << '\t' << a.registryKey << '\t' << a.program << "\n";
  return kExitOk;
}

int ConvertSvg(std::string emfPath, std::string svgPath, std::istream& in, std::ostream& out, Errors& errors) {
  // Standard input and output go through files of a folder of its own.
  const bool emfIn = emfPath == kStdin;
  // `svg -` and `svg a.emf -` both write the SVG to standard output, `svg - b.svg` writes to
  // b.svg, and `svg a.emf` leaves svgPath empty for the default further down.
  const bool svgOut = svgPath == kStdin || (emfIn && svgPath.empty());
  // Stays empty when both ends are named files, so it may be dereferenced only under emfIn or
  // svgOut. Declared at function level because the files in it are still needed when the SVG is
  // copied out at the end.
  std::optional<WorkFolder> pipes;
  if (emfIn || svgOut) {
    pipes.emplace(std::string(), false);
    if (!pipes->ok()) return errors.Failed(pipes->error());
  }
  if (emfIn) {
    emfPath = NativeText(pipes->path() / "in.emf");
    // Binary mode keeps Windows from changing line-end bytes inside the EMF. The stream closes at
    // the end of this block, which flushes the data to the file before Read opens it by name.
    std::ofstream file(host::PathFromNative(emfPath), std::ios::binary);
    file << in.rdbuf();
    if (!file) return errors.Failed("(standard input): cannot keep the EMF in " + emfPath);
  }
  // Messages about the EMF's contents use this name, since emfPath by now points into the work
  // folder when the input was piped.
  const std::string emfName = emfIn ? "(standard input)" : emfPath;
  if (svgOut) svgPath = NativeText(pipes->path() / "out.svg");
  std::string error = NotAFile(emfPath, "EMF file");
  if (!error.empty()) return errors.Usage(error);
  // A file that is no EMF is bad input, like a missing one.
  host::emf::Summary summary;
  if (!host::emf::Read(emfPath, &summary, &error)) return errors.Usage(emfName + ": " + error);
  // Only the extension changes: "work/a.emf" gives "work/a.svg". For piped input svgPath is
  // already set at this point, so the default cannot land in the work folder.
  if (svgPath.empty()) svgPath = host::NativeFromPath(host::PathFromNative(emfPath).replace_extension(".svg"));
  if (!host::emf::ToSvg(emfPath, svgPath, &error)) return errors.Failed(emfName + ": " + error);
  // With a named output the path is printed, which tells the user where a default one went. With
  // standard output only the SVG itself is written, so that nothing gets mixed into it.
  if (!svgOut) {
    out << svgPath << "\n";
    return kExitOk;
  }
  std::ifstream file(host::PathFromNative(svgPath), std::ios::binary);
  out << file.rdbuf();
  return kExitOk;
}

// The scenario of `run` or `sweep`, read and parsed; an exit code when it
// cannot be.
std::optional<int> ReadScenario(const std::string& path, std::istream& in, Scenario* scenario, Errors& errors) {
  // One error string serves both steps: the || stops at the first that fails, so it holds that
  // step's reason. Either failure is bad input and gives exit code 2.
  std::string text, error;
  if (!ReadScenarioText(path, in, &text, &error) ||
      !ParseScenario(path == kStdin ? "(standard input)" : path, text, scenario, &error))
    return errors.Usage(error);
  return std::nullopt;
}

int RunCommand(const CommandLine& cl, std::istream& in, std::ostream& out, Errors& errors) {
  Scenario scenario;
  if (auto code = ReadScenario(cl.scenarioPath, in, &scenario, errors)) return *code;
  RunResult result = RunScenario(scenario, cl.options);
  // A scenario found bad only at run time is a usage error, not a failed check: its problems go to
  // the error stream, one message each, and no report is printed.
  if (result.badScenario) {
    for (const auto& p : result.problems) errors.Usage(p);
    return kExitUsage;
  }
  PrintRun(scenario, result, out);
  return result.ok() ? kExitOk : kExitFailed;
}

int SweepCommand(const CommandLine& cl, std::istream& in, std::ostream& out, std::ostream& err, Errors& errors) {
  Scenario scenario;
  if (auto code = ReadScenario(cl.sweepPath, in, &scenario, errors)) return *code;
  // Faulted runs end before the applications they started do; those find
  // their folder gone, which is no news.
  QuietStandins quiet;
  const SweepTarget target = cl.sweepSystemCalls ? SweepTarget::kSystemCalls : SweepTarget::kHostCalls;
  // Turns any result other than zero into 1. Passing a count on as the exit code would be wrong,
  // since a POSIX exit status keeps only the low eight bits and 256 would read as 0.
  return SweepScenario(scenario, cl.options, out, target, &err) == 0 ? kExitOk : kExitFailed;
}

int DemoCommand(const RunOptions& options, std::ostream& out, Errors& errors) {
  // RunDemo writes its report to `out` itself, so unlike RunCommand nothing is printed here when
  // it went well.
  DemoResult demo = RunDemo(options, out);
  if (demo.run.badScenario) {
    for (const auto& p : demo.run.problems) errors.Usage("cannot run the demo: " + p);
    return kExitUsage;
  }
  return demo.run.ok() ? kExitOk : kExitFailed;
}

}  // namespace

int Main(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  Errors errors(err);
  CommandLine cl;
  if (auto code = cl.Parse(args, out, errors)) return *code;
  // A CLI11 command converts to true when it was given on the command line. Since Parse allows at
  // most one, the order of these tests chooses nothing; what matters is which of them stand before
  // the checks.
  if (*cl.apps) return ListApps(out);
  if (*cl.svg) return ConvertSvg(cl.emfPath, cl.svgPath, in, out, errors);
  if (auto code = CheckBeforeRun(cl.options, out, errors)) return *code;
  // Lives in Main so that the libraries stay loaded through the whole command; the return
  // statements below finish the run before this vector is destroyed.
  std::vector<host::PreloadedLibrary> preloaded;
  if (auto code = Preload(cl.preloads, &preloaded, errors)) return *code;
  if (*cl.run) return RunCommand(cl, in, out, errors);
  if (*cl.sweep) return SweepCommand(cl, in, out, err, errors);
  return DemoCommand(cl.options, out, errors);
}

// For callers without input: a scenario or EMF named "-" finds an empty stream here, and does not
// wait on the process's real standard input.
int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::istringstream none;
  return Main(args, none, out, err);
}

}  // namespace fwhost
