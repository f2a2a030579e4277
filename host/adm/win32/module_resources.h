// The module whose resources the dialog templates and the string table come
// from on Windows: the loaded Fenwarp.aip, or the built file read as data.
#pragma once

#include <windows.h>

namespace host {

HMODULE ModuleResourceHandle();

}  // namespace host
