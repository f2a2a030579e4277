// "Send to Emb Application": writes the selection (or the whole document) as
// EMF into the selected embroidery application's "Images" folder and starts
// the application on it.
#pragma once

#include "sdk/abi.h"
#include "sdk/codes.h"
#include "sdk/message.h"

namespace fenwarp {

// Every failure is shown in an alert and answered as a code: 'PARM' when the
// application is missing, its folder cannot be handed over (a double quote in
// it, or too long for the hand-over path or the command line) or the file is
// not there after the export; 'CANT' when the export failed; a host code for a
// refused format or document request; a system code when the application did
// not start.
sdk::Err SendToEmbApplication(sdk::MenuMessage* message);

}  // namespace fenwarp
