// Every alert the module can show, in one place: the texts, and the parts
// that a number, a folder or a file name completes. The README's message
// table is checked against this file and strings.rc.
#pragma once

namespace fenwarp::texts {

// The send.
constexpr const char* kNotInstalled = "Embroidery application is not installed in your computer!";
constexpr const char* kExportFailed = "Export to Embroidery failed with error: ";  // then the code
constexpr const char* kStartFailed = " returned with error: ";  // after the command line, then the code
constexpr const char* kQuoteInFolder =
    "The embroidery application's folder path contains a double quote (\"), which its command line cannot carry!";
// Then the folder's length, kTooLongMiddle, the longest that fits and kTooLongEnd.
constexpr const char* kTooLongFolder = "The embroidery application's folder path is too long for the hand-over file: ";
constexpr const char* kTooLongMiddle = " characters, at most ";
constexpr const char* kTooLongEnd = " allowed!";

// The settings dialog.
constexpr const char* kNothingInstalled = "Could not find an Embroidery Application!";
// After Apply, when the settings cannot be kept: kNotSavedTo, the file, then
// kErrorOpen, the code and kErrorClose, or kNameTooLong; kNoFolder, the
// file's name, kErrorOpen, the code, kErrorClose;
// each then kStayInEffect.
constexpr const char* kNotSavedTo = "The settings could not be saved to ";
constexpr const char* kNoFolder = "The settings could not be saved: the host gave no folder for ";
constexpr const char* kNameTooLong = ": its full name is longer than 255 characters.";
constexpr const char* kStayInEffect = " They stay in effect until the host quits.";
constexpr const char* kErrorOpen = " (error ";  // then the code
constexpr const char* kErrorClose = ").";

// A suite the host refused: "Error: N, suite: NAME, version: V!".
constexpr const char* kSuiteError = "Error: ";
constexpr const char* kSuiteName = ", suite: ";
constexpr const char* kSuiteVersion = ", version: ";
constexpr const char* kSuiteEnd = "!";

}  // namespace fenwarp::texts
