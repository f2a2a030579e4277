// The records that come with every call of the plug-in's entry point, and the
// entry point's signature.
#pragma once

#include "sdk/abi.h"

namespace sdk {

struct SPBasicSuite;

// Sent with every message. Host-defined layout; the plug-in reads it and
// writes only `globalsSlot`.
struct HostMessage {
  std::int32_t check;         // filled by the host; the plug-in never reads it
  PluginRef pluginRef;        // this plug-in, for menu creation and dialogs
  void* globalsSlot;          // held for the plug-in while its code is unloaded
  SPBasicSuite* basicSuite;   // valid for the duration of the call
};

// Sent with caller "AI Menu": a complete HostMessage, then the item concerned.
struct MenuMessage {
  HostMessage d;
  MenuItemHandle menuItem;    // the item chosen ("AI Go") or to update ("AI Update")
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(HostMessage, check) == 0);
static_assert(offsetof(HostMessage, pluginRef) == 4);
static_assert(offsetof(HostMessage, globalsSlot) == 8);
static_assert(offsetof(HostMessage, basicSuite) == 12);
static_assert(offsetof(MenuMessage, menuItem) == 16);
#endif
// x64: pointers and handles take 8 bytes at 8-byte boundaries, so four bytes
// of padding follow `check`.
#if defined(_WIN64)
static_assert(offsetof(HostMessage, check) == 0);
static_assert(offsetof(HostMessage, pluginRef) == 8);
static_assert(offsetof(HostMessage, globalsSlot) == 16);
static_assert(offsetof(HostMessage, basicSuite) == 24);
static_assert(sizeof(HostMessage) == 32);
static_assert(offsetof(MenuMessage, menuItem) == 32);
static_assert(sizeof(MenuMessage) == 40);
#endif

// Callers and selectors the host sends.
namespace caller {
constexpr const char* kAccess = "SP Access";
constexpr const char* kInterface = "SP Interface";
constexpr const char* kMenu = "AI Menu";
}  // namespace caller
namespace selector {
constexpr const char* kUnload = "Unload";
constexpr const char* kReload = "Reload";
constexpr const char* kStartup = "Startup";
constexpr const char* kShutdown = "Shutdown";
constexpr const char* kAbout = "About";
constexpr const char* kGo = "AI Go";
constexpr const char* kUpdate = "AI Update";
}  // namespace selector

// The one export of the module, found by the name the PIPL resource gives.
// caller/selector: zero-terminated, owned by the host. message: a HostMessage,
// a MenuMessage when caller is "AI Menu". Returns 0 or an error code.
using PluginMainProc = Err(FWAPI*)(const char* caller, const char* selector, void* message);
constexpr const char* kEntryPointName = "PluginMain";

}  // namespace sdk
