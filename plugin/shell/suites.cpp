#include "plugin/shell/suites.h"

#include <new>
#include <string>
#include <type_traits>

#include "plugin/shell/alerts.h"
#include "plugin/shell/alert_texts.h"

namespace sdk::wrapper_suites {
const UnicodeStringSuite* unicodeString = nullptr;
const FilePathSuite* filePath = nullptr;
const SPBlocksSuite* blocks = nullptr;
}  // namespace sdk::wrapper_suites

namespace fenwarp {

sdk::SPBasicSuite* sBasic = nullptr;

const sdk::SPBlocksSuite* sBlocks = nullptr;
const sdk::MdMemorySuite* sMdMemory = nullptr;
const sdk::SPAccessSuite* sAccess = nullptr;
const sdk::FixedMathSuite* sFixedMath = nullptr;
const sdk::ArtSuite* sArt = nullptr;
const sdk::UserSuite* sUser = nullptr;
const sdk::UndoSuite* sUndo = nullptr;
const sdk::UnicodeStringSuite* sUnicodeString = nullptr;
const sdk::ArtSetSuite* sArtSet = nullptr;
const sdk::DocumentListSuite* sDocumentList = nullptr;
const sdk::DocumentSuite* sDocument = nullptr;
const sdk::MatchingArtSuite* sMatchingArt = nullptr;
const sdk::FilePathSuite* sFilePath = nullptr;
const sdk::FoldersSuite* sFolders = nullptr;
const sdk::MenuSuite* sMenu = nullptr;
const sdk::ActionManagerSuite* sActionManager = nullptr;
const sdk::ADMBasicSuite* sADMBasic = nullptr;
const sdk::ADMDialogSuite* sADMDialog = nullptr;
const sdk::ADMItemSuite* sADMItem = nullptr;
const sdk::ADMIconSuite* sADMIcon = nullptr;
const sdk::ADMListSuite* sADMList = nullptr;
const sdk::ADMEntrySuite* sADMEntry = nullptr;

std::int16_t suiteNesting = 0;

namespace {

template <auto& pointer>
constexpr SuiteImport Row() {
  using Suite = std::remove_const_t<std::remove_pointer_t<std::remove_reference_t<decltype(pointer)>>>;
  return SuiteImport{Suite::kName, Suite::kVersion, &pointer};
}

// The SDK string and path classes reach the host through their own pointers;
// they follow the table's rows of the same suites.
void SyncWrapperSuites() {
  sdk::wrapper_suites::unicodeString = sUnicodeString;
  sdk::wrapper_suites::filePath = sFilePath;
  sdk::wrapper_suites::blocks = sBlocks;
}

// Tells the user which suite the host refused, with the code's advice. The
// same refusal comes at every message while the host lacks the suite: it is
// told once, and counts as told at each message after. Without memory for
// the message the host's code still goes back, untold.
const SuiteImport* toldRow = nullptr;
sdk::Err toldResult = sdk::kNoErr;

void AlertRefusedSuite(sdk::PluginRef plugin, const SuiteImport& row, sdk::Err result) noexcept {
  try {
    if (toldRow == &row && toldResult == result) {
      ExchangeFailureTold(true);
      return;
    }
    std::string text = texts::kSuiteError + std::to_string(result) + texts::kSuiteName + row.suiteName +
                       texts::kSuiteVersion + std::to_string(row.suiteVersion) + texts::kSuiteEnd;
    // The number stands inside the text: its readable form and advice follow.
    std::string advice = CodeAdvice(plugin, result);
    if (!advice.empty()) text += advice[0] == ':' ? advice.substr(1) : advice;
    ShowAlert(AlertKind::kError, text.c_str());
    toldRow = &row;
    toldResult = result;
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace

// The order is the order of acquisition and of release.
constexpr SuiteImport suiteImports[kSuiteImportCount] = {
    Row<sBlocks>(),       Row<sMdMemory>(),     Row<sAccess>(),      Row<sFixedMath>(),
    Row<sArt>(),          Row<sUser>(),         Row<sUndo>(),        Row<sUnicodeString>(),
    Row<sArtSet>(),       Row<sDocumentList>(), Row<sDocument>(),    Row<sMatchingArt>(),
    Row<sFilePath>(),     Row<sFolders>(),      Row<sMenu>(),        Row<sActionManager>(),
    Row<sADMBasic>(),     Row<sADMDialog>(),    Row<sADMItem>(),     Row<sADMIcon>(),
    Row<sADMList>(),      Row<sADMEntry>(),
};

// Acquisition and release go through every row's slot unchecked.
constexpr bool EveryRowHasSlot() {
  for (const SuiteImport& row : suiteImports)
    if (row.slot == nullptr) return false;
  return true;
}
static_assert(EveryRowHasSlot(), "every suite row names the pointer it fills");

sdk::Err AcquireHostSuites(sdk::SPBasicSuite* basic, sdk::PluginRef plugin) noexcept {
  sdk::Err result = sdk::kNoErr;
  if (suiteNesting == 0) {
    for (const SuiteImport& row : suiteImports) {
      result = basic->AcquireSuite(row.suiteName, row.suiteVersion, row.Slot());
      if (result != sdk::kNoErr) {
        if (AllHeld(sADMBasic)) AlertRefusedSuite(plugin, row, result);
        break;
      }
    }
    if (result == sdk::kNoErr) toldRow = nullptr;  // a later refusal is news again
    SyncWrapperSuites();
  }
  ++suiteNesting;
  return result;
}

sdk::Err ReleaseHostSuites(sdk::SPBasicSuite* basic) noexcept {
  sdk::Err result = sdk::kNoErr;
  if (suiteNesting == 1) {
    for (const SuiteImport& row : suiteImports) {
      result = basic->ReleaseSuite(row.suiteName, row.suiteVersion);
      if (result != sdk::kNoErr) break;
      *row.Slot() = nullptr;
    }
    SyncWrapperSuites();
  }
  --suiteNesting;
  return result;
}

}  // namespace fenwarp
