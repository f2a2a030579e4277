// The "Plug-in Error" report: code texts, the message list scan, and what the
// user sees in the dialog the host's dialog manager showed.
#include <gtest/gtest.h>

#include "host/adm/dialog_manager.h"
#include "host/adm/string_lists.h"
#include "plugin/dialogs/dialogs.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"
#include "support/case_name.h"

namespace fwtest {
namespace {

// Each test hands an error code to fenwarp::ReportError in a message built from the host's plug-in
// reference and basic suite, then reads back the dialog that the host's dialog manager recorded.
// SetList replaces string list 16060, which the report searches for its message, so it has to run
// before Report; a test that skips it gets the module's own list. The pointer from Report leads
// into the manager's own records, and the tests read it before they report again.
class ErrorReportTest : public InProcessTest {
 protected:
  // Reports `code`; the dialog the user saw, or null when none was shown.
  const host::ShownDialog* Report(sdk::Err code) {
    sdk::HostMessage message{};
    message.pluginRef = host.PluginRef();
    message.basicSuite = host.BasicSuite();
    // Several codes can be reported on one host, so the count before the call tells a new dialog
    // from one left by an earlier report.
    std::size_t before = dialogs().shown().size();
    fenwarp::ReportError(&message, code);
    if (dialogs().shown().size() == before) return nullptr;
    return &dialogs().shown().back();
  }
  host::DialogManager& dialogs() { return host.Get<host::DialogManager>(); }
  void SetList(std::vector<std::string> entries) { host.Get<host::StringLists>().Set(16060, std::move(entries)); }
};

struct CodeCase {
  sdk::Err code;
  const char* text;  // null: nothing is shown
};

class CodeTextTest : public ErrorReportTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeTextTest, ShowsTheCodeAsTheUserReadsIt) {
  const CodeCase& c = GetParam();
  const host::ShownDialog* shown = Report(c.code);
  if (c.text == nullptr) {
    EXPECT_EQ(shown, nullptr);
    // No Modal call at all means the report itself stayed silent; a Modal that was called and
    // failed would also leave no dialog.
    EXPECT_EQ(host.transcript().Of("Modal").size(), 0u);
    return;
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name, "Error Dialog");
  EXPECT_EQ(shown->templateId, 16051);
  EXPECT_EQ(shown->result, 1) << "OK closes it";
  EXPECT_EQ(shown->Item(3).text, c.text);
  EXPECT_NE(shown->Item(2).text, "") << "the module's own list has a message for every code";
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Dialog), 0u);
}

// The plain numbers sit on both sides of the 16-bit edges: 65536 is 0x00010000, the first value
// with a bit above the low half, and -65537 is 0xFFFEFFFF, the first negative whose upper half is
// not all ones. Two rows have no text, so their names carry the code instead, because gtest
// refuses duplicate names.
INSTANTIATE_TEST_SUITE_P(Table, CodeTextTest,
                         ::testing::Values(CodeCase{sdk::kParmErr, "PARM"}, CodeCase{5, "5"}, CodeCase{-108, "-108"},
                                           CodeCase{65535, "65535"}, CodeCase{-65536, "-65536"},
                                           CodeCase{sdk::kCantErr, "CANT"},
                                           // Not four printable characters: the number, not blanks.
                                           CodeCase{65536, "65536"}, CodeCase{-65537, "-65537"},
                                           CodeCase{sdk::kStopErr, nullptr}, CodeCase{0, nullptr}),
                         [](const auto& info) { return fwtest::CaseName(info.param.text ? info.param.text : "none for " + std::to_string(info.param.code)); });

TEST_F(ErrorReportTest, MessageListGivesTheMatchOrTheLastPair) {
  // Entries come in pairs, the code's text and then its message. Code 5 matches neither "-108" nor
  // "PARM", so it ends up with the last pair's message.
  SetList({"-108", "First message", "PARM", "Second message"});
  struct {
    sdk::Err code;
    const char* message;
  } cases[] = {{-108, "First message"}, {sdk::kParmErr, "Second message"}, {5, "Second message"},
               {sdk::kCantErr, "Second message"}};
  for (const auto& c : cases) {
    const host::ShownDialog* shown = Report(c.code);
    ASSERT_NE(shown, nullptr) << c.code;
    EXPECT_EQ(shown->Item(2).text, c.message) << c.code;
  }
}

TEST_F(ErrorReportTest, NumberEntriesAreCutToSixteenBits) {
  // 65535 is 0xFFFF, which is -1 when read as a signed 16-bit number, so the first pair answers
  // code -1.
  SetList({"65535", "Minus one", "12.9", "Twelve"});
  EXPECT_EQ(Report(-1)->Item(2).text, "Minus one");
  EXPECT_EQ(Report(12)->Item(2).text, "Twelve") << "truncated toward zero";
}

TEST_F(ErrorReportTest, WithoutAListTheMessageIsReadFromEntryZero) {
  SetList({});
  const host::ShownDialog* shown = Report(sdk::kParmErr);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Item(2).text, "") << "entry 0 of a missing list is the empty text";
  auto reads = host.transcript().Of("GetIndexString");
  // Exactly two reads: the search stops at entry 1, which is missing, and the message is then
  // taken from entry 0.
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0]->args["index"], 1);
  EXPECT_EQ(reads[0]->args["maxLength"], 255);
  EXPECT_EQ(reads[1]->args["index"], 0);
  EXPECT_EQ(reads[1]->args["maxLength"], 256);
}

TEST_F(ErrorReportTest, AnUnreadableMessageShowsNothing) {
  // The first read succeeds and the second fails. The report then gives up the whole dialog
  // instead of showing one with an empty message.
  host.faults().FailNth("GetIndexString", 2, sdk::kCantErr);
  EXPECT_EQ(Report(sdk::kParmErr), nullptr);
}

TEST_F(ErrorReportTest, MessageIsCutToTheBuffer) {
  SetList({"PARM", std::string(400, 'm')});
  const host::ShownDialog* shown = Report(sdk::kParmErr);
  ASSERT_NE(shown, nullptr);
  // The message read passes a limit of 256, as the missing-list test shows, so 255 characters and
  // the closing null fit.
  EXPECT_EQ(shown->Item(2).text, std::string(255, 'm'));
}

}  // namespace
}  // namespace fwtest
