// The error report and the About box as the host sees them through PluginMain.
#include <map>
#include <string>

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

struct MessageCase {
  sdk::Err code;
  const char* entry;  // its code entry in the module's list; null: not listed
};

class ErrorMessageTest : public ModuleTest, public ::testing::WithParamInterface<MessageCase> {};

// The module's own error-message list, as the host's dialog manager reads it
// from the module: each code it can hand back has a message of its own, and
// any other code shows the last pair's message.
TEST_P(ErrorMessageTest, TheErrorDialogSaysWhatWentWrong) {
  const MessageCase& c = GetParam();
  auto& lists = host.Get<host::StringLists>();
  std::map<std::string, std::string> messages;
  std::string last;
  for (int n = 1; auto code = lists.Entry(16060, n); n += 2) {
    auto message = lists.Entry(16060, n + 1);
    ASSERT_TRUE(message) << *code;
    messages.emplace(*code, *message);
    last = *message;
  }
  ASSERT_FALSE(last.empty()) << "the module ships its list 16060";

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
