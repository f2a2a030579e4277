#include "plugin/shell/suites.h"

#include <new>
#include <string>
#include <type_traits>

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

// Tells the user which suite the host refused. Without memory for the
// message the host's code still goes back, untold.
void AlertRefusedSuite(const SuiteImport& row, sdk::Err result) noexcept {
  try {
    std::string text = "Error: " + std::to_string(result) + ", suite: " + row.suiteName +
                       ", version: " + std::to_string(row.suiteVersion) + "!";
    sADMBasic->ErrorAlert(text.c_str());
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

sdk::Err AcquireHostSuites(sdk::SPBasicSuite* basic) noexcept {
  sdk::Err result = sdk::kNoErr;
  if (suiteNesting == 0) {
    for (const SuiteImport& row : suiteImports) {
      result = basic->AcquireSuite(row.suiteName, row.suiteVersion, row.Slot());
      if (result != sdk::kNoErr) {
        if (AllHeld(sADMBasic)) AlertRefusedSuite(row, result);
        break;
      }
    }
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
