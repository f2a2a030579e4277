// Profile files: one table of reads with the same expectations on both builds
// (on win32 they are the Windows profile functions themselves), then writes.
#include <cctype>
#include <cstring>
#include <random>
#include <string>

#include "plugin/platform/platform.h"
#include "tests/unit/platform_fixture.h"

namespace {

namespace platform = fenwarp::platform;
using fwtest::PlatformTest;

// One row of the read table: ProfileRead writes the file bytes as they stand, asks for one key and
// compares both the text and the returned count.
struct ReadCase {
  const char* name;
  std::string file;  // bytes of the file; "<missing>" for no file at all
  const char* section;
  const char* key;
  const char* fallback;
  // The size offered to the read, terminator included: 5 leaves room for four characters, so
  // 123456789 comes back as 1234. It must stay below the 32 bytes of the test's buffer.
  std::uint32_t size;
  // Its length is also the count the read must return, so the terminator is not counted.
  std::string expected;
};

// An empty string could not mark a missing file, because it already stands for a file of no bytes.
// This has to be defined above kReads, whose rows copy it during initialisation.
const std::string kMissing = "<missing>";

// A literal's bytes, NULs included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N includes the literal's closing NUL, which N - 1 drops. Building the string from the pointer
  // alone would stop at the first NUL inside.
  return std::string(text, N - 1);
}

// Text as a UTF-16 little-endian file with its byte-order mark.
std::string Utf16(const std::u16string& text) {
  std::string out = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first, so '[' becomes 5B 00. A character beyond U+FFFF already arrives as two
    // char16_t units, and each is written in turn.
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

// The quoted rows show that a cut is not simply size - 1 characters. "abcdefgh" is ten characters
// with its quotes: size 10 gives all eight letters, but size 9 gives seven, one fewer than would
// fit. The twelve letters in single quotes fill size 10 completely with nine. Row names become
// test names, so they must stay different after everything but letters and digits has turned into
// an underscore.
const ReadCase kReads[] = {
    {"plain", "[General]\r\nEmbAppType=2\r\n", "General", "EmbAppType", "d", 10, "2"},
    {"names ignore case", "[general]\r\nembapptype=4\r\n", "GENERAL", "EMBAPPTYPE", "d", 10, "4"},
    {"blanks and tabs around name, = and value", "[General]\r\n \tEmbAppType \t= \t 8 \t\r\n", "General",
     "EmbAppType", "d", 10, "8"},
    {"blanks inside a value stay", "[General]\r\nKey=a  b\r\n", "General", "Key", "d", 10, "a  b"},
    {"double quotes removed", "[General]\r\nKey=\"a b\"\r\n", "General", "Key", "d", 10, "a b"},
    {"single quotes removed", "[General]\r\nKey='x'\r\n", "General", "Key", "d", 10, "x"},
    {"empty quotes", "[General]\r\nKey=\"\"\r\n", "General", "Key", "d", 10, ""},
    {"mismatched quotes stay", "[General]\r\nKey=\"x'\r\n", "General", "Key", "d", 10, "\"x'"},
    {"lone opening quote stays", "[General]\r\nKey=\"x\r\n", "General", "Key", "d", 10, "\"x"},
    {"inner quotes stay", "[General]\r\nKey=a\"b\"\r\n", "General", "Key", "d", 10, "a\"b\""},
    {"semicolon at line end is value", "[General]\r\nKey=1 ; on\r\n", "General", "Key", "d", 10, "1 ; on"},
    {"first duplicate wins", "[General]\r\nKey=1\r\nKey=2\r\n", "General", "Key", "d", 10, "1"},
    {"no newline at end", "[General]\r\nKey=5", "General", "Key", "d", 10, "5"},
    {"LF line ends", "[General]\nKey=3\nOther=4\n", "General", "Other", "d", 10, "4"},
    {"comment line is no key", "[General]\r\n;Key=1\r\nKey=2\r\n", "General", "Key", "d", 10, "2"},
    {"commented-out key reads as missing", "[General]\r\n; Key=1\r\n", "General", "Key", "d", 10, "d"},
    {"second section", "[Other]\r\nKey=1\r\n[General]\r\nKey=2\r\n", "General", "Key", "d", 10, "2"},
    {"key of another section", "[Other]\r\nKey=1\r\n[General]\r\nX=2\r\n", "General", "Key", "d", 10, "d"},
    {"key before any section", "Key=9\r\n[General]\r\nX=1\r\n", "General", "Key", "d", 10, "d"},
    {"key without = reads default", "[General]\r\nKey\r\n", "General", "Key", "d", 10, "d"},
    {"empty value", "[General]\r\nKey=\r\n", "General", "Key", "d", 10, ""},
    {"missing section", "[Other]\r\nKey=1\r\n", "General", "Key", "dflt", 10, "dflt"},
    {"missing key", "[General]\r\nX=1\r\n", "General", "Key", "dflt", 10, "dflt"},
    {"missing file", kMissing, "General", "Key", "dflt", 10, "dflt"},
    {"empty file", "", "General", "Key", "dflt", 10, "dflt"},
    {"null default", "[General]\r\n", "General", "Key", nullptr, 10, ""},
    {"trailing blanks of default dropped", "[General]\r\n", "General", "Key", "ab  ", 10, "ab"},
    {"cut to size - 1", "[General]\r\nKey=123456789\r\n", "General", "Key", "d", 5, "1234"},
    {"exactly fits", "[General]\r\nKey=123456789\r\n", "General", "Key", "d", 10, "123456789"},
    {"default cut too", kMissing, "General", "Key", "abcdefgh", 4, "abc"},
    {"size 1 gives empty", "[General]\r\nKey=1\r\n", "General", "Key", "d", 1, ""},
    {"only the first section of a name counts", "[General]\r\nA=1\r\n[Other]\r\n[General]\r\nB=2\r\n",
     "General", "B", "d", 10, "d"},
    {"CR line ends", "[General]\rKey=7\rX=1\r", "General", "X", "d", 10, "1"},
    {"lone CR among LF lines ends a line", "[General]\nA=1\rKey=2\n", "General", "Key", "d", 10, "2"},
    {"value before a lone CR stops there", "[General]\nA=1\rKey=2\n", "General", "A", "d", 10, "1"},
    {"lone CR among CRLF lines", "[General]\r\nA=1\r\rKey=2\r\n", "General", "Key", "d", 10, "2"},
    {"quoted value whose closing quote is cut off", "[General]\r\nKey=\"abcdefgh\"\r\n", "General", "Key", "d", 9,
     "abcdefg"},
    {"quoted value just fitting", "[General]\r\nKey=\"abcdefgh\"\r\n", "General", "Key", "d", 10, "abcdefgh"},
    {"quoted value far longer than the buffer", "[General]\r\nKey='abcdefghijkl'\r\n", "General", "Key", "d", 10,
     "abcdefghi"},
    {"quoted default cut like a value", kMissing, "General", "Key", "\"abc\"", 4, "ab"},
    {"blanks inside brackets", "[ General ]\r\nKey=7\r\n", "General", "Key", "d", 10, "7"},
    {"last bracket ends the name", "[Gen]eral]\r\nKey=7\r\n", "Gen]eral", "Key", "d", 10, "7"},
    {"unclosed bracket is no section", "[General\r\nKey=7\r\n", "General", "Key", "d", 10, "d"},
    {"quoted default loses its quotes", kMissing, "General", "Key", "\"q\"", 10, "q"},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBF[General]\r\nKey=6\r\n", "General", "Key", "d", 10, "6"},
    {"UTF-16 file", Utf16(u"[General]\r\nKey=7\r\n"), "General", "Key", "d", 10, "7"},
};

// Joins the row parameter to the scratch-folder fixture. WithParamInterface is used because
// PlatformTest already brings in the ::testing::Test base, which TestWithParam would add a second
// time.
class ProfileRead : public PlatformTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, AnswersLikeWindows) {
  const ReadCase& c = GetParam();
  std::string file = Win("settings.ini");
  // Only the missing-file rows skip this; the empty-file row still creates a file, of zero bytes.
  if (c.file != kMissing) WriteFile(file, c.file);
  char buffer[32];
  // The filler makes stray writes visible: a byte after the terminator that is no longer 'x' was
  // written by the read.
  std::memset(buffer, 'x', sizeof buffer);
  std::uint32_t count = platform::ReadProfileString(c.section, c.key, c.fallback, buffer, c.size, file.c_str());
  // The string ends at the first NUL, so together with the count on the next line this fixes where
  // the terminator stands.
  EXPECT_EQ(std::string(buffer), c.expected);
  EXPECT_EQ(count, c.expected.size());
  // Nothing after the terminator is touched, inside the offered size or past it.
  for (std::size_t i = count + 1; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 'x') << "byte " << i << " written";
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, ::testing::ValuesIn(kReads), [](const auto& info) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in these names, so "names ignore case"
  // becomes names_ignore_case. The cast is needed because isalnum is undefined for negative char
  // values.
  for (const char* p = info.param.name; *p != '\0'; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

using ProfileWrite = PlatformTest;

// The first write creates both the file and the section header; the later ones find the section
// and add their line at its end, so the order of the calls is the order of the lines.
TEST_F(ProfileWrite, NewFileIsGeneralSectionWithCrlfLines) {
  std::string file = Win("FenwarpSettings.ini");
  EXPECT_TRUE(platform::WriteProfileString("General", "EmbAppType", "0", file.c_str()));
  EXPECT_TRUE(platform::WriteProfileString("General", "ExportType", "0", file.c_str()));
  EXPECT_TRUE(platform::WriteProfileString("General", "OptimiseCurves", "1", file.c_str()));
  EXPECT_EQ(ReadFile(file), "[General]\r\nEmbAppType=0\r\nExportType=0\r\nOptimiseCurves=1\r\n");
}

// The key is found whatever its case, and the line keeps the spelling of the file: writing
// embapptype changes the value after EmbAppType and adds no second line.
TEST_F(ProfileWrite, ChangedValueReplacedInItsLineAndNewKeyEndsItsSection) {
  std::string file = Win("FenwarpSettings.ini");
  WriteFile(file, "[General]\r\nEmbAppType=1\r\nExportType=2\r\n");
  EXPECT_TRUE(platform::WriteProfileString("General", "embapptype", "4", file.c_str()));
  EXPECT_EQ(ReadFile(file), "[General]\r\nEmbAppType=4\r\nExportType=2\r\n");
  EXPECT_TRUE(platform::WriteProfileString("General", "OptimiseCurves", "0", file.c_str()));
  EXPECT_EQ(ReadFile(file), "[General]\r\nEmbAppType=4\r\nExportType=2\r\nOptimiseCurves=0\r\n");
}

// The file mixes LF, a lone CR and a last line with no line end. The three writes cover a key that
// exists, a new key in a section with another one after it, and a new section.
TEST_F(ProfileWrite, OtherLinesKeepTheirValues) {
  std::string file = Win("FenwarpSettings.ini");
  WriteFile(file,
            "; written by hand\n[Other]\nX = \"quoted\"\rW=5\n\n[General]\nEmbAppType=1\nExportType=2\n\n[Last]\nY=1");
  EXPECT_TRUE(platform::WriteProfileString("General", "EmbAppType", "8", file.c_str()));
  EXPECT_TRUE(platform::WriteProfileString("General", "OptimiseCurves", "0", file.c_str()));
  // Y=1 ends the file without a line end, so the new header has to start a line of its own;
  // otherwise it would become part of Y's value.
  EXPECT_TRUE(platform::WriteProfileString("New", "Z", "3", file.c_str()));

  // The fallback "missing" is none of the expected values, so a lost key cannot pass as a kept
  // one. Reading also strips quotes, which is why X is expected as plain quoted.
  auto read = [&](const char* section, const char* key) {
    char buffer[16];
    platform::ReadProfileString(section, key, "missing", buffer, sizeof buffer, file.c_str());
    return std::string(buffer);
  };
  EXPECT_EQ(read("General", "EmbAppType"), "8");
  EXPECT_EQ(read("General", "ExportType"), "2");
  EXPECT_EQ(read("General", "OptimiseCurves"), "0");
  EXPECT_EQ(read("Other", "X"), "quoted");
  EXPECT_EQ(read("Other", "W"), "5") << "a line after a lone CR stays a line";
  EXPECT_EQ(read("Last", "Y"), "1");
  EXPECT_EQ(read("New", "Z"), "3");
  // A new key stays inside its section; a new section comes last.
  std::string bytes = ReadFile(file);
  EXPECT_LT(bytes.find("OptimiseCurves=0"), bytes.find("[Last]"));
  // Reading by name cannot show where a section stands, so the positions in the bytes are
  // compared.
  EXPECT_GT(bytes.find("[New]"), bytes.find("Y=1"));
}

TEST_F(ProfileWrite, ReadOnlyFileIsRefused) {
  std::string file = Win("FenwarpSettings.ini");
  const std::string before = "[General]\r\nEmbAppType=1\r\n";
  WriteFile(file, before);
  MakeReadOnly(file);
#ifdef _WIN32
  // Wine lets root write a read-only file; then there is nothing to observe.
  if (std::ofstream(Local(file), std::ios::app)) GTEST_SKIP() << "this system lets the user write read-only files";
#endif
  EXPECT_FALSE(platform::WriteProfileString("General", "EmbAppType", "4", file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);
  // A refused write must leave the old bytes whole, not an emptied or half-written file.
  EXPECT_EQ(ReadFile(file), before);
}

// With a folder at the file's path, a read still answers, with the default, while a write fails
// with 5.
TEST_F(ProfileWrite, FolderInPlaceOfTheFileReadsDefaultAndRefusesWrites) {
  std::string file = Win("FenwarpSettings.ini");
  std::filesystem::create_directories(Local(file));
  char buffer[10];
  EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "0", buffer, sizeof buffer, file.c_str()), 1u);
  EXPECT_STREQ(buffer, "0");
  // A file that cannot be opened gives the default as it came, quotes and all.
  EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "'0'", buffer, sizeof buffer, file.c_str()), 3u);
  // This differs from a missing file in an existing folder, where the default loses its quotes, as
  // the kMissing rows of kReads show.
  EXPECT_STREQ(buffer, "'0'");
  EXPECT_FALSE(platform::WriteProfileString("General", "EmbAppType", "4", file.c_str()));
  EXPECT_EQ(platform::LastError(), 5u);
}

// The missing folder matters for all three calls: a write and a deletion, which is a write with a
// null value, fail with 3, and a read hands back the default untouched.
TEST_F(ProfileWrite, MissingFolderIsRefused) {
  std::string file = Win("no such folder\\FenwarpSettings.ini");
  EXPECT_FALSE(platform::WriteProfileString("General", "EmbAppType", "4", file.c_str()));
  EXPECT_EQ(platform::LastError(), 3u);
  // Even a deletion, which would find nothing to delete.
  EXPECT_FALSE(platform::WriteProfileString("General", "ExportType", nullptr, file.c_str()));
  EXPECT_EQ(platform::LastError(), 3u);
  char buffer[10];
  // The 3 here is the length of the default with both its quotes, not the error code of the same
  // number above.
  EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "\"0\"", buffer, sizeof buffer, file.c_str()), 3u);
  EXPECT_STREQ(buffer, "\"0\"");
  // A missing file in a folder that is there reads as an empty file.
  EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "\"0\"", buffer, sizeof buffer, Win("none.ini").c_str()), 1u);
  EXPECT_STREQ(buffer, "0");
}

// Only the blanks in front are dropped: " \t4 " is stored as "4 " with its trailing blank. A read
// would not show that blank, since it trims the value, so the bytes of the file are compared.
TEST_F(ProfileWrite, BlanksBeforeTheValueAreNotWritten) {
  std::string file = Win("FenwarpSettings.ini");
  EXPECT_TRUE(platform::WriteProfileString("General", "EmbAppType", " \t4 ", file.c_str()));
  EXPECT_EQ(ReadFile(file), "[General]\r\nEmbAppType=4 \r\n");
  // The old value is replaced as a whole, including the trailing blank left by the first write.
  EXPECT_TRUE(platform::WriteProfileString("General", "EmbAppType", "\t8", file.c_str()));
  EXPECT_EQ(ReadFile(file), "[General]\r\nEmbAppType=8\r\n");
}

// The Name line holds characters of one and of two UTF-16 units, so turning the file into narrow
// text and back could lose some of them. The comparison covers the byte-order mark too.
TEST_F(ProfileWrite, Utf16FileStaysUtf16) {
  std::string file = Win("FenwarpSettings.ini");
  WriteFile(file, Utf16(u"[General]\r\nKey=7\r\nName=\u00e9\u4e2d\U0001F600\r\n"));
  EXPECT_TRUE(platform::WriteProfileString("General", "Key", "9", file.c_str()));
  EXPECT_EQ(ReadFile(file), Utf16(u"[General]\r\nKey=9\r\nName=\u00e9\u4e2d\U0001F600\r\n"))
      << "other lines lose nothing";
  char buffer[10];
  platform::ReadProfileString("General", "Key", "d", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "9");
}

// Damaged files never crash and never hide the good lines they still hold.
using ProfileDamaged = PlatformTest;

// Each file holds a readable EmbAppType next to its damage. The read must find it, and a write
// must then succeed and read back.
TEST_F(ProfileDamaged, DamagedFilesStillReadTheirGoodLines) {
  std::string garbage;
  // The fixed seed gives the same garbage on every run, so a failure can be repeated.
  std::mt19937 random(7);
  while (garbage.size() < 70000) {
    char c = static_cast<char>(random() & 0xFF);
    // Without line ends, brackets and equals signs the garbage stays one line that is neither a
    // section nor a key, so the [General] in the tail is the first one in the file.
    if (std::strchr("\r\n[]=", c) == nullptr && c != '\0') garbage += c;
  }
  // The leading line end closes the damaged line; without it the section header would not start a
  // line of its own.
  const std::string tail = "\r\n[General]\r\nEmbAppType=2\r\n";
  // The first entry is a line of 2 MiB. The last needs Bytes to keep its NULs; there the value
  // must read as 2, without the junk behind the NUL.
  const std::string files[] = {
      std::string(2 << 20, 'x') + tail,                                          // one huge line
      garbage + tail,                                                            // binary garbage
      Bytes("[General]\r\nEmbAppType=2\0junk\r\nExport\0Type=1\r\n"),  // NUL bytes
  };
  // The files share one name, which works because WriteFile truncates what the round before left.
  for (const auto& bytes : files) {
    std::string file = Win("damaged.ini");
    WriteFile(file, bytes);
    char buffer[10];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "0", buffer, sizeof buffer, file.c_str()), 1u);
    EXPECT_STREQ(buffer, "2");
    EXPECT_TRUE(platform::WriteProfileString("General", "ExportType", "2", file.c_str()));
    platform::ReadProfileString("General", "ExportType", "0", buffer, sizeof buffer, file.c_str());
    EXPECT_STREQ(buffer, "2");
  }
}

// A settings file far bigger than any real one is still a settings file:
// Windows reads and writes it whatever its size.
TEST_F(ProfileDamaged, FileAbove64MiBReadsAndWrites) {
  // The keys are placed at both ends: EmbAppType before the padding and Last behind it, so reading
  // the two covers the start and the end of the file.
  std::string file = Win("big.ini");
  std::string bytes = "[General]\r\nEmbAppType=2\r\n[Padding]\r\n";
  // Each padding line has 1006 bytes, so the loop adds about 67,750 of them to get past 65 MiB.
  const std::string line = "Pad=" + std::string(1000, 'p') + "\r\n";
  while (bytes.size() <= (65u << 20)) bytes += line;
  bytes += "Last=9\r\n";
  WriteFile(file, bytes);
  // clear alone would keep the memory; shrink_to_fit asks for it back, so the test need not hold
  // its own copy while the functions work on the file.
  bytes.clear();
  bytes.shrink_to_fit();
  char buffer[10];
  EXPECT_EQ(platform::ReadProfileString("General", "EmbAppType", "0", buffer, sizeof buffer, file.c_str()), 1u);
  EXPECT_STREQ(buffer, "2");
  platform::ReadProfileString("Padding", "Last", "0", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "9") << "the end of the file is read too";
  // The new key belongs to the section at the front, so everything behind it has to move. Reading
  // Last afterwards shows that it survived.
  EXPECT_TRUE(platform::WriteProfileString("General", "ExportType", "1", file.c_str()));
  platform::ReadProfileString("General", "ExportType", "0", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "1");
  platform::ReadProfileString("Padding", "Last", "0", buffer, sizeof buffer, file.c_str());
  EXPECT_STREQ(buffer, "9") << "the write kept the rest of the file";
}

}  // namespace

namespace {

// Random files made of the characters that matter to the format: every read
// stays within its buffer and counts what it wrote, and a written value is
// what reads back.
TEST_F(ProfileDamaged, RandomFilesKeepTheRules) {
  // Both line-end characters appear twice to make short lines more likely, and the NUL and 0xFF
  // bring in bytes that text would not have.
  const char alphabet[] = "[]=;\"' \t\r\n\r\nGeneralKey\0\xff";
  std::mt19937 random(2024);
  std::string file = Win("random.ini");
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    // Lengths run from 0 to 119, so empty files can come up as well.
    std::size_t length = random() % 120;
    // sizeof less one is 24, which leaves out only the literal's closing NUL; strlen would stop at
    // the NUL inside and never pick 0xFF.
    for (std::size_t i = 0; i < length; ++i) bytes += alphabet[random() % (sizeof alphabet - 1)];
    WriteFile(file, bytes);
    char buffer[12];
    std::memset(buffer, 'x', sizeof buffer);
    // Offers 8 of the 12 bytes, so buffer[8] is the first byte the read must leave alone.
    std::uint32_t count = platform::ReadProfileString("General", "Key", "d", buffer, 8, file.c_str());
    // At most seven characters fit beside the terminator. The check stops the test on failure,
    // before strlen relies on that terminator.
    ASSERT_LT(count, 8u) << round;
    EXPECT_EQ(std::strlen(buffer), count) << round;
    EXPECT_EQ(buffer[8], 'x') << round;

    // Whatever the random bytes hold, even no section at all or a broken one, the write must leave
    // a file in which the key is found.
    ASSERT_TRUE(platform::WriteProfileString("General", "Key", "42", file.c_str())) << round;
    platform::ReadProfileString("General", "Key", "d", buffer, 8, file.c_str());
    // Prints the file's bytes, so a failing round can be turned into a case of its own.
    EXPECT_STREQ(buffer, "42") << "round " << round << " file " << ::testing::PrintToString(bytes);
  }
}

}  // namespace
