# Cross toolchain for the 64-bit module: x64 Windows with MinGW-w64, the same
# sources as the 32-bit one. Thread model as there (mingw-i686.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# A pointer or handle squeezed into 32 bits is a build failure, not a warning.
# (G++ refuses a narrowing pointer-to-integer cast by itself; the C warning
# covers C sources.)
set(CMAKE_C_FLAGS_INIT "-Wpointer-to-int-cast -Wint-to-pointer-cast -Werror")
set(CMAKE_CXX_FLAGS_INIT "-Wint-to-pointer-cast -Werror")
# Everything runs under 64-bit Wine, in prefixes of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine64-run.sh)
