/*
 * Converts Windows paths for use in POSIX calls, and the errno of a failed call back into a
 * Windows error number. A caller converts first, makes its call, then passes errno with the
 * converted path, which is looked at again only for ENOENT. No state is kept between calls.
 */
#include "plugin/platform/posix/paths.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "plugin/platform/last_error.h"

namespace fenwarp::platform::posix {

std::string ToPosixPath(const char* windowsPath) {
  std::string path = windowsPath != nullptr ? windowsPath : "";
  // A drive counts only before a separator or the end: "C:" alone becomes "/", while "C:a.ini"
  // stays as it is.
  if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      (path.size() == 2 || path[2] == '\\' || path[2] == '/')) {
    path.erase(0, 2);
    if (path.empty()) path = "/";
  }
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::uint32_t WinErrorFromErrno(int error, const std::string& path) {
  switch (error) {
    case ENOENT: {
      std::string::size_type slash = path.find_last_of('/');
      // "/tmp/a.ini" gives "/tmp", "/a.ini" gives "/", and "a.ini" gives ".", the current folder.
      std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
      struct stat st {};
      return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kErrorFileNotFound : kErrorPathNotFound;
    }
    case ENOTDIR:
    case ELOOP:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kErrorAccessDenied;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case ENOEXEC:
      return kErrorBadExeFormat;
    case EINVAL:
    case E2BIG:
      return kErrorInvalidParameter;
    default:
      return kErrorGenFailure;
  }
}

}  // namespace fenwarp::platform::posix
