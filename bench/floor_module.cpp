// The floor: a module that does for each message exactly the host calls the
// message contract requires, and nothing else. The plug-in is measured
// against it in the same run, on the same host, through the same loader.
//
// For an "AI Menu" message that is: the routing's string compares (the caller
// against "SP Access", "SP Interface" and "AI Menu", the selector against
// "AI Go" and "AI Update"), the 22 acquisitions of the suite table in its
// order and the 22 releases in the same order. No handler runs: what a
// handler does on top is the plug-in's own cost.
#include "sdk/abi.h"
#include "sdk/action_suite.h"
#include "sdk/adm_suites.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/message.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/unused_suites.h"
#include "sdk/user_suite.h"

namespace {

struct Row {
  const char* name;
  std::int32_t version;
};

template <typename Suite>
constexpr Row Of() {
  return Row{Suite::kName, Suite::kVersion};
}

constexpr Row kTable[] = {
    Of<sdk::SPBlocksSuite>(),     Of<sdk::MdMemorySuite>(),      Of<sdk::SPAccessSuite>(),
    Of<sdk::FixedMathSuite>(),    Of<sdk::ArtSuite>(),           Of<sdk::UserSuite>(),
    Of<sdk::UndoSuite>(),         Of<sdk::UnicodeStringSuite>(), Of<sdk::ArtSetSuite>(),
    Of<sdk::DocumentListSuite>(), Of<sdk::DocumentSuite>(),      Of<sdk::MatchingArtSuite>(),
    Of<sdk::FilePathSuite>(),     Of<sdk::FoldersSuite>(),       Of<sdk::MenuSuite>(),
    Of<sdk::ActionManagerSuite>(), Of<sdk::ADMBasicSuite>(),     Of<sdk::ADMDialogSuite>(),
    Of<sdk::ADMItemSuite>(),      Of<sdk::ADMIconSuite>(),       Of<sdk::ADMListSuite>(),
    Of<sdk::ADMEntrySuite>(),
};
static_assert(sizeof kTable / sizeof kTable[0] == 22, "the suite table has 22 rows");

const void* gSuites[22];

}  // namespace

FW_EXPORT sdk::Err FWAPI PluginMain(const char* caller, const char* selector, void* raw) {
  sdk::SPBasicSuite* basic = static_cast<sdk::HostMessage*>(raw)->basicSuite;
  if (basic->IsEqual(caller, sdk::caller::kAccess)) return sdk::kNoErr;

  sdk::Err result = sdk::kNoErr;
  for (int i = 0; i < 22 && result == sdk::kNoErr; ++i)
    result = basic->AcquireSuite(kTable[i].name, kTable[i].version, &gSuites[i]);
  if (result == sdk::kNoErr && !basic->IsEqual(caller, sdk::caller::kInterface) &&
      basic->IsEqual(caller, sdk::caller::kMenu) && !basic->IsEqual(selector, sdk::selector::kGo)) {
    basic->IsEqual(selector, sdk::selector::kUpdate);
  }
  for (int i = 0; i < 22; ++i) {
    if (basic->ReleaseSuite(kTable[i].name, kTable[i].version) != sdk::kNoErr) break;
    gSuites[i] = nullptr;
  }
  return result;
}
