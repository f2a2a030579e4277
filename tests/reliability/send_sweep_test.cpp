// The send with every host call (and every system call) failed in turn,
// each run judged by what the user gets: a send that answers 0 has done all
// that the clean send does (a fresh EMF with the same paths, the application
// started with the same command line); a send that answers anything else has
// said so in an alert or the error report, and has started nothing.
#include <gtest/gtest.h>

#include <memory>

#include "host/adm/dialog_manager.h"
#include "host/documents/documents.h"
#include "host/menus.h"
#include "host/standin.h"
#include "plugin/shell/globals.h"
#include "scenarios.h"
#include "sdk/codes.h"

namespace fwrel {
namespace {

// How long a run that answered other than 0 is watched for a started program.
// The stand-in writes its receipt at once: a start shows within some 20 ms on
// Linux and 80 ms under Wine.
#if defined(_WIN32)
constexpr int kNoStartWatchMs = 300;
#else
constexpr int kNoStartWatchMs = 150;
#endif

struct SendCase {
  const char* name;
  std::vector<int> selected;
  int paths;  // what the clean send's EMF holds
};

void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

// Whether the send's message held the suite that alerts go through. A refused
// acquisition before it leaves the module no way to speak; the code still
// goes back to the host.
bool CouldSpeak(host::Host& host) {
  bool inSend = false, held = false;
  for (const host::CallRecord& r : host.transcript().Records()) {
    if (r.kind == "message") inSend = r.op == "AI Go";
    if (inSend && r.op == "AcquireSuite" && r.args.value("name", "") == "ADM Basic Suite" && r.result == 0) held = true;
  }
  return held;
}

Scenario StrictSend(const SendCase& c) {
  auto answer = std::make_shared<sdk::Err>(sdk::kNoErr);
  auto exe = std::make_shared<std::string>();
  auto expectedLine = std::make_shared<std::string>();
  Scenario s;
  s.name = c.name;
  s.setup = [c, exe, expectedLine](Stage& stage) {
    std::string target = InstallPellinor(stage);
    std::string folder = ModuleForm(PellinorFolder(stage));
    *exe = PellinorFolder(stage) + "/" + kPellinor.program;
    *expectedLine = "\"" + folder + "\\" + kPellinor.program + "\" \"" + folder + "\\Images\\ai_export.emf\" -opt -direct";
    WriteFile(SettingsFile(stage.host), SettingsText(kPellinor.bit, 1, 1));
    host::DocumentSpec spec;
    host::SampleDrawing("three shapes", &spec);
    for (int i : c.selected) spec.art[static_cast<std::size_t>(i)].selected = true;
    stage.host.Get<host::Documents>().Open(spec);
  };
  s.prelude = [](Stage& stage) { stage.player.Send("SP Interface", "Startup"); };
  s.body = [answer](Stage& stage) {
    *answer = stage.player.SendMenu("AI Go", stage.host.Get<host::Menus>().ItemByText("Send to Emb Application"));
  };
  s.check = [c, answer, exe, expectedLine](Stage& stage, std::vector<std::string>& problems) {
    nlohmann::json receipt;
    std::string error;
    if (*answer == sdk::kNoErr) {
      if (!host::WaitForReceipt(*exe, 20000, &receipt, &error)) {
        problems.push_back("the send answered 0 but the application did not run: " + error);
        return;
      }
      if (receipt["commandLine"] != *expectedLine)
        problems.push_back("the send answered 0 but started " + receipt["commandLine"].dump());
      const nlohmann::json& emf = receipt["emf"];
      if (!emf.value("exists", false) || emf.value("paths", -1) != c.paths)
        problems.push_back("the send answered 0 but the application got " + emf.dump() + ", not an EMF of " +
                           std::to_string(c.paths) + " paths");
      return;
    }
    bool told = !stage.host.alerts().empty() || !stage.host.Get<host::DialogManager>().shown().empty();
    if (!told && CouldSpeak(stage.host))
      problems.push_back("the send answered " + std::to_string(*answer) + " and told the user nothing");
    if (host::WaitForReceipt(*exe, kNoStartWatchMs, &receipt, &error))
      problems.push_back("the send answered " + std::to_string(*answer) + " but started " +
                         receipt["commandLine"].dump());
  };
  s.rules.globalsBytes = sizeof(fenwarp::PluginGlobals);
  return s;
}

class StrictSendSweep : public ::testing::TestWithParam<SendCase> {};

TEST_P(StrictSendSweep, ARefusedCallFailsLoudlyOrTheSendIsWhole) {
  Scenario scenario = StrictSend(GetParam());
  host::SweepReport report = host::Sweep(scenario.name, RunOf(scenario), kInjected);
  std::printf("%s", host::FormatReport(report).c_str());
  EXPECT_GT(report.calls, 0u);
  EXPECT_TRUE(report.findings.empty()) << host::FormatReport(report);
}

TEST_P(StrictSendSweep, ARefusedSystemCallFailsLoudlyOrTheSendIsWhole) {
  Scenario scenario = StrictSend(GetParam());
  host::SweepReport report = host::SweepSystemCalls(scenario.name, RunOf(scenario));
  std::printf("%s", host::FormatReport(report).c_str());
  EXPECT_GT(report.calls, 0u);
  EXPECT_TRUE(report.findings.empty()) << host::FormatReport(report);
}

INSTANTIATE_TEST_SUITE_P(Sends, StrictSendSweep,
                         ::testing::Values(SendCase{"selection", {0, 2}, 2}, SendCase{"document", {}, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fwrel
