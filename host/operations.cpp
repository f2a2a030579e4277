/*
 * Holds the one table of operations the host recognizes and answers questions about it. HostCall
 * looks up each call through IsOperation and records a misuse when the pair is absent, so an
 * operation that opens a HostCall needs a row here with the same suite and op text. CanFail reads
 * the same rows to tell whether a name stands for an operation that may be made to fail. The
 * lookups are linear and compare text exactly, case included.
 */
#include "host/operations.h"

#include "sdk/action_suite.h"
#include "sdk/adm_suites.h"
#include "sdk/document_suites.h"
#include "sdk/file_format_suite.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/user_suite.h"

namespace host {
namespace {

constexpr const char* kBasic = "SP Basic Suite";  // the suite the host hands over with every message
// Names come from the kName constants of the sdk types, so a row follows its suite when that
// constant changes.
constexpr const char* kBlocks = sdk::SPBlocksSuite::kName;
constexpr const char* kStr = sdk::UnicodeStringSuite::kName;
constexpr const char* kPath = sdk::FilePathSuite::kName;
constexpr const char* kAdmBasic = sdk::ADMBasicSuite::kName;
constexpr const char* kDialog = sdk::ADMDialogSuite::kName;
constexpr const char* kItem = sdk::ADMItemSuite::kName;
constexpr const char* kList = sdk::ADMListSuite::kName;
constexpr const char* kEntry = sdk::ADMEntrySuite::kName;
constexpr const char* kUser = sdk::UserSuite::kName;
constexpr const char* kActions = sdk::ActionManagerSuite::kName;
constexpr const char* kDoc = sdk::DocumentSuite::kName;
constexpr const char* kDocList = sdk::DocumentListSuite::kName;
constexpr const char* kSets = sdk::ArtSetSuite::kName;
constexpr const char* kArt = sdk::ArtSuite::kName;
constexpr const char* kFormats = sdk::FileFormatSuite::kName;
constexpr const char* kFolders = sdk::FoldersSuite::kName;
constexpr const char* kMenu = sdk::MenuSuite::kName;

// Rows that leave out the third value take the default of Operation; the two alerts set it to
// false. That flag does not itself stop a fault: HostCall goes by its own `injectable` argument,
// so the two have to be kept in agreement. Some op names, such as AllocateBlock and SetText, occur
// in more than one suite, so only suite and op together identify a row. The row of nulls ends the
// table, and new rows go before it.
const Operation kOperations[] = {
    {kBasic, "AcquireSuite"}, {kBasic, "ReleaseSuite"}, {kBasic, "IsEqual"},
    {kBasic, "AllocateBlock"}, {kBasic, "FreeBlock"},
    {kBlocks, "AllocateBlock"}, {kBlocks, "FreeBlock"},
    {kStr, "Initialize"}, {kStr, "Copy"}, {kStr, "GetLength"}, {kStr, "GetText"}, {kStr, "Destroy"},
    {kPath, "NewFromText"}, {kPath, "GetFullPath"}, {kPath, "Release"},
    {kAdmBasic, "GetIndexString"}, {kAdmBasic, "MessageAlert", false}, {kAdmBasic, "ErrorAlert", false},
    {kDialog, "Modal"}, {kDialog, "GetItem"}, {kDialog, "GetUserData"}, {kDialog, "SetNotifyProc"},
    {kItem, "GetList"}, {kItem, "SetText"}, {kItem, "Enable"}, {kItem, "GetBooleanValue"},
    {kItem, "SetBooleanValue"}, {kItem, "SetNotifyProc"}, {kItem, "DefaultNotify"},
    {kList, "InsertEntry"}, {kList, "NumberOfEntries"}, {kList, "FindEntry"}, {kList, "GetActiveEntry"},
    {kList, "SetMenuId"},
    {kEntry, "SetText"}, {kEntry, "SetId"}, {kEntry, "Select"}, {kEntry, "SetUserData"}, {kEntry, "GetUserData"},
    {kUser, "RealToText"}, {kUser, "TextToReal"},
    {kActions, "NewParamBlock"}, {kActions, "DisposeParamBlock"}, {kActions, "SetInteger"}, {kActions, "SetReal"},
    {kActions, "SetBoolean"}, {kActions, "SetString"}, {kActions, "SetUnicodeString"}, {kActions, "SetRawData"},
    {kActions, "PlayActionEvent"},
    {kDoc, "GetDocument"}, {kDoc, "SetDocumentModified"},
    {kDocList, "New"}, {kDocList, "Open"}, {kDocList, "Activate"}, {kDocList, "Close"},
    {kDocList, "GetNthDocument"}, {kDocList, "GetPresetSettings"},
    {kSets, "NewArtSet"}, {kSets, "DisposeArtSet"}, {kSets, "CountArtSet"}, {kSets, "IndexArtSet"},
    {kSets, "SelectedArtSet"}, {kSets, "AddArtToArtSet"},
    {kArt, "GetArtType"},
    {kFormats, "CountFileFormats"}, {kFormats, "GetNthFileFormat"}, {kFormats, "GetFileFormatName"},
    {kFormats, "GetFileFormatExtension"},
    {kFolders, "FindFolder"},
    {kMenu, "AddMenuItem"}, {kMenu, "AddMenuGroupAsSubMenu"}, {kMenu, "CountMenuGroups"},
    {kMenu, "GetNthMenuGroup"}, {kMenu, "GetMenuGroupName"}, {kMenu, "UpdateMenuItemAutomatically"},
    {nullptr, nullptr, false},
};

}  // namespace

// Callers get no length and must stop at the row whose suite is null.
const Operation* Operations() { return kOperations; }

bool IsOperation(const std::string& suite, const std::string& op) {
  // The loop ends before the null row is compared, which matters because comparing a std::string
  // with a null pointer is undefined.
  for (const Operation* o = kOperations; o->suite != nullptr; ++o)
    if (suite == o->suite && op == o->op) return true;
  return false;
}

bool CanFail(const std::string& name) {
  // Accepts "Op" or "Suite:Op". A bare "AllocateBlock" is true if any suite's operation of that
  // name can fail, while "SP Basic Suite:AllocateBlock" asks about that one alone. "MessageAlert"
  // gives false, but so does an unknown name, so false does not prove that the operation exists.
  for (const Operation* o = kOperations; o->suite != nullptr; ++o)
    if (o->canFail && (name == o->op || name == std::string(o->suite) + ":" + o->op)) return true;
  return false;
}

}  // namespace host
