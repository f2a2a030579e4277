#include "plugin/settings/target_apps.h"

namespace fenwarp {

// Order matters: detection walks it, and the dialog lists it, top to bottom.
const TargetApp TargetApps[kTargetAppCount] = {
    {1, "Ryx 3", "Software\\Talvenor\\Ryx 3.0", "\\Ryx.exe"},
    {2, "Dax 3", "Software\\Quenlar\\Quenlar Dax", "\\Dax.exe"},
    {4, "Pellinor 2.0", "Software\\Talvenor\\Pellinor 2.0", "\\Pellinor2.exe"},
    {8, "Dax Pyl", "Software\\Quenlar\\Quenlar Dax - Pyl", "\\DaxPyl.exe"},
};

}  // namespace fenwarp
