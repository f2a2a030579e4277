// The only door from the plug-in to the operating system. win32/ calls the
// real Windows API; posix/ is a substitute with the same observable behaviour
// (registry from a text file, profile files with the Windows rules, paths in
// Windows form mapped to POSIX ones; see docs/platform.md). Results are
// Windows error numbers on both. Every operation answers a code or a flag and
// never throws.
//
// Do not include <windows.h> ahead of this header: it turns the name
// WriteProfileString into a macro.
#pragma once

#include <cstdint>

namespace fenwarp::platform {

// ---- Registry, read only, under the current user --------------------------

// An open key; CloseKey releases it.
using RegistryKey = struct OpaqueRegistryKey*;

// Open `subKey` under the current user for querying values (options 0).
// Answers 0 and an open key, or a system error (2: no such key) and null.
std::int32_t OpenUserKey(const char* subKey, RegistryKey* key);

// Read value `name` into buffer[0..*size). On entry *size is the buffer's size;
// on return it is the size the value needs: its stored bytes, terminator
// included only when it was stored. A string stored without its terminator
// gets one after its bytes when the buffer has room for it (not counted in
// *size); one that exactly fills the buffer comes back without.
// Answers 0, 2 (no such value) or 234 (the value needs more than *size, which
// then holds the needed size; the buffer's content is then unspecified).
// The value's type is neither asked for nor told.
std::int32_t QueryValue(RegistryKey key, const char* name, unsigned char* buffer, std::uint32_t* size);

void CloseKey(RegistryKey key);

// ---- Profile (INI) files ----------------------------------------------------
// The rules both twins follow (names, blanks, quotes, line ends, encodings,
// damaged files, where a write puts its line) are written in one place:
// docs/platform.md, "Profile files".

// Value of `key` in `section` of `file`, or `defaultValue` (null: empty) when
// the file, section or key is missing; at most size - 1 characters and a
// terminator go into buffer. Answers the number of characters written.
// `section` and `key` must be given (no listings).
std::uint32_t ReadProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                                std::uint32_t size, const char* file);

// Set `key` in `section` of `file` to `value`, creating the file, the section
// and the key where missing; a null `value` deletes the key (a failed save
// takes back a key it added). `section` and `key` must be given (87
// otherwise: no section is ever deleted). Answers false when the file cannot
// be written (read-only file: 5; missing folder: 3); LastError() says why.
bool WriteProfileString(const char* section, const char* key, const char* value, const char* file);

// ---- Files --------------------------------------------------------------------

// True when something (a file or a folder) has this name.
bool FileExists(const char* path);
// True when `path` is a file that may be both read and written: false for a
// missing file (2, or 3 when its folder is missing), a read-only file and a
// folder (5).
bool FileIsReadWrite(const char* path);
// Clear the read-only attribute; the outcome is not reported.
void ClearReadOnly(const char* path);
// Delete the file; false when it cannot be (2 when it is not there, 5 for a
// read-only file or a folder); LastError() says why.
bool RemoveFile(const char* path);

// Rewrites `path` (a terminated text) in place into the form this system
// shows a path to a person in: on Windows as it is; on POSIX with every "\"
// a "/", the form the file is known by, so that an alert never mixes the
// two.
void ToShownPath(char* path);

// ---- Processes ----------------------------------------------------------------

// Start the program the command line names (first, possibly quoted, part),
// with the host's environment and current folder, inheriting no handles,
// without waiting for it and keeping nothing of it. False when it could not
// be started (2: no such program, 3: no such folder, 5: not allowed);
// LastError() says why. Windows may write into `commandLine`.
bool StartProcess(char* commandLine);

// The code of the last failure of any operation above, kept until the next
// failure (a success does not clear it): 2 file not found, 3 path not found,
// 5 access denied, ...
std::uint32_t LastError();

}  // namespace fenwarp::platform
