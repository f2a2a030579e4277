// "Send to Emb Application" end to end: the registry, the host's EMF writer,
// the hand-over file, the command line the embroidery application receives,
// every failure alert, and a clean ledger after each send.
#if defined(_WIN32)
#include <windows.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/embroidery_apps.h"
#include "host/actions/action_manager.h"
#include "host/adm/dialog_manager.h"
#include "host/documents/documents.h"
#include "host/file_formats.h"
#include "host/folders.h"
#include "host/menus.h"
#include "host/registry.h"
#include "host/standin.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"
#include "support/paths.h"
#include "support/case_name.h"
#include "support/scratch_folder.h"

namespace fwtest {
namespace {

namespace fs = std::filesystem;

constexpr const host::EmbroideryApp& kPellinor = *host::EmbroideryAppByLabel("Pellinor 2.0");
constexpr const char* kPellinorKey = kPellinor.registryKey;
constexpr int kPellinorBit = static_cast<int>(kPellinor.bit);
constexpr const char* kNotInstalled = "Embroidery application is not installed in your computer!";

class SendTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    fs::create_directories(appFolder / "Images");
  }

  // The stand-in application installed as kPellinor.
  void InstallPellinor() {
    std::string error;
    exe = host::InstallStandinApp(appFolder.string(), kPellinor.program, &error);
    ASSERT_FALSE(exe.empty()) << error;
    ASSERT_TRUE(registry.SetString(kPellinorKey, "AppPath", ModuleForm(appFolder.string())));
  }
  void Settings(int embAppType, int exportType, int optimise) {
    std::ofstream(host.Get<host::Folders>().SettingsFile("FenwarpSettings.ini"), std::ios::binary)
        << "[General]\r\nEmbAppType=" << embAppType << "\r\nExportType=" << exportType
        << "\r\nOptimiseCurves=" << optimise << "\r\n";
  }
  // A drawing of three shapes; `selected` picks which ones are selected.
  host::Document& Drawing(std::initializer_list<int> selected) {
    host::DocumentSpec spec;
    EXPECT_TRUE(host::SampleDrawing("three shapes", &spec));
    for (int i : selected) spec.art[static_cast<std::size_t>(i)].selected = true;
    return host.Get<host::Documents>().Open(spec);
  }
  sdk::Err Send() {
    sdk::MenuItemHandle item = host.Get<host::Menus>().ItemByText("Send to Emb Application");
    EXPECT_NE(item, nullptr);
    return player.SendMenu("AI Go", item);
  }
  std::vector<std::string> AlertTexts() {
    std::vector<std::string> texts;
    for (const auto& a : host.alerts()) texts.push_back(a.text);
    return texts;
  }
  // Plays of one host action, e.g. "adobe_exportDocument".
  std::vector<const host::CallRecord*> Plays(const std::string& action) {
    std::vector<const host::CallRecord*> out;
    for (const host::CallRecord* r : host.transcript().Of("PlayActionEvent"))
      if (r->args["action"] == action) out.push_back(r);
    return out;
  }
  fs::path Target() { return appFolder / "Images" / "ai_export.emf"; }
  std::string ExpectedCommandLine(const std::string& switches) {
    return "\"" + ModuleForm(appFolder.string()) + "\\" + std::string(kPellinor.program) + "\" \"" + ModuleForm(appFolder.string()) +
           "\\Images\\ai_export.emf\"" + switches;
  }
  nlohmann::json Receipt() {
    nlohmann::json receipt;
    std::string error;
    EXPECT_TRUE(host::WaitForReceipt(exe, 20000, &receipt, &error)) << error;
    return receipt;
  }
  // The ledger after a send holds only the globals record; after shut-down nothing.
  void ExpectCleanAfterSend() {
    EXPECT_EQ(host.ledger().CountAll(), 1u) << host.ledger().Summary();
    EXPECT_EQ(host.ledger().Count(host::ObjectKind::MemoryBlock), 1u);
    ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
    EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  }

  host::ScopedRegistry registry;
  ScratchFolder scratch{"send"};
  const fs::path sandbox = scratch.path();
  const fs::path appFolder = sandbox / "Pellinor 2 Apps";
  std::string exe;
};

struct SwitchCase {
  int exportType;
  int optimise;
  const char* switches;
};

class SendSwitchTest : public SendTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SendSwitchTest, ApplicationReceivesTheFileAndTheSwitchesOfTheSettings) {
  const SwitchCase& c = GetParam();
  InstallPellinor();
  Settings(kPellinorBit, c.exportType, c.optimise);
  Drawing({1});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(Send(), 0);
  EXPECT_TRUE(host.alerts().empty());
  nlohmann::json receipt = Receipt();
  EXPECT_EQ(receipt["commandLine"], ExpectedCommandLine(c.switches));
  ExpectCleanAfterSend();
}

INSTANTIATE_TEST_SUITE_P(Table, SendSwitchTest,
                         ::testing::Values(SwitchCase{0, 0, ""}, SwitchCase{0, 1, " -opt"},
                                           SwitchCase{1, 0, " -direct"}, SwitchCase{1, 1, " -opt -direct"},
                                           SwitchCase{2, 0, " -wizard"}, SwitchCase{2, 1, " -opt -wizard"},
                                           SwitchCase{7, 1, " -opt"}, SwitchCase{-1, 0, ""}),
                         [](const auto& info) { return fwtest::CaseName("type " + std::to_string(info.param.exportType) + " optimise " + std::to_string(info.param.optimise)); });

TEST_F(SendTest, SelectionIsExportedAloneAndTheDocumentStaysAsItWas) {
  InstallPellinor();
  Settings(kPellinorBit, 1, 1);
  host::Document& doc = Drawing({2});
  const host::emf::Colour blue = doc.art[2]->path.fill;
  char expectedFill[8];
  std::snprintf(expectedFill, sizeof expectedFill, "#%02X%02X%02X", blue.r, blue.g, blue.b);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(Send(), 0);
  nlohmann::json receipt = Receipt();
  ASSERT_TRUE(receipt["emf"]["exists"].get<bool>()) << receipt.dump();
  EXPECT_EQ(receipt["emf"]["paths"], 1);
  EXPECT_EQ(receipt["emf"]["fills"], nlohmann::json::array({expectedFill}));
  // The temporary document is gone; the drawing is current and unchanged.
  EXPECT_EQ(host.Get<host::Documents>().list().size(), 1u);
  EXPECT_EQ(host.Get<host::Documents>().current(), &doc);
  EXPECT_EQ(doc.art.size(), 3u);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, WithNothingSelectedTheWholeDocumentIsExported) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 0);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(Send(), 0);
  nlohmann::json receipt = Receipt();
  EXPECT_EQ(receipt["emf"]["paths"], 3) << receipt.dump();
  EXPECT_EQ(Plays("adobe_newDocument").size(), 0u);
  EXPECT_EQ(host.Get<host::Documents>().list().size(), 1u);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, NotInstalledEndsWithParmAndTouchesNoFile) {
  // No application at all: start-up settles the target to 0.
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  Drawing({0});
  EXPECT_EQ(Send(), sdk::kParmErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, kNotInstalled);
  EXPECT_FALSE(fs::exists(Target()));
  EXPECT_EQ(CountCalls("AI File Format Suite:CountFileFormats"), 0u);
  ExpectCleanAfterSend();
}

struct RegistryCase {
  const char* what;
  std::string value;
  bool terminator;
};

class SendRegistryTest : public SendTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(SendRegistryTest, AFolderThatCannotServeCountsAsNotInstalled) {
  const RegistryCase& c = GetParam();
  // Installed at start-up (so the target is 4), then the value goes bad.
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_TRUE(registry.SetString(kPellinorKey, "AppPath", c.value, c.terminator));
  Drawing({0});
  EXPECT_EQ(Send(), sdk::kParmErr) << c.what;
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, kNotInstalled) << c.what;
  EXPECT_FALSE(fs::exists(Target()));
  ExpectCleanAfterSend();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendRegistryTest,
    ::testing::Values(RegistryCase{"empty", "", true}, RegistryCase{"needs 257 bytes", std::string(256, 'x'), true},
                      RegistryCase{"fills 256 bytes unterminated", std::string(256, 'x'), false}),
    [](const auto& info) { return fwtest::CaseName(info.param.what); });

// A folder that reads whole but leaves the hand-over path or the command line
// no room is refused, never cut short, and the alert says why. `limit` 0: the
// folder fits and the send goes on.
struct LengthCase {
  const char* what;
  std::size_t length;
  int exportType;
  int optimise;
  int limit;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.what; }

class SendLengthTest : public SendTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SendLengthTest, AFolderTooLongForTheHandOverIsRefusedWithItsLengthAndTheLimit) {
  const LengthCase& c = GetParam();
  InstallPellinor();
  Settings(kPellinorBit, c.exportType, c.optimise);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // A real folder of exactly that length, without the program.
  std::string base = ModuleForm(appFolder.string()) + "\\";
  ASSERT_LT(base.size(), c.length);
  std::string folder = base + std::string(c.length - base.size(), 'd');
  fs::path native = appFolder / std::string(c.length - base.size(), 'd');
  if (c.limit == 0) fs::create_directories(native / "Images");
  ASSERT_TRUE(registry.SetString(kPellinorKey, "AppPath", folder));
  Drawing({});
  sdk::Err answer = Send();
  if (c.limit == 0) {
    // Not refused: the export is written and only the start fails.
    EXPECT_EQ(answer, 2) << c.what << ": " << Describe(host);
    EXPECT_TRUE(fs::exists(native / "Images" / "ai_export.emf")) << c.what;
  } else {
    EXPECT_EQ(answer, sdk::kParmErr) << c.what;
    ASSERT_GE(host.alerts().size(), 1u);
    EXPECT_EQ(host.alerts()[0].text, "The embroidery application's folder path is too long for the hand-over file: " +
                                         std::to_string(c.length) + " characters, at most " +
                                         std::to_string(c.limit) + " allowed!")
        << c.what;
    EXPECT_EQ(CountCalls("AI File Format Suite:CountFileFormats"), 0u) << c.what;
  }
  ExpectCleanAfterSend();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SendLengthTest,
    ::testing::Values(LengthCase{"hand-over path at 255", 234, 0, 0, 0},
                      LengthCase{"hand-over path at 256", 235, 0, 0, 234},
                      LengthCase{"longest value the registry read takes", 255, 0, 0, 234},
                      // Twice the folder, the program, the file name, four quotes, a
                      // blank and " -opt -wizard": 511 characters at 229.
                      LengthCase{"command line at 511", 229, 2, 1, 0},
                      LengthCase{"command line at 513", 230, 2, 1, 229}),
    [](const auto& info) { return fwtest::CaseName(info.param.what); });

TEST_F(SendTest, MissingKeyCountsAsNotInstalled) {
  Settings(kPellinorBit, 0, 1);  // a target whose key is missing: corrected to 0 at start-up
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(Send(), sdk::kParmErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, kNotInstalled);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, FirstEmfFormatInHostOrderIsUsedWhateverItsCase) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  host.Get<host::FileFormats>().formats() = {
      {"EMF plus", "emfx"}, {"Windows Metafile", "EmF"}, {"Second EMF", "emf"}};
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(Send(), 0) << Describe(host);
  auto exports = Plays("adobe_exportDocument");
  ASSERT_EQ(exports.size(), 1u);
  EXPECT_EQ(exports[0]->args.dump().find("Windows Metafile") != std::string::npos, true) << exports[0]->args.dump();
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, NoEmfFormatIsAFailureNotASilentSuccess) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  host.Get<host::FileFormats>().formats() = {{"EMF plus", "emfx"}, {"PDF", "pdf"}};
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(Send(), sdk::kCantErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Export to Embroidery failed with error: 1128353364 ('CANT'): The command could not be finished. Try again; if it fails again, restart the host.");
  EXPECT_FALSE(fs::exists(Target()));
  ExpectCleanAfterSend();
}

struct FormatFault {
  const char* op;
  bool refusedRelease;  // the host kept the suite it would not take back
};

class SendFormatFaultTest : public SendTest, public ::testing::WithParamInterface<FormatFault> {};

TEST_P(SendFormatFaultTest, FailedFormatRequestShowsTheTailWithTheHostCode) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // The send's own first request of that operation.
  host.faults().FailNth(GetParam().op, CountCalls(GetParam().op) + 1, 77);
  EXPECT_EQ(Send(), 77);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, " returned with error: 77: The command could not be finished. Try again; if it fails again, restart the host.");
  EXPECT_EQ(Plays("adobe_exportDocument").size(), 0u);
  host.faults().Clear();
  if (GetParam().refusedRelease) {
    auto held = host.ledger().Live(host::ObjectKind::Suite);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].detail, "AI File Format Suite 10");
    return;
  }
  ExpectCleanAfterSend();
}

INSTANTIATE_TEST_SUITE_P(Table, SendFormatFaultTest,
                         ::testing::Values(FormatFault{"CountFileFormats", false},
                                           FormatFault{"GetFileFormatName", false},
                                           FormatFault{"SP Basic Suite:ReleaseSuite", true}),
                         [](const auto& info) { return fwtest::CaseName(info.param.op); });

TEST_F(SendTest, AcquiringTheFormatSuiteFailsWithTheHostCode) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.Withhold("AI File Format Suite", 10);
  EXPECT_EQ(Send(), sdk::kSuiteNotFoundErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, " returned with error: 1394689636 ('S!Fd'): The host lacks a service the plug-in needs. Use a supported version of the host.");
  ExpectCleanAfterSend();
}

TEST_F(SendTest, ReadOnlyHandOverFileIsMadeWritableAndStaysSo) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  std::ofstream(Target()) << "old";
  fs::permissions(Target(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
#if defined(_WIN32)
  SetFileAttributesA(Target().string().c_str(), FILE_ATTRIBUTE_READONLY);
#endif
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(Send(), 0);
  EXPECT_NE(fs::status(Target()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Receipt()["emf"]["paths"], 3);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, NoDocumentHandsOverAnEarlierFileOrFailsWithTheSystemCode) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  // Nothing open and no earlier file: the file check fails with "not found",
  // and the alert says what is missing, as the one report of it.
  EXPECT_EQ(Send(), sdk::kParmErr);
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text,
            "Export to Embroidery failed with error: 2: No document is open, and no earlier export is there to send. "
            "Open a document first.");
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty()) << "one failure, one dialog";
  EXPECT_EQ(Plays("adobe_exportDocument").size(), 0u);

  // An earlier file is handed over again.
  host.alerts().clear();
  std::ofstream(Target()) << "earlier";
  ASSERT_EQ(Send(), 0);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(Receipt()["commandLine"], ExpectedCommandLine(" -opt"));
  ExpectCleanAfterSend();
}

TEST_F(SendTest, MissingExecutableShowsTheCommandLineAndTheSystemCode) {
  ASSERT_TRUE(registry.SetString(kPellinorKey, "AppPath", ModuleForm(appFolder.string())));  // no program there
  Settings(kPellinorBit, 2, 1);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(Send(), 2);
  ASSERT_GE(host.alerts().size(), 1u);
  // The line in the one form the system shows paths in (on Linux "/" only).
  std::string shown = ExpectedCommandLine(" -opt -wizard");
  if (fs::path::preferred_separator == '/') std::replace(shown.begin(), shown.end(), '\\', '/');
  EXPECT_EQ(host.alerts()[0].text, shown +
                                       " returned with error: 2: The embroidery application's program file is "
                                       "missing. Reinstall the application.");
  EXPECT_TRUE(fs::exists(Target())) << "the export ran before the start failed";
  ExpectCleanAfterSend();
}

// The EMF writer's name is handed over whole or not at all: 255 characters
// and the terminator fill the module's buffer; 256 end the send before
// anything is exported, since a cut name would name another writer.
TEST_F(SendTest, AnEmfWriterNameFitsWithUpTo255Characters) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  auto& formats = host.Get<host::FileFormats>().formats();

  formats = {{std::string(256, 'W'), "emf", false}};
  EXPECT_EQ(Send(), sdk::kCantErr);
  EXPECT_TRUE(Plays("adobe_exportDocument").empty());
  EXPECT_FALSE(fs::exists(Target()));
  ASSERT_EQ(host.alerts().size(), 1u);

  const std::string name(255, 'W');
  formats = {{name, "emf", false}};
  ASSERT_EQ(Send(), 0);
  auto exports = Plays("adobe_exportDocument");
  ASSERT_EQ(exports.size(), 1u);
  bool named = false;
  for (const auto& entry : exports[0]->args["entries"]) named = named || (entry["key"] == "frmt" && entry["value"] == name);
  EXPECT_TRUE(named) << exports[0]->args.dump();
  EXPECT_EQ(Receipt()["commandLine"], ExpectedCommandLine(" -opt"));
  ExpectCleanAfterSend();
}

// A format whose extension the host will not tell is passed over, not the
// end of the search: the EMF writer after it is still found.
TEST_F(SendTest, ARefusedExtensionQuerySkipsThatFormatOnly) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.Get<host::FileFormats>().formats() = {{"DXF writer", "dxf", false}, {"EMF writer", "emf", false}};
  host.faults().FailNth("GetFileFormatExtension", 1, 5);
  ASSERT_EQ(Send(), 0);
  EXPECT_TRUE(host.alerts().empty());
  EXPECT_EQ(Plays("adobe_exportDocument").size(), 1u);
  EXPECT_EQ(Receipt()["commandLine"], ExpectedCommandLine(" -opt"));
  ExpectCleanAfterSend();
}

// An export that leaves the hand-over file read-only ends the send: the
// application could not take the file over, so nothing is started.
TEST_F(SendTest, AReadOnlyHandOverFileIsNotHandedOver) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.Get<host::ActionManager>().readOnlyExports = true;
  EXPECT_EQ(Send(), sdk::kParmErr);
  EXPECT_TRUE(fs::exists(Target()));
  ASSERT_EQ(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text.rfind("Export to Embroidery failed with error: ", 0), 0u) << host.alerts()[0].text;
  std::string error;
  nlohmann::json receipt;
  EXPECT_FALSE(host::WaitForReceipt(exe, 1500, &receipt, &error)) << "started " << receipt.dump();
  fs::permissions(Target(), fs::perms::owner_write, fs::perm_options::add);
  ExpectCleanAfterSend();
}

TEST_F(SendTest, FailedExportShowsCantAndReleasesEverything) {
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  host::Document& doc = Drawing({0});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.faults().FailNth("PlayActionEvent", 3, 5);  // copy, new document, paste
  EXPECT_EQ(Send(), sdk::kCantErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text, "Export to Embroidery failed with error: 1128353364 ('CANT'): The command could not be finished. Try again; if it fails again, restart the host.");
  host.faults().Clear();
  // The temporary document went too: the user is back in the drawing.
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Document), 0u);
  ASSERT_EQ(host.Get<host::Documents>().list().size(), 1u);
  EXPECT_EQ(host.Get<host::Documents>().current(), &doc);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::ParamBlock), 0u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::UnicodeString), 0u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::FilePath), 0u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::ArtSet), 0u);
}

// A refused question about the document or its selection is no answer: the
// send ends with the refusal's code, the file of an earlier send is not handed
// over again, and nothing is exported or started.
struct RefusalCase {
  const char* what;
  const char* op;
  std::size_t nthInSend;
  sdk::Err answer;  // what the send answers when the host refuses with 91
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class SendRefusalTest : public SendTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SendRefusalTest, ARefusedQueryEndsTheSendWithItsCodeAndStartsNothing) {
  const RefusalCase& c = GetParam();
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  Drawing({1});
  std::ofstream(Target(), std::ios::binary) << "earlier";
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  host.faults().FailNth(c.op, CountCalls(c.op) + c.nthInSend, 91);
  EXPECT_EQ(Send(), c.answer) << c.what;
  host.faults().Clear();
  ASSERT_GE(host.alerts().size(), 1u) << c.what;
  // The code, then its advice.
  const std::string shown = "Export to Embroidery failed with error: " + std::to_string(c.answer);
  EXPECT_EQ(host.alerts()[0].text.rfind(shown, 0), 0u) << c.what << ": " << host.alerts()[0].text;
  EXPECT_NE(host.alerts()[0].text.find(": ", shown.size()), std::string::npos) << c.what << ": no advice";
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty()) << c.what << ": told once, in the alert";
  EXPECT_TRUE(Plays("adobe_exportDocument").empty()) << c.what;
  std::ifstream in(Target(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier") << c.what;
  nlohmann::json receipt;
  std::string error;
  EXPECT_FALSE(host::WaitForReceipt(exe, 1500, &receipt, &error)) << c.what << ": started " << receipt.dump();
  ExpectCleanAfterSend();
}

INSTANTIATE_TEST_SUITE_P(Table, SendRefusalTest,
                         ::testing::Values(RefusalCase{"current document", "GetDocument", 1, 91},
                                           RefusalCase{"document of the selection test", "GetDocument", 2, 91},
                                           // The art set's refusals are 'CANT' by its contract.
                                           RefusalCase{"selected art", "SelectedArtSet", 1, sdk::kCantErr}));

// A quote in the folder would close the program's name early: with
// `F\q" "F\evil` the line's first quoted part is F\q, another program, which
// gets the export as its third argument. Where the file system allows it, that
// program and the folders for the export are really there.
TEST_F(SendTest, AFolderWithADoubleQuoteIsRefusedBeforeAnythingRuns) {
  std::string error;
  std::string decoy = host::InstallStandinApp(sandbox.string(), "q", &error);
  ASSERT_FALSE(decoy.empty()) << error;
  const std::string base = ModuleForm(sandbox.string());
  const std::string folder = base + "\\q\" \"" + base + "\\evil";
  std::error_code ec;
  fs::create_directories(sandbox / "q\" \"" / sandbox.relative_path() / "evil" / "Images", ec);  // not on Windows
  InstallPellinor();
  Settings(kPellinorBit, 0, 1);
  ASSERT_TRUE(registry.SetString(kPellinorKey, "AppPath", folder));
  Drawing({});
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  EXPECT_EQ(Send(), sdk::kParmErr);
  ASSERT_GE(host.alerts().size(), 1u);
  EXPECT_EQ(host.alerts()[0].text,
            "The embroidery application's folder path contains a double quote (\"), which its command line cannot carry!");
  EXPECT_EQ(CountCalls("AI File Format Suite:CountFileFormats"), 0u);
  EXPECT_TRUE(Plays("adobe_exportDocument").empty());
  nlohmann::json receipt;
  EXPECT_FALSE(host::WaitForReceipt(decoy, 1500, &receipt, &error)) << "started " << receipt.dump();
  ExpectCleanAfterSend();
}

}  // namespace
}  // namespace fwtest
