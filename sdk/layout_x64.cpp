// The suite tables and the records they pass, as the x64 C ABI lays them out
// for a 64-bit host: every operation a pointer of 8 bytes, one after another,
// and every field at its natural alignment. Checked when the build compiles for
// x64; the message records are checked in message.h. Nothing here is code.
#include <cstddef>

#include "sdk/action_suite.h"
#include "sdk/adm_suites.h"
#include "sdk/document_suites.h"
#include "sdk/file_format_suite.h"
#include "sdk/folders_suite.h"
#include "sdk/menu_suite.h"
#include "sdk/message.h"
#include "sdk/sp_basic.h"
#include "sdk/string_suites.h"
#include "sdk/unused_suites.h"
#include "sdk/user_suite.h"

#if defined(_WIN64)

// Type is written without sdk::, which the macro adds for the check; the message spells the bare
// name, as in "SPBasicSuite::IsEqual is not at 16 on x64".
#define FW_AT(Type, field, offset) \
  static_assert(offsetof(sdk::Type, field) == (offset), #Type "::" #field " is not at " #offset " on x64")
// Offsets alone would miss an operation added after the last one; the size catches it.
#define FW_SIZE(Type, size) static_assert(sizeof(sdk::Type) == (size), "sdk::" #Type " is not " #size " bytes on x64")

// The offsets below count in steps of 8, which holds only while function pointers and handles are
// 8 bytes each.
static_assert(sizeof(sdk::PluginMainProc) == 8 && sizeof(sdk::PluginRef) == 8 && sizeof(sdk::ADMUserData) == 8);

// Operation n, counted from 0, sits at 8 * n: FreeBlock is the fifth, so 4 * 8 = 32, and the table
// ends at 40. Swapping two operations keeps the size, so only the offsets reveal it; a call would
// then go through the wrong slot.
FW_AT(SPBasicSuite, AcquireSuite, 0);
FW_AT(SPBasicSuite, ReleaseSuite, 8);
FW_AT(SPBasicSuite, IsEqual, 16);
FW_AT(SPBasicSuite, AllocateBlock, 24);
FW_AT(SPBasicSuite, FreeBlock, 32);
FW_SIZE(SPBasicSuite, 40);

// The same two names stand at 24 and 32 in SPBasicSuite, so one table cannot be used in place of
// the other.
FW_AT(SPBlocksSuite, AllocateBlock, 0);
FW_AT(SPBlocksSuite, FreeBlock, 8);
FW_SIZE(SPBlocksSuite, 16);

FW_AT(MenuItemData, groupName, 0);
FW_AT(MenuItemData, itemText, 8);
FW_SIZE(MenuItemData, 16);

FW_AT(MenuSuite, AddMenuItem, 0);
FW_AT(MenuSuite, AddMenuGroupAsSubMenu, 8);
FW_AT(MenuSuite, CountMenuGroups, 16);
FW_AT(MenuSuite, GetNthMenuGroup, 24);
FW_AT(MenuSuite, GetMenuGroupName, 32);
FW_AT(MenuSuite, UpdateMenuItemAutomatically, 40);
FW_SIZE(MenuSuite, 48);

// The static constexpr name and version take no room in the object, so a table of one operation is
// 8 bytes.
FW_AT(FoldersSuite, FindFolder, 0);
FW_SIZE(FoldersSuite, 8);

// This suite is acquired outside the suite table, but its calls depend on slot order just the
// same.
FW_AT(FileFormatSuite, CountFileFormats, 0);
FW_AT(FileFormatSuite, GetNthFileFormat, 8);
FW_AT(FileFormatSuite, GetFileFormatExtension, 16);
FW_AT(FileFormatSuite, GetFileFormatName, 24);
FW_SIZE(FileFormatSuite, 32);

// The setters differ mainly in the type of the value, so a shifted slot would hand the host a
// float where it expects an integer or a pointer. Nine operations make 9 * 8 = 72.
FW_AT(ActionManagerSuite, NewParamBlock, 0);
FW_AT(ActionManagerSuite, DisposeParamBlock, 8);
FW_AT(ActionManagerSuite, SetInteger, 16);
FW_AT(ActionManagerSuite, SetReal, 24);
FW_AT(ActionManagerSuite, SetBoolean, 32);
FW_AT(ActionManagerSuite, SetString, 40);
FW_AT(ActionManagerSuite, SetUnicodeString, 48);
FW_AT(ActionManagerSuite, SetRawData, 56);
FW_AT(ActionManagerSuite, PlayActionEvent, 64);
FW_SIZE(ActionManagerSuite, 72);

FW_AT(DocumentSuite, GetDocument, 0);
FW_AT(DocumentSuite, SetDocumentModified, 8);
FW_SIZE(DocumentSuite, 16);

// A record with mixed field sizes: an 8-byte handle, two 4-byte floats at 8 and 12, then eight
// 4-byte integers from 16 to 48. That is a multiple of 8, so no padding follows. The host writes
// the whole record through a pointer, so a shorter one here would be overrun.
FW_AT(NewDocumentSettings, title, 0);
FW_AT(NewDocumentSettings, width, 8);
FW_AT(NewDocumentSettings, height, 12);
FW_AT(NewDocumentSettings, hostFields, 16);
FW_SIZE(NewDocumentSettings, 48);

FW_AT(DocumentListSuite, New, 0);
FW_AT(DocumentListSuite, GetPresetSettings, 8);
FW_AT(DocumentListSuite, Open, 16);
FW_AT(DocumentListSuite, GetNthDocument, 24);
FW_AT(DocumentListSuite, Activate, 32);
FW_AT(DocumentListSuite, Close, 40);
FW_SIZE(DocumentListSuite, 48);

FW_AT(ArtSetSuite, NewArtSet, 0);
FW_AT(ArtSetSuite, DisposeArtSet, 8);
FW_AT(ArtSetSuite, CountArtSet, 16);
FW_AT(ArtSetSuite, IndexArtSet, 24);
FW_AT(ArtSetSuite, SelectedArtSet, 32);
FW_AT(ArtSetSuite, AddArtToArtSet, 40);
FW_SIZE(ArtSetSuite, 48);

FW_AT(ArtSuite, GetArtType, 0);
FW_SIZE(ArtSuite, 8);

FW_AT(UserSuite, RealToText, 0);
FW_AT(UserSuite, TextToReal, 8);
FW_SIZE(UserSuite, 16);

// ai::UnicodeString makes its calls through these slots; with Copy and Destroy exchanged, copying
// a string would destroy its source.
FW_AT(UnicodeStringSuite, Initialize, 0);
FW_AT(UnicodeStringSuite, Copy, 8);
FW_AT(UnicodeStringSuite, Destroy, 16);
FW_AT(UnicodeStringSuite, GetLength, 24);
FW_AT(UnicodeStringSuite, GetText, 32);
FW_SIZE(UnicodeStringSuite, 40);

FW_AT(FilePathSuite, NewFromText, 0);
FW_AT(FilePathSuite, GetFullPath, 8);
FW_AT(FilePathSuite, Release, 16);
FW_SIZE(FilePathSuite, 24);

// MessageAlert and ErrorAlert have the same signature, so the compiler would accept them in either
// order; the offsets by name tell them apart.
FW_AT(ADMBasicSuite, GetIndexString, 0);
FW_AT(ADMBasicSuite, MessageAlert, 8);
FW_AT(ADMBasicSuite, ErrorAlert, 16);
FW_SIZE(ADMBasicSuite, 24);

FW_AT(ADMDialogSuite, Modal, 0);
FW_AT(ADMDialogSuite, SetNotifyProc, 8);
FW_AT(ADMDialogSuite, GetUserData, 16);
FW_AT(ADMDialogSuite, GetItem, 24);
FW_SIZE(ADMDialogSuite, 32);

// SetNotifyProc is first here but second in ADMDialogSuite, and each takes a different handle and
// procedure type.
FW_AT(ADMItemSuite, SetNotifyProc, 0);
FW_AT(ADMItemSuite, DefaultNotify, 8);
FW_AT(ADMItemSuite, GetList, 16);
FW_AT(ADMItemSuite, Enable, 24);
FW_AT(ADMItemSuite, SetText, 32);
FW_AT(ADMItemSuite, SetBooleanValue, 40);
FW_AT(ADMItemSuite, GetBooleanValue, 48);
FW_SIZE(ADMItemSuite, 56);

FW_AT(ADMListSuite, SetMenuId, 0);
FW_AT(ADMListSuite, NumberOfEntries, 8);
FW_AT(ADMListSuite, InsertEntry, 16);
FW_AT(ADMListSuite, FindEntry, 24);
FW_AT(ADMListSuite, GetActiveEntry, 32);
FW_SIZE(ADMListSuite, 40);

FW_AT(ADMEntrySuite, SetId, 0);
FW_AT(ADMEntrySuite, SetText, 8);
FW_AT(ADMEntrySuite, SetUserData, 16);
FW_AT(ADMEntrySuite, GetUserData, 24);
FW_AT(ADMEntrySuite, Select, 32);
FW_SIZE(ADMEntrySuite, 40);

// The suites acquired but never called: one reserved pointer each.
FW_SIZE(MdMemorySuite, 8);
// Only the size is checked for these. An empty struct would have size 1 in C++, so 8 shows that
// the reserved pointer is there.
FW_SIZE(SPAccessSuite, 8);
FW_SIZE(FixedMathSuite, 8);
FW_SIZE(UndoSuite, 8);
FW_SIZE(MatchingArtSuite, 8);
FW_SIZE(ADMIconSuite, 8);

#endif
