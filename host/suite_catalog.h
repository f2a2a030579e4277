// Every suite this host can hand out, by name and version. Each host subsystem
// contributes its tables here.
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

// Tables, one function per host subsystem file.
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
