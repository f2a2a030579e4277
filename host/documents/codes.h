// Codes the host's documents and actions answer with when they refuse. The
// module passes them on unchanged; tests name them through these constants.
#pragma once

#include "sdk/codes.h"

namespace host {

constexpr sdk::Err kNoDocumentErr = sdk::FourCC("NDoc");      // no document open, or no such index
constexpr sdk::Err kNothingSelectedErr = sdk::FourCC("NSel"); // copy with an empty selection
constexpr sdk::Err kClipboardEmptyErr = sdk::FourCC("NClp");  // paste before any copy
constexpr sdk::Err kUnknownActionErr = sdk::FourCC("NAct");   // an action ID the host does not know
constexpr sdk::Err kUnknownFormatErr = sdk::FourCC("NFmt");   // 'frmt' names no writer of the host
constexpr sdk::Err kFileErr = sdk::FourCC("File");            // the file cannot be read or written
constexpr sdk::Err kNotADrawingErr = sdk::FourCC("BFmt");     // the file is not a drawing the host reads
// A required parameter is missing or of the wrong type: 'PARM'.
constexpr sdk::Err kParameterErr = sdk::kParmErr;

}  // namespace host
