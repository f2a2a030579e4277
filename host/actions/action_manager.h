// What "AI Action Manager Suite" 3 (host/suites/action_suite.cpp) works on:
// parameter blocks with typed entries, and the host's recorded actions,
// performed for real on the document model:
//
//   "adobe_newDocument"    opens a new document: title 'name', size 'wdth' x
//                          'heit' (points); listed first and current
//   "adobe_openDocument"   opens the drawing at 'name'
//   "adobe_saveDocument"   writes the current document where it came from
//   "adobe_saveDocumentAs" writes it to 'name' with writer 'frmt'; it is then
//                          that file's document
//   "adobe_exportDocument" writes it to 'name' with writer 'frmt'; the
//                          document stays as it was
//   "adobe_closeDocument"  closes the current document ('all.' true: every
//                          one; 'save' true: saves first)
//   "adobe_placeDocument"  adds the drawing at 'name' to the current document,
//                          selected
//   "adobe_copy"           copies the current selection to the clipboard
//   "adobe_paste"          pastes the clipboard into the current document,
//                          selected in place of what was
//
// Refusals answer the codes of host/documents/codes.h. Blocks are counted in
// the ledger (ObjectKind::ParamBlock); the transcript records every entry put
// and every play with the block's entries.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "sdk/codes.h"

namespace host {

struct ParamEntry {
  enum class Type { Integer, Real, Boolean, String, Unicode, Raw };
  std::int32_t key = 0;
  Type type = Type::Integer;
  std::int32_t integer = 0;  // Integer, and Boolean as 0 or 1
  float real = 0;
  std::string text;          // String and Unicode
  std::vector<unsigned char> raw;
};

// "name" for 0x6E616D65: the key's four characters, first from the top byte.
std::string KeyText(std::int32_t key);
nlohmann::json EntryJson(const ParamEntry& entry);

// What one play of an action did: its answer and, for the transcript, what
// it wrote, opened or placed, or why it refused.
struct ActionOutcome {
  sdk::Err result = sdk::kNoErr;
  nlohmann::json detail = nlohmann::json::object();
};

class ActionManager : public Component {
 public:
  struct Block {
    std::vector<ParamEntry> entries;  // in the order put
  };
  struct Play {
    std::string actionId;
    std::int32_t dialogMode = 0;
    bool withBlock = false;
    std::vector<ParamEntry> entries;
    std::int32_t result = 0;
  };

  std::deque<Block>& blocks() { return blocks_; }
  // The live block behind `ref`, or null.
  const Block* Find(const void* ref) const;
  // Every action played, in order.
  const std::vector<Play>& plays() const { return plays_; }
  std::vector<Play>& mutablePlays() { return plays_; }

  // Performs the action `id` on the host's documents with the entries of its
  // block (null when played without one).
  ActionOutcome Perform(const std::string& id, const std::vector<ParamEntry>* entries) const;

  // Off by default. On, "adobe_exportDocument" still checks its parameters
  // and that the writer exists, then leaves an empty file at 'name' without
  // drawing: what a send costs the module then shows without the writer's
  // cost on top (the benchmarks use this).
  bool emptyExports = false;
  // Off by default. On, every file "adobe_exportDocument" writes is left
  // read-only, as a writer that marks its output so (or a file system that
  // keeps it so) would leave it.
  bool readOnlyExports = false;

 private:
  std::deque<Block> blocks_;  // never freed while the host lives
  std::vector<Play> plays_;
};

}  // namespace host
