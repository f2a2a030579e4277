// The only door from the plug-in to the operating system. win32/ calls the
// real Windows API; posix/ is a substitute with the same observable behaviour
// (registry from a text file, profile files with the Windows rules, paths in
// Windows form mapped to POSIX ones). Results are Windows error numbers on both.
#pragma once

#include <cstdint>

namespace fenwarp::platform {

// ---- Registry, read only, under the current user --------------------------

using RegistryKey = struct OpaqueRegistryKey*;

// Open `subKey` under the current user for querying values (options 0).
// Answers 0 and an open key, or a system error (2: no such key).
std::int32_t OpenUserKey(const char* subKey, RegistryKey* key);

// Read value `name` into buffer[0..*size). On entry *size is the buffer's size;
// on return it is the size the value needs (terminator included when stored).
// Answers 0, 2 (no such value) or 234 (the value needs more than *size, which
// then holds the needed size). The value's type is neither asked for nor told.
std::int32_t QueryValue(RegistryKey key, const char* name, unsigned char* buffer, std::uint32_t* size);

void CloseKey(RegistryKey key);

// ---- Profile (INI) files ----------------------------------------------------

// Value of `key` in `section` of `file`, or `defaultValue` when the file,
// section or key is missing; at most size - 1 characters and a terminator go
// into buffer. Answers the number of characters written.
std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size, const char* file);

// Set `key` in `section` of `file` to `value`, creating the file, the section
// and the key where missing. Answers false when the file cannot be written.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file);

// ---- Files --------------------------------------------------------------------

bool FileExists(const char* path);
// True when the file exists and may be both read and written.
bool FileIsReadWrite(const char* path);
// Clear the read-only attribute; the outcome is not reported.
void ClearReadOnly(const char* path);

// ---- Processes ----------------------------------------------------------------

// Start the program the command line names (first, possibly quoted, part),
// with the host's environment and current folder, without waiting for it and
// keeping nothing of it. False when it could not be started; LastError() says why.
bool StartProcess(char* commandLine);

// The code of the last failed system call (2: file not found, 3: path not
// found, 5: access denied).
std::uint32_t LastError();

}  // namespace fenwarp::platform
