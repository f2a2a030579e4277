// Memory blocks the host hands the module. Two suites hand them out (the
// basic suite and the blocks suite); both follow these rules, and a call is
// recorded under the suite the module called.
#pragma once

#include <cstddef>

#include "sdk/abi.h"

namespace host {

// A new block of `size` bytes (at least 1), filled with 0xCD so fields the
// module never sets show; in the ledger as "<size> bytes" and `ledgerNote`.
sdk::Err AllocateHostBlock(const char* suite, std::size_t size, void** block, const char* ledgerNote = "");

// Gives a block back; one freed twice, or never handed out, is a misuse and
// answered 'CANT'.
sdk::Err FreeHostBlock(const char* suite, void* block);

}  // namespace host
