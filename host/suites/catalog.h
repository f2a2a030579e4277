// Every suite this host can hand out, by name and version: the index of
// host/suites/, where each contract header's suites have their host side in
// the file of the same name (sdk/menu_suite.h in menu_suite.cpp, ...).
#pragma once

#include <cstdint>

namespace host {

struct SuiteProvider {
  const char* name;
  std::int32_t version;
  const void* (*table)();
};

// The catalogue, terminated by an entry with a null name.
const SuiteProvider* SuiteCatalog();
const SuiteProvider* FindSuite(const char* name, std::int32_t version);

// Tables, each defined in the file named for the header that declares its suite.
const void* BlocksSuiteTable();
const void* UnicodeStringSuiteTable();
const void* FilePathSuiteTable();
const void* OpaqueSuiteTable();
const void* ADMBasicSuiteTable();
const void* ADMDialogSuiteTable();
const void* ADMItemSuiteTable();
const void* ADMListSuiteTable();
const void* ADMEntrySuiteTable();
const void* UserSuiteTable();
const void* ActionManagerSuiteTable();
const void* DocumentSuiteTable();
const void* DocumentListSuiteTable();
const void* ArtSetSuiteTable();
const void* ArtSuiteTable();
const void* FileFormatSuiteTable();
const void* MenuSuiteTable();
const void* FoldersSuiteTable();

}  // namespace host
