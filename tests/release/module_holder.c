/* Keeps a module loaded the way a running host does, for the installer tests:
 *   module_holder MODULE READY_FILE STOP_FILE
 * loads MODULE, writes READY_FILE once it is loaded, and unloads it and ends
 * when STOP_FILE appears (or after two minutes). Answers 0 when the module
 * loaded, 1 when it could not be loaded, 2 for bad usage. */
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == NULL) return 1;
  HANDLE ready = CreateFileA(argv[2], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int waited = 0; waited < 1200; ++waited) {
    if (GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(100);
  }
  FreeLibrary(module);
  return 0;
}
