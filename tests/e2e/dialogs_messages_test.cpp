// The error report and the About box as the host sees them through PluginMain.
#include "host/adm/dialog_manager.h"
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
