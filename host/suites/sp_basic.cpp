// "SP Basic Suite" and "SP Blocks Suite".
#include "host/suites/sp_basic.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/suites/catalog.h"
#include "sdk/codes.h"

namespace host {
namespace {

constexpr const char* kBasic = "SP Basic Suite";
constexpr const char* kBlocks = sdk::SPBlocksSuite::kName;

// Host memory blocks are never given back to the C runtime while the host
// lives, so a handle is never reused and a double free is always caught.
struct BlockStore : Component {
  std::deque<std::vector<unsigned char>> blocks;
};

// A new block of `size` bytes (at least 1), filled with 0xCD so fields the
// module never sets show; in the ledger as "<size> bytes" and `ledgerNote`.
sdk::Err AllocateHostBlock(const char* suite, std::size_t size, void** block, const char* ledgerNote = "") {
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

// Gives a block back; one freed twice, or never handed out, is a misuse and
// answered 'CANT'.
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

sdk::Err FWAPI AcquireSuite(const char* name, std::int32_t version, const void** suite) {
  HostCall call(kBasic, "AcquireSuite", {{"name", name ? name : ""}, {"version", version}});
  if (call.fault()) return call.Return(*call.fault());
  if (suite == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  const SuiteProvider* provider = FindSuite(name, version);
  if (provider == nullptr || call.host().IsWithheld(name, version)) return call.Return(sdk::kSuiteNotFoundErr);
  *suite = provider->table();
  call.host().ledger().AddSuite(name, version);
  return call.Return(sdk::kNoErr);
}

sdk::Err FWAPI ReleaseSuite(const char* name, std::int32_t version) {
  HostCall call(kBasic, "ReleaseSuite", {{"name", name ? name : ""}, {"version", version}});
  if (call.fault()) return call.Return(*call.fault());
  // Releasing a suite that is not held is answered, not a misuse: the module's
  // release loop does exactly that after a failed acquisition.
  if (name == nullptr || !call.host().ledger().RemoveSuite(name, version))
    return call.Return(sdk::kSuiteNotFoundErr, {{"held", false}});
  return call.Return(sdk::kNoErr);
}

std::int32_t FWAPI IsEqual(const char* a, const char* b) {
  HostCall call(kBasic, "IsEqual", {{"a", a ? a : ""}, {"b", b ? b : ""}}, false);
  if (a == nullptr || b == nullptr) {
    call.Misuse("null string");
    call.Return(0);
    return 0;
  }
  std::int32_t equal = std::strcmp(a, b) == 0 ? 1 : 0;
  call.Return(equal);
  return equal;
}

sdk::Err FWAPI AllocateBlock(std::size_t size, void** block) { return AllocateHostBlock(kBasic, size, block); }
sdk::Err FWAPI FreeBlock(void* block) { return FreeHostBlock(kBasic, block); }

sdk::Err FWAPI BlocksAllocate(std::size_t size, void** block) {
  return AllocateHostBlock(kBlocks, size, block, " (blocks suite)");
}
sdk::Err FWAPI BlocksFree(void* block) { return FreeHostBlock(kBlocks, block); }

const sdk::SPBasicSuite kBasicSuite = {AcquireSuite, ReleaseSuite, IsEqual, AllocateBlock, FreeBlock};
const sdk::SPBlocksSuite kBlocksSuite = {BlocksAllocate, BlocksFree};

}  // namespace

const sdk::SPBasicSuite& BasicSuiteTable() { return kBasicSuite; }
const void* BlocksSuiteTable() { return &kBlocksSuite; }

}  // namespace host
