// Process start: the child program reports the arguments it received.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "plugin/platform/platform.h"
#include "tests/unit/platform_fixture.h"

namespace {

namespace platform = fenwarp::platform;

class PlatformProcess : public fwtest::PlatformTest {
 protected:
  // The child copied to a folder and a name with blanks in them.
  std::string InstallChild() {
    std::filesystem::path child = FENWARP_PLATFORM_CHILD;
    std::string program = Win("fen warp child\\child prog" + child.extension().string());
    std::filesystem::create_directories(Local(program).parent_path());
    std::filesystem::copy_file(child, Local(program));
    return program;
  }

  // Lines the child wrote, waiting for it to finish.
  std::vector<std::string> ArgumentsOf(const std::string& program) {
    std::string report = program + ".args";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(Local(report)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<std::string> lines;
    std::string text = ReadFile(report), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    return lines;
  }
};

TEST_F(PlatformProcess, QuotedProgramWithBlanksGetsExactlyItsArguments) {
  std::string program = InstallChild();
  std::string line = "\"" + program + "\" \"" + Win("Images\\ai_export.emf") +
                     "\" -opt -direct \"a  b\" plain \"say \\\"hi\\\"\" \"trail\\\\\" C:\\x\\y.emf a\\\\\\\"b $HOME;x %PATH%";
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  ASSERT_TRUE(platform::StartProcess(buffer.data())) << "error " << platform::LastError();
  std::vector<std::string> expected = {Win("Images\\ai_export.emf"), "-opt", "-direct", "a  b", "plain",
                                       "say \"hi\"", "trail\\", "C:\\x\\y.emf", "a\\\"b",
                                       "$HOME;x", "%PATH%"};  // no shell sees the line
  EXPECT_EQ(ArgumentsOf(program), expected);
}

TEST_F(PlatformProcess, MissingProgramOrFolderGiveTheirWindowsCodes) {
  struct Case {
    std::string program;
    std::uint32_t error;
  } cases[] = {
      {Win("App.exe"), 2},
      {Win("no such folder\\App.exe"), 3},
      {Win("Images"), 5},
  };
  std::filesystem::create_directories(Local(Win("Images")));
  for (const auto& c : cases) {
    std::string line = "\"" + c.program + "\" \"" + Win("Images\\ai_export.emf") + "\" -opt";
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    EXPECT_FALSE(platform::StartProcess(buffer.data())) << c.program;
#ifdef _WIN32
    // Wine looks the program up as a file and answers 2 for a missing folder
    // too, where Windows answers 3.
    if (c.error == 3 && platform::LastError() == 2) continue;
#endif
    EXPECT_EQ(platform::LastError(), c.error) << c.program;
  }
}

}  // namespace
