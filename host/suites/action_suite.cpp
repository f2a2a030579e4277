// "AI Action Manager Suite" 3: the parameter blocks, and the plays of the
// host's recorded actions (host/actions/action_manager.h).
#include <functional>

#include "host/actions/action_manager.h"
#include "host/suites/catalog.h"
#include "host/suites/string_suites.h"
#include "sdk/action_suite.h"
#include "sdk/codes.h"

namespace host {
namespace {

// Lets a module build parameter blocks and play the host's recorded actions with them. A block is
// an element of ActionManager's blocks(), its address doubles as the handle the module holds, and
// the host's ledger decides whether that handle may still be used. NewParamBlock has to come
// first; the setters each build one ParamEntry and pass it to Put, which checks the call and
// stores the entry. PlayActionEvent hands the collected entries to ActionManager's Perform and
// adds the play to its list of plays, refused ones included.
constexpr const char* kSuite = sdk::ActionManagerSuite::kName;

ActionManager& Actions(HostCall& call) { return call.host().Get<ActionManager>(); }

// Starts from an explicit array so that a block without entries is recorded as [] and not as null.
nlohmann::json EntriesJson(const std::vector<ParamEntry>& entries) {
  nlohmann::json j = nlohmann::json::array();
  for (const ParamEntry& e : entries) j.push_back(EntryJson(e));
  return j;
}

// The cast is reached only once the ledger has confirmed the handle, so a stale or foreign pointer
// is never followed. A null result has already been reported as a misuse, and callers just answer
// an error.
ActionManager::Block* LiveBlock(HostCall& call, sdk::ActionParamBlockRef ref) {
  Ledger& ledger = call.host().ledger();
  if (!ledger.IsAlive(ObjectKind::ParamBlock, ref)) {
    call.Misuse(ledger.WasRetired(ObjectKind::ParamBlock, ref) ? "parameter block used after it was disposed of"
                                                                : "handle is not a parameter block the host gave out");
    return nullptr;
  }
  return reinterpret_cast<ActionManager::Block*>(ref);
}

sdk::Err FWAPI NewParamBlock(sdk::ActionParamBlockRef* block) {
  HostCall call(kSuite, "NewParamBlock");
  // A fault ends the call before the arguments are looked at, so *block is left unwritten.
  if (call.fault()) return call.Return(*call.fault());
  if (block == nullptr) {
    call.Misuse("null out pointer");
    return call.Return(sdk::kCantErr);
  }
  // The new element's address becomes the handle, so blocks() has to be a container that does not
  // move its elements when it grows.
  auto& blocks = Actions(call).blocks();
  blocks.emplace_back();
  *block = reinterpret_cast<sdk::ActionParamBlockRef>(&blocks.back());
  // Without this entry LiveBlock would refuse the handle just given out.
  call.host().ledger().Add(ObjectKind::ParamBlock, *block, "parameter block");
  return call.Return(sdk::kNoErr, {{"block", HandleName(*block)}});
}

sdk::Err FWAPI DisposeParamBlock(sdk::ActionParamBlockRef block) {
  HostCall call(kSuite, "DisposeParamBlock", {{"block", HandleName(block)}});
  if (call.fault()) return call.Return(*call.fault());
  // The module offers a block it never got back too; that is answered.
  if (block == nullptr) return call.Return(sdk::kParmErr);
  if (LiveBlock(call, block) == nullptr) return call.Return(sdk::kCantErr);
  // The handle is retired in the ledger and nothing is erased from blocks() here, so other handles
  // are not disturbed. Disposing of the same block again ends in LiveBlock's misuse.
  call.host().ledger().Remove(ObjectKind::ParamBlock, block);
  return call.Return(sdk::kNoErr);
}

// Puts `entry` into the block; a key put again keeps its place, takes the new value.
sdk::Err Put(const char* op, sdk::ActionParamBlockRef block, ParamEntry entry,
             const std::function<bool(HostCall&, ParamEntry&)>& read = nullptr) {
  HostCall call(kSuite, op, {{"block", HandleName(block)}, {"key", KeyText(entry.key)}});
  if (call.fault()) return call.Return(*call.fault());
  if (block == nullptr) return call.Return(sdk::kParmErr);  // no block to put into: answered
  ActionManager::Block* b = LiveBlock(call, block);
  if (b == nullptr) return call.Return(sdk::kCantErr);
  // The callback runs after the fault and block checks, so the module's value is read or judged
  // only when there is a live block to take it. If it answers false, the block stays as it was.
  if (read && !read(call, entry)) return call.Return(sdk::kCantErr);
  // Taken after the callback, which may have filled in the text or the raw bytes.
  nlohmann::json recorded = EntryJson(entry);
  // Keeps keys unique within a block. With keys 1, 2 stored, putting 1 again overwrites the first
  // entry, type included, and the block still holds two entries in the order 1, 2.
  for (ParamEntry& e : b->entries)
    if (e.key == entry.key) {
      e = entry;
      return call.Return(sdk::kNoErr, {{"entry", recorded}, {"replaced", true}});
    }
  b->entries.push_back(entry);
  return call.Return(sdk::kNoErr, {{"entry", recorded}});
}

// Sets no type, so ParamEntry's default type has to be the integer one.
sdk::Err FWAPI SetInteger(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t value) {
  ParamEntry e;
  e.key = key;
  e.integer = value;
  return Put("SetInteger", block, e);
}

sdk::Err FWAPI SetReal(sdk::ActionParamBlockRef block, std::int32_t key, float value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Real;
  e.real = value;
  return Put("SetReal", block, e);
}

sdk::Err FWAPI SetBoolean(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Boolean;
  e.integer = value;
  // The range check sits in the callback so that the misuse is reported on Put's own call. A value
  // of 2 answers kCantErr and stores nothing.
  return Put("SetBoolean", block, e, [value](HostCall& call, ParamEntry&) {
    if (value == 0 || value == 1) return true;
    call.Misuse("boolean that is neither 0 nor 1");
    return false;
  });
}

sdk::Err FWAPI SetString(sdk::ActionParamBlockRef block, std::int32_t key, const char* value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::String;
  return Put("SetString", block, e, [value](HostCall& call, ParamEntry& entry) {
    if (value == nullptr) {
      call.Misuse("null text");
      return false;
    }
    entry.text = value;
    return true;
  });
}

sdk::Err FWAPI SetUnicodeString(sdk::ActionParamBlockRef block, std::int32_t key, sdk::UnicodeStringRef value) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Unicode;
  return Put("SetUnicodeString", block, e, [value](HostCall& call, ParamEntry& entry) {
    auto text = StringText(call, value);
    if (!text) return false;
    entry.text = *text;  // copied: the module may release its string at once
    return true;
  });
}

sdk::Err FWAPI SetRawData(sdk::ActionParamBlockRef block, std::int32_t key, std::int32_t size, const void* data) {
  ParamEntry e;
  e.key = key;
  e.type = ParamEntry::Type::Raw;
  return Put("SetRawData", block, e, [size, data](HostCall& call, ParamEntry& entry) {
    // Size 0 with null data is accepted and stores an empty entry; null is refused only when there
    // are bytes to copy.
    if (size < 0 || (size > 0 && data == nullptr)) {
      call.Misuse("raw data with a negative size or no bytes");
      return false;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    entry.raw.assign(bytes, bytes + size);
    return true;
  });
}

sdk::Err FWAPI PlayActionEvent(const char* actionId, std::int32_t dialogMode, sdk::ActionParamBlockRef block) {
  nlohmann::json args = {{"action", actionId ? actionId : ""}, {"dialogMode", dialogMode},
                         {"block", HandleName(block)}};
  ActionManager::Block* b = nullptr;
  Host& host = Host::Current();
  // HostCall wants its arguments when it is built, so liveness is asked of the ledger directly
  // here. A dead handle leaves b null and its entries unread; the misuse is reported further down,
  // once there is a call to report it on.
  if (block != nullptr && host.ledger().IsAlive(ObjectKind::ParamBlock, block)) {
    b = reinterpret_cast<ActionManager::Block*>(block);
    args["entries"] = EntriesJson(b->entries);
  }
  HostCall call(kSuite, "PlayActionEvent", args);
  ActionManager::Play play;
  play.actionId = actionId ? actionId : "";
  play.dialogMode = dialogMode;
  play.withBlock = block != nullptr;
  // A copy, so the recorded play keeps what the module passed even if the block is changed or
  // disposed of later.
  if (b != nullptr) play.entries = b->entries;
  // The returns below all go through this, so a faulted or refused play is listed with its result
  // too.
  auto record = [&](sdk::Err result, nlohmann::json out) {
    play.result = result;
    Actions(call).mutablePlays().push_back(play);
    return call.Return(result, std::move(out));
  };
  if (call.fault()) return record(*call.fault(), {});
  if (actionId == nullptr) {
    call.Misuse("null action ID");
    return record(sdk::kCantErr, {});
  }
  if (block != nullptr && b == nullptr) {
    LiveBlock(call, block);  // records why
    return record(sdk::kCantErr, {});
  }
  // A null second argument means the action is played without a block.
  ActionOutcome outcome = Actions(call).Perform(play.actionId, b ? &b->entries : nullptr);
  return record(outcome.result, outcome.detail);
}

// Filled by position: the order must match the function pointers in sdk::ActionManagerSuite.
const sdk::ActionManagerSuite kTable = {NewParamBlock, DisposeParamBlock, SetInteger,     SetReal,
                                        SetBoolean,    SetString,         SetUnicodeString, SetRawData,
                                        PlayActionEvent};

}  // namespace

const void* ActionManagerSuiteTable() { return &kTable; }

}  // namespace host
