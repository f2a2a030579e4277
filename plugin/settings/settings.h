// The user's settings: which embroidery applications are installed, which one
// is the target, the export type and curve optimisation. They live in
// PluginGlobals while the host runs and in "FenwarpSettings.ini" (section
// "General": "EmbAppType", "ExportType", "OptimiseCurves", decimal texts) in
// the host's settings folder between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "plugin/shell/buffer_sizes.h"
#include "sdk/abi.h"

namespace fenwarp {

struct TargetApp;

// Reads the application's "AppPath" into `folder`. True when the application
// counts as installed: its key holds a non-empty value that fits in 256 bytes
// with its terminator. The value's type plays no part; whatever bytes it
// holds are taken as text. Detection and the send command both ask here.
// `failure`, when given, receives the system's code when the key or value is
// there but could not be read (anything but "no such key or value" and "too
// big"), else 0.
bool ReadAppFolder(const TargetApp& app, char (&folder)[kPathSize], std::int32_t* failure = nullptr);

// ORs into installedAppMask the bit of each application whose registry key
// holds a non-empty "AppPath" that fits in 256 bytes with its terminator.
// Never clears a bit. A missing key or value means "not installed". Answers
// 0, or the system's code for the first key it could not read (its
// application then counts as not installed, and the others are still read).
std::int32_t DetectInstalledApps();

// Corrects embAppType against installedAppMask, in memory only: 0 when
// nothing is installed; unchanged when it shares a bit with the mask; else
// the lowest installed bit.
void ChooseTargetApp();

// The settings file's name, "FenwarpSettings.ini", for texts that cannot name
// its folder.
extern const char* const kSettingsFileName;

// The settings file's full name: the host's settings folder followed by
// "\FenwarpSettings.ini". Answers 0, the host's code, or 'CANT' when the
// name would not fit the buffer (a cut name would name another file).
// `wholeName`, when given, receives the name however long it is, so that a
// name too long for the buffer can still be shown; it stays empty when the
// host gave no folder.
sdk::Err SettingsFilePath(char (&fileName)[kPathSize], std::string* wholeName = nullptr);

// Start-up: detection, then reading the file (or creating it with the
// current values when missing), then ChooseTargetApp. A settings folder the
// host cannot give is thrown as ai::Error with the host's code, after
// detection and before anything touches a file. A file that cannot be
// created is thrown with the system's code, and none is left. A key
// detection could not read is thrown last, once the file has been read: a
// start-up that does not know every installed application says so.
void LoadSettings();

// Writes the three current values to `fileName`, making a read-only file
// writable first. Answers 0, or the system's error number of the first write
// that failed (the writes after it are not tried, and the values written
// before it are put back as the file held them: all three change or none).
std::uint32_t SaveSettings(const char* fileName);

}  // namespace fenwarp
