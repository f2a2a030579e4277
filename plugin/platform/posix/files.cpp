// File checks on POSIX: "read-only" is a file whose owner may not write it.
// The mode bits are tested rather than access(), which answers "writable" for
// root whatever the bits say.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/paths.h"
#include "plugin/platform/posix/system_call_seam.h"

namespace fenwarp::platform {

// stat follows symbolic links, so a link whose target is gone counts as missing.
bool FileExists(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kGetFileAttributesA)) {
    RecordFailure(refused);
    return false;
  }
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  if (stat(posixPath.c_str(), &st) == 0) return true;
  // errno is read as an argument, before WinErrorFromErrno runs its own stat and may change it;
  // another call in between could lose the cause.
  RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
  return false;
}

bool FileIsReadWrite(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kGetFileAttributesA)) {
    RecordFailure(refused);
    return false;
  }
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  if (stat(posixPath.c_str(), &st) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
    return false;
  }
  // A folder cannot take the file's place; a read-only file cannot be written over.
  if (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0) {
    RecordFailure(kErrorAccessDenied);
    return false;
  }
  // The owner's write bit does not show that this process may use the file: access also turns away
  // a user without rights and a read-only file system, both reported as 5.
  if (access(posixPath.c_str(), R_OK | W_OK) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
    return false;
  }
  return true;
}

void ClearReadOnly(const char* path) {
  if (path == nullptr) return;
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kGetFileAttributesA)) {
    RecordFailure(refused);
    return;
  }
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  if (stat(posixPath.c_str(), &st) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
    return;
  }
  // An already writable file needs no change, so kSetFileAttributesA is not asked for.
  if (st.st_mode & S_IWUSR) return;
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kSetFileAttributesA)) {
    RecordFailure(refused);
    return;
  }
  // The mask drops the file type bits of st_mode; only the owner's write bit is added, so 0444
  // becomes 0644.
  if (chmod(posixPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
  }
}

bool RemoveFile(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  if (std::uint32_t refused = posix::Refused(sdk::SystemCall::kDeleteFileA)) {
    RecordFailure(refused);
    return false;
  }
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  // Windows deletes neither a folder nor a read-only file.
  if (stat(posixPath.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0)) {
    RecordFailure(kErrorAccessDenied);
    return false;
  }
  // unlink asks for write permission on the folder, not the file, so without the check above a
  // read-only file could go. A missing file passes that check and gets its 2 or 3 here.
  if (unlink(posixPath.c_str()) == 0) return true;
  RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
  return false;
}

// Swaps one character for one, so the length stays the same. The drive is kept, unlike in
// ToPosixPath: "C:\a.ini" becomes "C:/a.ini".
void ToShownPath(char* path) {
  for (; path != nullptr && *path != '\0'; ++path)
    if (*path == '\\') *path = '/';
}

}  // namespace fenwarp::platform
