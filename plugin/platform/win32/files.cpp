// File checks on the file's attributes.
#include <windows.h>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"

namespace fenwarp::platform {

bool FileExists(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  // A folder has attributes too, so it also answers true here.
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  RecordFailure(GetLastError());
  return false;
}

bool FileIsReadWrite(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // Read straight after the failed call, before another system call can replace the code.
    RecordFailure(GetLastError());
    return false;
  }
  // A folder cannot take the file's place, and a read-only file cannot be
  // written over: both are refused as access denied.
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) {
    RecordFailure(kErrorAccessDenied);
    return false;
  }
  return true;
}

// Callers get no answer: a failure is just recorded, and a null path is ignored without a record.
void ClearReadOnly(const char* path) {
  if (path == nullptr) return;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    RecordFailure(GetLastError());
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_READONLY)) return;
  attributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
  // Clearing the flag keeps the other bits: 0x21 becomes 0x20. A file whose sole bit was read-only
  // (0x1) comes down to 0, so FILE_ATTRIBUTE_NORMAL is passed, the value that means no other
  // attribute is set.
  if (!SetFileAttributesA(path, attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes)) RecordFailure(GetLastError());
}

// DeleteFileA refuses a read-only file with access denied, so such a file needs ClearReadOnly
// first.
bool RemoveFile(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (DeleteFileA(path)) return true;
  RecordFailure(GetLastError());
  return false;
}

void ToShownPath(char*) {}

}  // namespace fenwarp::platform
