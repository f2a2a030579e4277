#include "host/blocks.h"

#include <deque>
#include <string>
#include <vector>

#include "host/host.h"
#include "sdk/codes.h"

namespace host {
namespace {

// Host memory blocks are never given back to the C runtime while the host
// lives, so a handle is never reused and a double free is always caught.
struct BlockStore : Component {
  std::deque<std::vector<unsigned char>> blocks;
};

}  // namespace

sdk::Err AllocateHostBlock(const char* suite, std::size_t size, void** block, const char* ledgerNote) {
  HostCall call(suite, "AllocateBlock", {{"size", size}});
  if (call.fault()) return call.Return(*call.fault());
  if (block == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  auto& store = call.host().Get<BlockStore>().blocks;
  store.emplace_back(size == 0 ? 1 : size, 0xCD);
  *block = store.back().data();
  call.host().ledger().Add(ObjectKind::MemoryBlock, *block, std::to_string(size) + " bytes" + ledgerNote);
  return call.Return(sdk::kNoErr, {{"block", HandleName(*block)}});
}

sdk::Err FreeHostBlock(const char* suite, void* block) {
  HostCall call(suite, "FreeBlock", {{"block", HandleName(block)}});
  if (call.fault()) return call.Return(*call.fault());
  Ledger& ledger = call.host().ledger();
  if (!ledger.Remove(ObjectKind::MemoryBlock, block)) {
    call.Misuse(ledger.WasRetired(ObjectKind::MemoryBlock, block) ? "block freed twice"
                                                                   : "block the host never gave out");
    return call.Return(sdk::kCantErr);
  }
  return call.Return(sdk::kNoErr);
}

}  // namespace host
