// The error report and the About box as the host sees them through PluginMain.
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/adm/dialog_manager.h"
#include "host/adm/string_lists.h"
#include "sdk/codes.h"
#include "support/module_fixture.h"
#include "support/case_name.h"

namespace fwtest {
namespace {

struct HandlerCase {
  sdk::Err code;
  bool reported;
};

class HandlerCodeTest : public ModuleTest, public ::testing::WithParamInterface<HandlerCase> {};

// Start-up's handler fails with the host's code when its allocation is refused.
TEST_P(HandlerCodeTest, OnlyReportableCodesOpenTheErrorDialog) {
  const HandlerCase& c = GetParam();
  host.faults().FailNth("SP Basic Suite:AllocateBlock", 1, c.code);
  EXPECT_EQ(player.Send("SP Interface", "Startup"), c.code) << "the code reaches the host unchanged";
  const auto& shown = host.Get<host::DialogManager>().shown();
  ASSERT_EQ(shown.size(), c.reported ? 1u : 0u);
  if (c.reported) {
    EXPECT_EQ(shown[0].name, "Error Dialog");
    EXPECT_EQ(shown[0].Item(3).text, "PARM");
    EXPECT_EQ(CountCalls("ADM Item Suite:DefaultNotify"), 1u) << "OK's own procedure closes the dialog";
  }
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

INSTANTIATE_TEST_SUITE_P(Table, HandlerCodeTest,
                         ::testing::Values(HandlerCase{1, false}, HandlerCase{sdk::kSuiteNotFoundErr, false},
                                           HandlerCase{sdk::kParmErr, true}),
                         [](const auto& info) { return fwtest::CaseName("code " + std::to_string(info.param.code)); });

// The module's own error-message list 16060, as the host's dialog manager
// reads it from the module: (code, message) pairs in their order.
using MessageList = std::vector<std::pair<std::string, std::string>>;
MessageList ModuleMessages(host::Host& host) {
  auto& lists = host.Get<host::StringLists>();
  MessageList pairs;
  for (int n = 1; auto code = lists.Entry(16060, n); n += 2) {
    auto message = lists.Entry(16060, n + 1);
    EXPECT_TRUE(message) << "code " << *code << " has no message";
    if (!message) break;
    pairs.emplace_back(*code, *message);
  }
  return pairs;
}

TEST_F(ModuleTest, ErrorListExplainsEveryCodeTheModuleReturns) {
  const MessageList pairs = ModuleMessages(host);
  ASSERT_FALSE(pairs.empty()) << "the module ships its list 16060";

  std::set<std::string> codes;
  for (const auto& [code, message] : pairs) {
    EXPECT_TRUE(codes.insert(code).second) << code << " twice: only the first would ever show";
    bool number = code[0] == '-' || std::isdigit(static_cast<unsigned char>(code[0]));
    EXPECT_TRUE(number || code.size() == 4) << code;
    // The dialog's message box holds three lines of about 30 characters.
    EXPECT_LE(message.size(), 90u) << code << ": " << message;
    EXPECT_NE(message.find('.'), std::string::npos) << code << ": a sentence";
  }
  // The send command's own codes, the host's refusal of memory, and the
  // system's answers when the application does not start.
  for (const char* code : {"PARM", "CANT", "!MEM", "2", "3", "5"})
    EXPECT_TRUE(codes.count(code)) << code << " has no message of its own";
  // Every code the list does not name gets the last pair's message.
  EXPECT_EQ(pairs.back().first, "CANT") << "the last message is the one for any failure";
}

struct MessageCase {
  sdk::Err code;
  const char* entry;  // its code entry in the module's list; null: not listed
};

class ErrorMessageTest : public ModuleTest, public ::testing::WithParamInterface<MessageCase> {};

// Each code the module can hand back shows its own message from the list,
// and any other code the last pair's message.
TEST_P(ErrorMessageTest, TheErrorDialogSaysWhatWentWrong) {
  const MessageCase& c = GetParam();
  const MessageList pairs = ModuleMessages(host);
  ASSERT_FALSE(pairs.empty()) << "the module ships its list 16060";
  std::map<std::string, std::string> messages(pairs.begin(), pairs.end());
  const std::string last = pairs.back().second;

  host.faults().FailNth("SP Basic Suite:AllocateBlock", 1, c.code);
  EXPECT_EQ(player.Send("SP Interface", "Startup"), c.code);
  const auto* shown = host.Get<host::DialogManager>().LastShown("Error Dialog");
  ASSERT_NE(shown, nullptr);
  if (c.entry != nullptr) {
    ASSERT_TRUE(messages.count(c.entry)) << c.entry << " is not in the list";
    EXPECT_EQ(shown->Item(2).text, messages[c.entry]);
    if (std::string(c.entry) != "CANT") {
      EXPECT_NE(shown->Item(2).text, last) << "a message of its own";
    }
  } else {
    EXPECT_EQ(shown->Item(2).text, last);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorMessageTest,
                         ::testing::Values(MessageCase{sdk::kParmErr, "PARM"}, MessageCase{sdk::kOutOfMemoryErr, "!MEM"},
                                           MessageCase{sdk::kCantErr, "CANT"}, MessageCase{2, "2"},
                                           MessageCase{5, "5"}, MessageCase{77, nullptr},
                                           MessageCase{sdk::FourCC("NDoc"), nullptr}));

TEST_F(ModuleTest, AboutShowsItsBoxAndAnswersZero) {
  EXPECT_EQ(player.Send("SP Interface", "About"), 0);
  const auto* about = host.Get<host::DialogManager>().LastShown("About Dialog");
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->templateId, 16050);
  EXPECT_EQ(about->result, 1);
  EXPECT_EQ(CountCalls("ADM Item Suite:DefaultNotify"), 1u) << "OK's own procedure closes the box";
  auto modal = host.transcript().Of("Modal");
  ASSERT_EQ(modal.size(), 1u);
  EXPECT_EQ(modal[0]->args["style"], 0);
  EXPECT_EQ(modal[0]->args["options"], 0);
  EXPECT_EQ(modal[0]->args["userData"], false);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
}

TEST_F(ModuleTest, AboutAnswersZeroWhenTheDialogCannotBeShown) {
  host.faults().FailAlways("Modal", -1);
  EXPECT_EQ(player.Send("SP Interface", "About"), 0);
  EXPECT_TRUE(host.Get<host::DialogManager>().shown().empty());
}

}  // namespace
}  // namespace fwtest
