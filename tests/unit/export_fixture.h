// Shared by the action, art set and export tests: the module's suites held
// from a host, sample documents, scratch files in the module's path form, and
// readers of what the host saw.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "host/actions/action_manager.h"
#include "host/documents/documents.h"
#include "host/host.h"
#include "host/module_paths.h"
#include "plugin/shell/suites.h"
#include "sdk/ai_types.h"
#include "support/scratch_folder.h"

namespace fwtest {

// The module's suite table acquired from `h` for the object's lifetime.
class HeldSuites {
 public:
  explicit HeldSuites(host::Host& h) : host_(h) {
    fenwarp::sBasic = h.BasicSuite();
    result_ = fenwarp::AcquireHostSuites(h.BasicSuite());
  }
  ~HeldSuites() {
    fenwarp::ReleaseHostSuites(host_.BasicSuite());
    fenwarp::sBasic = nullptr;
  }
  sdk::Err result() const { return result_; }

 private:
  host::Host& host_;
  sdk::Err result_;
};

// "three shapes" open and current, with the named artwork selected.
inline host::Document& OpenThreeShapes(host::Host& h, const std::vector<std::string>& selected = {}) {
  host::DocumentSpec spec;
  host::SampleDrawing("three shapes", &spec);
  for (auto& art : spec.art)
    for (const auto& name : selected)
      if (art.name == name) art.selected = true;
  return h.Get<host::Documents>().Open(spec);
}

// The scratch folder of the running test, made at its first scratch file and
// removed when the test ends.
class TestScratchFolder : public ::testing::EmptyTestEventListener {
 public:
  static const ScratchFolder& Get() {
    static TestScratchFolder* const listener = [] {
      auto* l = new TestScratchFolder;
      ::testing::UnitTest::GetInstance()->listeners().Append(l);  // the listeners own it
      return l;
    }();
    if (!listener->folder_) listener->folder_ = std::make_unique<ScratchFolder>("docs");
    return *listener->folder_;
  }

 private:
  void OnTestEnd(const ::testing::TestInfo&) override { folder_.reset(); }
  std::unique_ptr<ScratchFolder> folder_;
};

// A scratch file for this test, as the module names files (Windows form).
inline std::string ScratchPath(const std::string& name) {
  std::string path = TestScratchFolder::Get().path().string() + "\\" + name;
  std::filesystem::remove(host::RealFilePath(path));
  return path;
}

inline bool FileThere(const std::string& modulePath) {
  return std::filesystem::exists(host::RealFilePath(modulePath));
}

inline const std::vector<host::ActionManager::Play>& Plays(host::Host& h) {
  return h.Get<host::ActionManager>().plays();
}

inline std::vector<std::string> Keys(const std::vector<host::ParamEntry>& entries) {
  std::vector<std::string> keys;
  for (const auto& e : entries) keys.push_back(host::KeyText(e.key));
  return keys;
}

// Strings, paths, parameter blocks and art sets alive now that were not when
// `before` was taken (the test's own objects stay out of the count).
using LedgerMark = std::set<const void*>;
inline LedgerMark Mark(host::Host& h) {
  LedgerMark mark;
  for (const auto& e : h.ledger().Live()) mark.insert(e.handle);
  return mark;
}
inline std::string Leftovers(host::Host& h, const LedgerMark& before = {}) {
  std::string out;
  for (auto kind : {host::ObjectKind::UnicodeString, host::ObjectKind::FilePath, host::ObjectKind::ParamBlock,
                    host::ObjectKind::ArtSet})
    for (const auto& e : h.ledger().Live(kind))
      if (before.count(e.handle) == 0) out += std::string(host::KindName(kind)) + " " + e.detail + "; ";
  return out;
}

// Host calls from transcript record `from` on, without the making and
// releasing of blocks, strings and paths: "play <action ID>" for a play,
// "put <key>" for a block entry, else the operation's name.
inline std::vector<std::string> DocumentCalls(host::Host& h, std::size_t from = 0) {
  std::vector<std::string> out;
  const auto& records = h.transcript().Records();
  for (std::size_t i = from; i < records.size(); ++i) {
    const auto& r = records[i];
    if (r.kind != "call") continue;
    if (r.suite == "AI Unicode String Suite" || r.suite == "AI File Path Suite" || r.suite == "SP Blocks Suite" ||
        r.suite == "SP Basic Suite")
      continue;
    if (r.op == "NewParamBlock" || r.op == "DisposeParamBlock") continue;
    if (r.op == "PlayActionEvent")
      out.push_back("play " + r.args.value("action", std::string()));
    else if (r.op.rfind("Set", 0) == 0 && r.args.contains("key"))
      out.push_back("put " + r.args["key"].get<std::string>());
    else
      out.push_back(r.op);
  }
  return out;
}

}  // namespace fwtest
