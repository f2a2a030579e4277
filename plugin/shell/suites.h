// The host suites the module acquires around every message but "SP Access",
// and the module-level pointers every other subsystem calls the host through.
// The pointers are valid only inside a wrapped message; null otherwise.
#pragma once

#include "plugin/shell/errors.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"
#include "sdk/adm_suites.h"
#include "sdk/document_suites.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/unused_suites.h"
#include "sdk/user_suite.h"

namespace fenwarp {

// The basic suite of the message being handled (stored by PluginMain).
extern sdk::SPBasicSuite* sBasic;

extern const sdk::SPBlocksSuite* sBlocks;
extern const sdk::MdMemorySuite* sMdMemory;
extern const sdk::SPAccessSuite* sAccess;
extern const sdk::FixedMathSuite* sFixedMath;
extern const sdk::ArtSuite* sArt;
extern const sdk::UserSuite* sUser;
extern const sdk::UndoSuite* sUndo;
extern const sdk::UnicodeStringSuite* sUnicodeString;
extern const sdk::ArtSetSuite* sArtSet;
extern const sdk::DocumentListSuite* sDocumentList;
extern const sdk::DocumentSuite* sDocument;
extern const sdk::MatchingArtSuite* sMatchingArt;
extern const sdk::FilePathSuite* sFilePath;
extern const sdk::FoldersSuite* sFolders;
extern const sdk::MenuSuite* sMenu;
extern const sdk::ActionManagerSuite* sActionManager;
extern const sdk::ADMBasicSuite* sADMBasic;
extern const sdk::ADMDialogSuite* sADMDialog;
extern const sdk::ADMItemSuite* sADMItem;
extern const sdk::ADMIconSuite* sADMIcon;
extern const sdk::ADMListSuite* sADMList;
extern const sdk::ADMEntrySuite* sADMEntry;

// The one way to reach a held suite. In code whose failures are thrown, Held
// gives the suite or throws ai::Error('CANT'); in code that answers a code, or
// quietly does nothing, without it, AllHeld says whether every one given is
// there. No other code tests a suite pointer for null.
template <typename Suite>
const Suite& Held(const Suite* suite) {
  ThrowIfFalse(suite != nullptr, sdk::kCantErr);
  return *suite;
}

template <typename... Suites>
bool AllHeld(const Suites*... suites) noexcept {
  return ((suites != nullptr) && ...);
}

// One row of the suite table. The table is constant data: nothing of the
// module's runs when the library is loaded.
struct SuiteImport {
  const char* suiteName;
  std::int32_t suiteVersion;
  // The address of the module-level pointer the acquired suite goes into;
  // never null (checked where the table is made). Held as `void*`, the one
  // pointer type an address converts to inside constant data; Slot() gives
  // it its use type.
  void* slot;
  const void** Slot() const { return static_cast<const void**>(slot); }
};

constexpr int kSuiteImportCount = 22;
extern const SuiteImport suiteImports[kSuiteImportCount];

// How many messages are inside acquisition; only the outermost acquires and
// releases. 0 when the module is loaded, and again after a reload.
extern std::int16_t suiteNesting;

// Acquire every row in table order (only when suiteNesting is 0); stop at the
// first failure, with the acquisition alert when the ADM Basic suite is held.
sdk::Err AcquireHostSuites(sdk::SPBasicSuite* basic, sdk::PluginRef plugin = nullptr) noexcept;
// Release every row in table order (only when suiteNesting is 1); stop at the
// first failure. Always called after AcquireHostSuites, also after a failed one.
sdk::Err ReleaseHostSuites(sdk::SPBasicSuite* basic) noexcept;

}  // namespace fenwarp
