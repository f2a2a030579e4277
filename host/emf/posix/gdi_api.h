// The GDI metafile API on Linux: libEMF, which exposes the same functions.
#pragma once

#include <libEMF/emf.h>
// libEMF defines min and max as macros; std::min and std::max are meant.
#undef min
#undef max
