// Lifecycle fuzz: random sequences of host messages, as a host may send them
// (start-up first, shut-down last, any caller and selector between, unload
// and reload, messages nested inside the module's host calls, shut-down and a
// new start-up), with random host refusals. Every sequence is made from its
// seed alone; a finding prints the seed, and FENWARP_FUZZ_SEED=<seed> replays
// just that sequence (FENWARP_FUZZ_SEEDS=<n> plays more of them).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/documents/documents.h"
#include "host/menus.h"
#include "host/sweep.h"
#include "plugin/shell/globals.h"
#include "scenarios.h"
#include "support/apps.h"
#include "sdk/codes.h"

namespace fwrel {
namespace {

// A small generator of our own, so a seed makes the same sequence on every
// standard library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }

 private:
  std::uint64_t state_;
};

// Host operations inside a handler where a host may send a nested message.
const char* const kNestingPoints[] = {"AddMenuItem", "FindFolder", "PlayActionEvent", "GetFileFormatExtension",
                                      "Modal"};
// Operations a refusal is aimed at, besides "the next few calls".
const char* const kRefusable[] = {"AcquireSuite", "ReleaseSuite", "AllocateBlock", "FreeBlock", "Initialize",
                                  "Destroy", "NewFromText", "GetFullPath", "Release", "FindFolder",
                                  "AddMenuItem", "PlayActionEvent", "NewArtSet", "GetText"};

struct Sequence {
  std::vector<std::string> steps;  // what was played, for the report
};

host::RunOutcome PlaySequence(std::uint64_t seed, Sequence* log) {
  host::RunOutcome outcome;
  Stage stage("fuzz");
  if (!stage.Load(&outcome)) return outcome;
  host::Host& host = stage.host;
  host::Player& player = stage.player;
  namespace fs = std::filesystem;
  const fs::path sandbox = stage.scratch.path();
  // The application is installed but its program is missing: the send plays
  // the whole export and then fails to start it, without starting processes.
  fs::create_directories(sandbox / "Images");
  Rng rng(seed);
  if (rng.Below(4) != 0) stage.registry.SetString(kPellinor.registryKey, "AppPath", ModuleForm(sandbox.string()));
  if (rng.Below(2) != 0) {
    int exportType = static_cast<int>(rng.Below(4));  // drawn one after the other, the same on every build
    int optimise = static_cast<int>(rng.Below(3));
    WriteFile(SettingsFile(host), SettingsText(kPellinor.bit, exportType, optimise));
  }
  if (rng.Below(4) != 0) {
    host::DocumentSpec spec;
    host::SampleDrawing("three shapes", &spec);
    for (auto& art : spec.art) art.selected = rng.Below(2) != 0;
    host.Get<host::Documents>().Open(spec);
  }
  host::Baseline baseline = host::TakeBaseline(host);

  auto note = [&](const std::string& step) { log->steps.push_back(step); };
  auto item = [&](const char* text) { return host.Get<host::Menus>().ItemByText(text); };
  bool started = false;
  const unsigned steps = 10 + rng.Below(30);
  for (unsigned i = 0; i < steps; ++i) {
    // A refusal now and then: one of the next calls, or every call of one operation
    // for the next message.
    switch (rng.Below(6)) {
      case 0: {
        std::uint64_t k = host.faults().CallsSeen() + 1 + rng.Below(40);
        host.faults().FailCall(k, kInjected);
        note("refuse call " + std::to_string(k));
        break;
      }
      case 1: {
        const char* op = kRefusable[rng.Below(sizeof kRefusable / sizeof *kRefusable)];
        unsigned n = 1 + rng.Below(3);
        host.faults().FailNth(op, n, kInjected);
        note("refuse call " + std::to_string(n) + " of " + op);
        break;
      }
      default:
        break;
    }
    if (rng.Below(8) == 0) {
      const char* at = kNestingPoints[rng.Below(sizeof kNestingPoints / sizeof *kNestingPoints)];
      bool update = rng.Below(2) != 0;
      host.AfterCall(at, [&player, update] {
        if (update)
          player.SendMenu("AI Update", nullptr);
        else
          player.Send("SP Interface", "About");
      });
      note(std::string("nest ") + (update ? "AI Update" : "About") + " after " + at);
    }

    if (!started) {
      note("Startup");
      player.Send("SP Interface", "Startup");
      started = true;
      continue;
    }
    switch (rng.Below(12)) {
      case 0: note("Shutdown"); player.Send("SP Interface", "Shutdown"); started = false; break;
      case 1: note("About"); player.Send("SP Interface", "About"); break;
      case 2: note("SP Interface/Other"); player.Send("SP Interface", "Other"); break;
      case 3: note("Unload, Reload"); player.Unload(); player.Reload(); break;
      case 4: note("SP Access/Other"); player.Send("SP Access", "Other"); break;
      case 5: note("Other caller"); player.Send("Other Caller", "Go"); break;
      case 6: note("AI Update"); player.SendMenu("AI Update", item("Send to Emb Application")); break;
      case 7: note("AI Go, no item"); player.SendMenu("AI Go", nullptr); break;
      case 8: note("AI Go, Export Settings"); player.SendMenu("AI Go", item("Export Settings")); break;
      default: note("AI Go, Send"); player.SendMenu("AI Go", item("Send to Emb Application")); break;
    }
  }
  host.faults().Clear();
  if (started) {
    note("Shutdown");
    player.Send("SP Interface", "Shutdown");
  }
  host::RunRules rules;
  rules.globalsBytes = sizeof(fenwarp::PluginGlobals);
  // Without its program the send fails by design; without an application, too.
  rules.cleanCodes = {sdk::kParmErr, 2, 3, host::kMenuGroupExistsErr};
  rules.honestCodes = {host::kMenuGroupExistsErr};
  host::Judge(host, host::FaultArm{host::FaultArm::OnlyCall, 0, kInjected}, rules, baseline, &outcome);
  return outcome;
}

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

TEST(LifecycleFuzz, RandomSequencesKeepTheRules) {
  const std::uint64_t only = EnvNumber("FENWARP_FUZZ_SEED", 0);
#if defined(_WIN32)
  const std::uint64_t count = EnvNumber("FENWARP_FUZZ_SEEDS", 60);
#else
  const std::uint64_t count = EnvNumber("FENWARP_FUZZ_SEEDS", 400);
#endif
  std::uint64_t first = only != 0 ? only : 1, last = only != 0 ? only : count;
  std::uint64_t calls = 0, failing = 0;
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    host::RunOutcome outcome = host::PlayIsolated(
        "lifecycle seed " + std::to_string(seed),
        [seed](const host::FaultArm&) {
          Sequence log;
          host::RunOutcome o = PlaySequence(seed, &log);
          if (!o.problems.empty()) {
            std::string steps;
            for (const std::string& s : log.steps) steps += (steps.empty() ? "" : "; ") + s;
            o.problems.push_back("sequence: " + steps);
          }
          return o;
        },
        host::FaultArm{});
    calls += outcome.calls;
    if (!outcome.problems.empty()) {
      ++failing;
      std::string all;
      for (const std::string& p : outcome.problems) all += "\n  " + p;
      ADD_FAILURE() << "seed " << seed << " (replay: FENWARP_FUZZ_SEED=" << seed << "):" << all;
    }
  }
  std::printf("lifecycle fuzz: %llu sequences, %llu host calls, %llu failing\n",
              static_cast<unsigned long long>(last - first + 1), static_cast<unsigned long long>(calls),
              static_cast<unsigned long long>(failing));
}

// The host parks the record across a thousand unloads: the same block with
// the same bytes comes back every time, and nothing piles up in the ledger.
TEST(LifecycleFuzz, ThousandUnloadReloadCyclesKeepTheGlobalsAndTheLedgerFlat) {
  host::Host host;
  host::ScopedRegistry registry;
  registry.SetString(fwtest::App(2).registryKey, "AppPath", "C:\\Apps\\2");
  host::Player player(host);
  ASSERT_TRUE(player.Load()) << player.error();
  ASSERT_EQ(player.Send("SP Interface", "Startup"), 0);
  ASSERT_EQ(player.Unload(), 0);
  void* parked = player.globalsSlot();
  ASSERT_NE(parked, nullptr);
  fenwarp::PluginGlobals before;
  std::memcpy(&before, parked, sizeof before);
  ASSERT_EQ(player.Reload(), 0);
  const std::size_t live = host.ledger().CountAll();

  for (int cycle = 1; cycle <= 1000; ++cycle) {
    ASSERT_EQ(player.Unload(), 0) << "cycle " << cycle;
    ASSERT_EQ(player.globalsSlot(), parked) << "cycle " << cycle;
    ASSERT_EQ(std::memcmp(parked, &before, sizeof before), 0) << "cycle " << cycle;
    ASSERT_EQ(player.Reload(), 0) << "cycle " << cycle;
    // A wrapped message now and then: the suites are taken and given back.
    if (cycle % 50 == 0) {
      ASSERT_EQ(player.SendMenu("AI Update", before.sendMenuItem), 0);
    }
    ASSERT_EQ(host.ledger().CountAll(), live) << "cycle " << cycle << ": " << host.ledger().Summary();
  }
  EXPECT_EQ(std::memcmp(parked, &before, sizeof before), 0);
  ASSERT_EQ(player.Send("SP Interface", "Shutdown"), 0);
  EXPECT_EQ(host.ledger().CountAll(), 0u) << host.ledger().Summary();
  for (const std::string& m : host.misuses()) ADD_FAILURE() << "misuse: " << m;
}

}  // namespace
}  // namespace fwrel
