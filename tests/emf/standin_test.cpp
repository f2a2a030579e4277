// The stand-in embroidery application, installed under the real executable
// names, started with a command line the way the module starts it.
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include "emf_fixture.h"
#include "host/embroidery_apps.h"
#include "host/standin.h"

namespace fwtest {
namespace {

// Installs a program under names taken from host::kEmbroideryApps, starts it with a command line
// and compares the JSON receipt it leaves with that line and the EMF file named in it. The path
// Install returns serves twice, quoted at the front of the line and to find the receipt, so
// installing comes before running. The splitting of a line into arguments is tested apart, with no
// program started.
const char* Program(int row) { return host::kEmbroideryApps[row].program; }

class StandinAppTest : public SandboxTest {
 protected:
  std::string Install(const std::string& folder, const std::string& exeName) {
    std::string error;
    std::string exe = host::InstallStandinApp(In(folder), exeName, &error);
    EXPECT_FALSE(exe.empty()) << error;
    return exe;
  }
  // Reads the receipt whatever the exit code was, so a start that ends with 2 must leave one as
  // well. The checks are EXPECT because ASSERT needs a function returning void; after a failed
  // read the caller still gets the receipt object.
  nlohmann::json Run(const std::string& exe, const std::string& line, int expectedExit) {
    std::string error;
    EXPECT_EQ(host::RunCommandLine(line, &error), expectedExit) << line << ": " << error;
    nlohmann::json receipt;
    EXPECT_TRUE(host::ReadReceipt(exe, &receipt, &error)) << error;
    return receipt;
  }
};

TEST(RunCommandLine, ALineThatNamesNoProgramIsRefused) {
  for (const char* line : {"", "   "}) {
    std::string error;
    EXPECT_EQ(host::RunCommandLine(line, &error), -1) << '"' << line << '"';
    EXPECT_NE(error.find("cannot start"), std::string::npos) << error;
  }
}

TEST_F(StandinAppTest, ReceiptHoldsTheCommandLineSwitchesAndWhatTheFileHolds) {
  std::string exe = Install("Emb Apps", Program(0));
  std::string emf = In("Emb Apps/Images/ai_export.emf");
  std::filesystem::create_directories(In("Emb Apps/Images"));
  std::string error;
  ASSERT_TRUE(host::emf::Write(emf, ThreeShapes(), &error)) << error;

  std::string line = "\"" + exe + "\" \"" + emf + "\" -opt -wizard";
  nlohmann::json r = Run(exe, line, 0);
  EXPECT_EQ(r["commandLine"], line);
  // The program's own name is left out here, while a switch appears both among the arguments and
  // in the list of switches.
  EXPECT_EQ(r["arguments"], (nlohmann::json{emf, "-opt", "-wizard"}));
  EXPECT_EQ(r["switches"], (nlohmann::json{"-opt", "-wizard"}));
  EXPECT_EQ(r["file"], emf);
  EXPECT_EQ(r["emf"]["exists"], true);
  EXPECT_EQ(r["emf"]["size"], std::filesystem::file_size(emf));
  EXPECT_EQ(r["emf"]["paths"], 3);
  EXPECT_EQ(r["emf"]["fills"], (nlohmann::json{"#FF0000", "#00FF00", "#0000FF"}));
  EXPECT_TRUE(std::filesystem::equivalent(r["program"].get<std::string>(), exe)) << r["program"];
}

// Both copies lie in one folder, so a receipt has to be tied to the program's name and not to the
// folder. Neither EMF is ever written, and the exit code is still 0.
TEST_F(StandinAppTest, CopiesUnderDifferentNamesKeepTheirOwnReceipts) {
  std::string one = Install("Apps", Program(0));
  std::string other = Install("Apps", Program(3));
  Run(one, "\"" + one + "\" \"" + In("first.emf") + "\" -direct", 0);
  Run(other, "\"" + other + "\" \"" + In("second.emf") + "\"", 0);

  nlohmann::json first, second;
  std::string error;
  ASSERT_TRUE(host::ReadReceipt(one, &first, &error)) << error;
  ASSERT_TRUE(host::ReadReceipt(other, &second, &error)) << error;
  EXPECT_EQ(first["file"], In("first.emf"));
  EXPECT_EQ(first["switches"], nlohmann::json{"-direct"});
  EXPECT_EQ(second["file"], In("second.emf"));
  EXPECT_EQ(second["switches"], nlohmann::json::array());
}

// Only the start without a file argument ends with 2; an absent or damaged file or an unknown
// switch ends with 0 and shows in the receipt alone. The three runs share one copy, so ReadReceipt
// has to give the newest receipt.
TEST_F(StandinAppTest, ReceiptSaysWhatWasWrongWithTheFile) {
  std::string exe = Install("App", Program(2));
  std::ofstream(In("garbage.emf"), std::ios::binary) << "this is no metafile, only some text of no use";

  nlohmann::json none = Run(exe, "\"" + exe + "\"", 2);
  EXPECT_EQ(none["file"], nullptr);
  EXPECT_EQ(none["error"], "no file argument");

  nlohmann::json missing = Run(exe, "\"" + exe + "\" \"" + In("absent.emf") + "\" -opt", 0);
  EXPECT_EQ(missing["emf"]["exists"], false);
  EXPECT_FALSE(missing["emf"].contains("paths"));

  nlohmann::json garbage = Run(exe, "\"" + exe + "\" \"" + In("garbage.emf") + "\" -bogus", 0);
  EXPECT_EQ(garbage["emf"]["exists"], true);
  EXPECT_NE(garbage["emf"]["error"].get<std::string>().find("not a valid EMF file"), std::string::npos);
  EXPECT_EQ(garbage["unknownArguments"], nlohmann::json{"-bogus"});
}

// After the program name, backslashes are special only before a quote: in a\\\"b the first two
// give one backslash and the third makes the quote a plain character, while a\\b keeps both.
// Inside quotes a doubled quote gives one. A leading blank means an empty program name, so p comes
// second.
TEST(CommandLine, SplitsByTheWindowsRules) {
  const struct {
    const char* line;
    std::vector<std::string> argv;
  } cases[] = {
      {R"("C:\Emb Apps\App.exe" "C:\Emb Apps\Images\ai_export.emf" -opt -direct)",
       {R"(C:\Emb Apps\App.exe)", R"(C:\Emb Apps\Images\ai_export.emf)", "-opt", "-direct"}},
      {R"(C:\App.exe   a	b)", {R"(C:\App.exe)", "a", "b"}},
      {R"("C:\dir\" x a\\b a\\\"b "c d\\" "")", {R"(C:\dir\)", "x", R"(a\\b)", R"(a\"b)", R"(c d\)", ""}},
      {R"(p "say ""hi""" x"y z"w)", {"p", R"(say "hi")", "xy zw"}},
      // The program name: quotes anywhere in it group, backslashes are plain.
      {R"(C:\a"b c"\x.exe y)", {R"(C:\ab c\x.exe)", "y"}},
      {R"("C:\x.exe"tail y)", {R"(C:\x.exetail)", "y"}},
      {R"(C:\a\"b c" d)", {R"(C:\a\b c)", "d"}},
      {" p a", {"", "p", "a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(host::SplitCommandLine(c.line), c.argv) << c.line;
}

// A folder name in the system's code page (cp1252 'é', not UTF-8) reaches
// the receipt byte for byte, and two starts at once each leave their own.
TEST_F(StandinAppTest, EveryStartLeavesItsOwnReceiptWithTheExactBytes) {
  std::string exe = Install("Apps", Program(0));
  const std::string line = "\"" + exe + "\" \"C:\\Caf\xE9 Apps\\Images\\ai_export.emf\" -opt";
  std::thread first([&] { host::RunCommandLine(line, nullptr); });
  std::thread second([&] { host::RunCommandLine(line + " -direct", nullptr); });
  first.join();
  second.join();

  std::vector<nlohmann::json> receipts;
  std::string error;
  ASSERT_TRUE(host::ReadReceipts(exe, &receipts, &error)) << error;
  ASSERT_EQ(receipts.size(), 2u);
  // The starts may finish in either order, hence a set; the size is checked before it because a
  // set would hide a duplicate.
  std::set<std::string> lines;
  for (const nlohmann::json& r : receipts) lines.insert(host::ReceiptCommandLine(r));
  EXPECT_EQ(lines, (std::set<std::string>{line, line + " -direct"}));

  // Installing the copy again starts from no receipt.
  Install("Apps", Program(0));
  // The vector still holds the two earlier receipts, so ReadReceipts has to empty it, and to
  // succeed when there are none.
  ASSERT_TRUE(host::ReadReceipts(exe, &receipts, &error)) << error;
  EXPECT_TRUE(receipts.empty());
}

}  // namespace
}  // namespace fwtest
