#!/bin/sh
# Compiles or links with the win32 thread model's driver in place of the posix
# one. Both drivers are the same GCC; they differ only in the runtime they
# pick. The shipped module takes the win32 one: the posix-threads runtime
# allocates a thread-local-storage slot per load that unloading never gives
# back, so a host that reloads the module runs out of slots. Test programs
# keep the posix driver, which GoogleTest needs for std::mutex.
compiler=$1
shift
case $compiler in
  *-posix) exec "${compiler%-posix}-win32" "$@" ;;
  *) exec "$compiler" "$@" ;;
esac
