// The binary contract between host and plug-in: calling convention, export
// macro, the error type and the opaque handles that cross the boundary.
//
// Everything that crosses is plain data: 32-bit codes, zero-terminated 8-bit
// text, pointers to records laid out here, and opaque handles. No C++ object,
// no exception and no allocation ever crosses; each side frees what it made.
#pragma once

#include <cstddef>
#include <cstdint>

// Every host operation and the plug-in entry point use one calling convention.
// On 32-bit Windows a mismatch corrupts the stack, so it is spelled once here;
// x64 has a single convention, which __cdecl leaves as it is.
#if defined(_WIN32)
#define FWAPI __cdecl
#define FW_EXPORT extern "C" __declspec(dllexport)
#else
#define FWAPI
#define FW_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace sdk {

// A 32-bit result: 0 is success, anything else a host code or a four-character
// code (see codes.h).
using Err = std::int32_t;

// Opaque handles. The plug-in never looks inside; the host hands them out and
// takes them back. Distinct types so one cannot be passed for another.
using PluginRef = struct OpaquePlugin*;
using UnicodeStringRef = struct OpaqueUnicodeString*;
using FilePathRef = struct OpaqueFilePath*;
using MenuItemHandle = struct OpaqueMenuItem*;
using MenuGroupHandle = struct OpaqueMenuGroup*;
using FileFormatHandle = struct OpaqueFileFormat*;
using ActionParamBlockRef = struct OpaqueActionParamBlock*;
using DocumentHandle = struct OpaqueDocument*;
using ArtSetHandle = struct OpaqueArtSet*;
using ArtHandle = struct OpaqueArt*;
using ADMDialogRef = struct OpaqueADMDialog*;
using ADMItemRef = struct OpaqueADMItem*;
using ADMListRef = struct OpaqueADMList*;
using ADMEntryRef = struct OpaqueADMEntry*;
using ADMNotifierRef = struct OpaqueADMNotifier*;
using ADMUserData = void*;

}  // namespace sdk
