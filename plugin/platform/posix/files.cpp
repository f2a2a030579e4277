// File checks on POSIX: "read-only" is a file whose owner may not write it.
// The mode bits are tested rather than access(), which answers "writable" for
// root whatever the bits say.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "plugin/platform/last_error.h"
#include "plugin/platform/platform.h"
#include "plugin/platform/posix/paths.h"

namespace fenwarp::platform {

bool FileExists(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
    return false;
  }
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  if (stat(posixPath.c_str(), &st) == 0) return true;
  RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
  return false;
}

bool FileIsReadWrite(const char* path) {
  if (path == nullptr) {
    RecordFailure(kErrorInvalidParameter);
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
  if (access(posixPath.c_str(), R_OK | W_OK) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
    return false;
  }
  return true;
}

void ClearReadOnly(const char* path) {
  if (path == nullptr) return;
  std::string posixPath = posix::ToPosixPath(path);
  struct stat st {};
  if (stat(posixPath.c_str(), &st) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
    return;
  }
  if (st.st_mode & S_IWUSR) return;
  if (chmod(posixPath.c_str(), (st.st_mode & 07777) | S_IWUSR) != 0) {
    RecordFailure(posix::WinErrorFromErrno(errno, posixPath));
  }
}

void ToShownPath(char* path) {
  for (; path != nullptr && *path != '\0'; ++path)
    if (*path == '\\') *path = '/';
}

}  // namespace fenwarp::platform
