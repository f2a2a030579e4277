// Files that only a POSIX file system has: a settings file that is a FIFO,
// a socket or a device is no settings file. Windows has no such files, so
// the substitute treats them as a file it may not read: reads give the
// default, writes are refused, and nothing waits on them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

#include "plugin/platform/platform.h"
#include "tests/unit/platform_fixture.h"

namespace {

namespace platform = fenwarp::platform;

class SpecialFile : public fwtest::PlatformTest {};

// Runs `call` on a thread; if it has not answered within a few seconds the
// FIFO gets a reader and a writer, which lets a blocked open go on, so the
// test fails instead of hanging.
template <typename Call>
bool AnswersPromptly(const std::string& fifo, Call call) {
  auto answer = std::async(std::launch::async, call);
  if (answer.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) close(writer);
  answer.wait();
  if (reader >= 0) close(reader);
  return false;
}

TEST_F(SpecialFile, FifoReadsAsUnreadableAndIsNotWritten) {
  std::string file = Win("FenwarpSettings.ini");
  std::string local = Local(file).string();
  ASSERT_EQ(mkfifo(local.c_str(), 0644), 0);

  char buffer[16] = "untouched";
  std::uint32_t n = 99;
  EXPECT_TRUE(AnswersPromptly(local, [&] {
    n = platform::ReadProfileString("General", "EmbAppType", "dflt", buffer, sizeof buffer, file.c_str());
  })) << "reading a FIFO must not wait for a writer";
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buffer, "dflt");

  bool written = true;
  EXPECT_TRUE(AnswersPromptly(local, [&] {
    written = platform::WriteProfileString("General", "EmbAppType", "2", file.c_str());
  })) << "writing a FIFO must not wait for a reader";
  EXPECT_FALSE(written);
  EXPECT_EQ(platform::LastError(), 5u);
  struct stat st {};
  ASSERT_EQ(stat(local.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
}

TEST_F(SpecialFile, DeviceReadsAsUnreadable) {
  char buffer[16];
  EXPECT_EQ(platform::ReadProfileString("General", "Key", "d", buffer, sizeof buffer, "/dev/zero"), 1u);
  EXPECT_STREQ(buffer, "d");
  EXPECT_FALSE(platform::WriteProfileString("General", "Key", "1", "/dev/null"));
  EXPECT_EQ(platform::LastError(), 5u);
}

}  // namespace
