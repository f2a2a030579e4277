// The host's side of sdk/sp_basic.h: the basic suite, which arrives with every
// message, hands out every suite of the catalogue (host/suites/catalog.h), and
// both it and "SP Blocks Suite" hand out memory blocks by the same rules; a
// block call is recorded under the suite the module called.
#pragma once

#include "sdk/sp_basic.h"

namespace host {

// The basic suite's operations; each Host hands the module its own copy
// (Host::BasicSuite()).
const sdk::SPBasicSuite& BasicSuiteTable();

}  // namespace host
