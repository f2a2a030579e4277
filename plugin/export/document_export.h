// Writing the selection or the whole current document to a file in one of the
// host's formats, by playing the host's export action. The operations are
// members of DocumentActions; this header is what the send command includes.
#pragma once

#include "plugin/actions/document_actions.h"
