/*
 * Finds the function table for a suite name and version. A fixed array pairs each suite's name and
 * version with a function that returns its table; FindSuite searches it and SuiteCatalog exposes
 * it whole.
 */
#include "host/suites/catalog.h"

#include <cstring>

#include "sdk/action_suite.h"
#include "sdk/adm_suites.h"
#include "sdk/document_suites.h"
#include "sdk/file_format_suite.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/user_suite.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/unused_suites.h"

namespace host {

namespace {
// Takes name and version from the suite's own struct, so an entry cannot disagree with the header.
// The table function is stored, not called.
template <typename Suite>
constexpr SuiteProvider Provide(const void* (*table)()) {
  return SuiteProvider{Suite::kName, Suite::kVersion, table};
}

// New entries go before the null one, where the search stops. Several suites may share a table
// function, as those with OpaqueSuiteTable do.
const SuiteProvider kCatalog[] = {
    Provide<sdk::SPBlocksSuite>(BlocksSuiteTable),
    Provide<sdk::UnicodeStringSuite>(UnicodeStringSuiteTable),
    Provide<sdk::FilePathSuite>(FilePathSuiteTable),
    Provide<sdk::MdMemorySuite>(OpaqueSuiteTable),
    Provide<sdk::SPAccessSuite>(OpaqueSuiteTable),
    Provide<sdk::FixedMathSuite>(OpaqueSuiteTable),
    Provide<sdk::UndoSuite>(OpaqueSuiteTable),
    Provide<sdk::MatchingArtSuite>(OpaqueSuiteTable),
    Provide<sdk::ADMIconSuite>(OpaqueSuiteTable),
    Provide<sdk::ADMBasicSuite>(ADMBasicSuiteTable),
    Provide<sdk::ADMDialogSuite>(ADMDialogSuiteTable),
    Provide<sdk::ADMItemSuite>(ADMItemSuiteTable),
    Provide<sdk::ADMListSuite>(ADMListSuiteTable),
    Provide<sdk::ADMEntrySuite>(ADMEntrySuiteTable),
    Provide<sdk::UserSuite>(UserSuiteTable),
    Provide<sdk::ActionManagerSuite>(ActionManagerSuiteTable),
    Provide<sdk::DocumentSuite>(DocumentSuiteTable),
    Provide<sdk::DocumentListSuite>(DocumentListSuiteTable),
    Provide<sdk::ArtSetSuite>(ArtSetSuiteTable),
    Provide<sdk::ArtSuite>(ArtSuiteTable),
    Provide<sdk::FileFormatSuite>(FileFormatSuiteTable),
    Provide<sdk::FoldersSuite>(FoldersSuiteTable),
    Provide<sdk::MenuSuite>(MenuSuiteTable),
    {nullptr, 0, nullptr},
};
}  // namespace

const SuiteProvider* SuiteCatalog() { return kCatalog; }

// The version must match exactly: a suite listed as 3 is not found by asking for 2 or 4.
const SuiteProvider* FindSuite(const char* name, std::int32_t version) {
  // strcmp must not be given a null pointer.
  if (name == nullptr) return nullptr;
  for (const SuiteProvider* p = kCatalog; p->name != nullptr; ++p)
    if (std::strcmp(p->name, name) == 0 && p->version == version) return p;
  return nullptr;
}

}  // namespace host
