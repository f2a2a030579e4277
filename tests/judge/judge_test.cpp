// The sweep's judge, case by case. Each case is a run recorded the way the
// host's player records one: messages in the transcript, and inside them the
// host's own suites called as a module would call them, so the ledger and the
// transcript are the host's. The judge must name the one fault a case holds,
// and find nothing where the case holds only what may stay by design.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/documents/documents.h"
#include "host/host.h"
#include "host/sweep.h"
#include "sdk/codes.h"
#include "sdk/document_suites.h"

namespace {

using host::FaultArm;

constexpr sdk::Err kInjected = sdk::FourCC("Inj!");
constexpr std::size_t kGlobalsBytes = 32;

// One message as the player records it: `body` is what the module does with
// it, and the message answers `answer`.
void Message(host::Host& h, const char* selector, sdk::Err answer, const std::function<void()>& body = {}) {
  host::CallRecord record;
  record.kind = "message";
  record.suite = "SP Interface";
  record.op = selector;
  std::size_t index = h.transcript().Begin(std::move(record));
  h.EnterMessage();
  if (body) body();
  h.LeaveMessage();
  h.transcript().At(index).result = answer;
}

void* Allocate(host::Host& h, std::size_t bytes) {
  void* block = nullptr;
  h.BasicSuite()->AllocateBlock(bytes, &block);
  return block;
}

// A start-up that keeps the globals record.
void StartupKeepingGlobals(host::Host& h, void** record) {
  Message(h, "Startup", 0, [&] { *record = Allocate(h, kGlobalsBytes); });
}

// A document the module had the host open, as its new-document request does.
sdk::DocumentHandle OpenedByModule(host::Host& h) {
  host::DocumentSpec spec;
  spec.title = "MyDocument";
  return reinterpret_cast<sdk::DocumentHandle>(&h.Get<host::Documents>().Open(spec, true));
}

void CloseThroughSuite(host::Host& h, sdk::DocumentHandle document) {
  const void* suite = nullptr;
  sdk::SPBasicSuite* basic = h.BasicSuite();
  if (basic->AcquireSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion, &suite) != 0) return;
  static_cast<const sdk::DocumentListSuite*>(suite)->Close(document);
  basic->ReleaseSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion);
}

struct Case {
  const char* what;
  FaultArm arm;
  std::function<void(host::Host&)> run;
  // What the judge's one finding must say; empty: it must find nothing.
  std::string finding;
  std::vector<sdk::Err> cleanCodes = {};
};

const FaultArm kClean{};
FaultArm Only(std::uint64_t k) { return {FaultArm::OnlyCall, k, kInjected}; }
FaultArm From(std::uint64_t k) { return {FaultArm::FromCall, k, kInjected}; }

const Case kCases[] = {
    // Message answers.
    {"a clean run's message answering a code", kClean,
     [](host::Host& h) { Message(h, "About", sdk::FourCC("Bad!")); },
     "SP Interface/About answered 1113678881 'Bad!', which no failure of this run explains"},
    {"a faulted run's message answering what no failure becomes", Only(1),
     [](host::Host& h) { Message(h, "About", 1, [&] { Allocate(h, 8); }); },
     "SP Interface/About answered 1, which no failure of this run explains"},
    {"a faulted run's message answering the injected code", Only(1),
     [](host::Host& h) { Message(h, "About", kInjected, [&] { Allocate(h, 8); }); }, ""},
    {"a clean run's message failing by design", kClean,
     [](host::Host& h) { Message(h, "About", sdk::kParmErr); }, "", {sdk::kParmErr}},

    // The globals record.
    {"the globals record before any shut-down", kClean,
     [](host::Host& h) {
       void* record = nullptr;
       StartupKeepingGlobals(h, &record);
     },
     ""},
    {"the globals record kept by a clean shut-down", kClean,
     [](host::Host& h) {
       void* record = nullptr;
       StartupKeepingGlobals(h, &record);
       Message(h, "Shutdown", 0);
     },
     "left alive: memory block (32 bytes)"},
    {"the globals record kept by a shut-down whose suite was refused", Only(2),
     [](host::Host& h) {
       void* record = nullptr;
       StartupKeepingGlobals(h, &record);
       Message(h, "Shutdown", kInjected, [&] {
         const void* suite = nullptr;
         h.BasicSuite()->AcquireSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion, &suite);
       });
     },
     "left alive: memory block (32 bytes)"},
    {"the globals record whose free the host refused", Only(2),
     [](host::Host& h) {
       void* record = nullptr;
       StartupKeepingGlobals(h, &record);
       Message(h, "Shutdown", 0, [&] { h.BasicSuite()->FreeBlock(record); });
     },
     ""},
    {"a block of another size before shut-down", kClean,
     [](host::Host& h) { Message(h, "Startup", 0, [&] { Allocate(h, kGlobalsBytes + 1); }); },
     "left alive: memory block (33 bytes)"},

    // Documents the module opened.
    {"a document a failed message left open", kClean,
     [](host::Host& h) { Message(h, "About", sdk::kCantErr, [&] { OpenedByModule(h); }); },
     "left alive: document (\"MyDocument\")", {sdk::kCantErr}},
    {"a document left open after a refused call", Only(1),
     [](host::Host& h) {
       Message(h, "About", kInjected, [&] {
         OpenedByModule(h);
         Allocate(h, 8);
       });
     },
     "left alive: document (\"MyDocument\")"},
    {"a document whose close the host refused", Only(2),
     [](host::Host& h) { Message(h, "About", kInjected, [&] { CloseThroughSuite(h, OpenedByModule(h)); }); },
     ""},
    {"a document left open when every call from k on was refused", From(1),
     [](host::Host& h) {
       Message(h, "About", kInjected, [&] {
         OpenedByModule(h);
         Allocate(h, 8);
       });
     },
     ""},

    // Held suites.
    {"a suite never released", kClean,
     [](host::Host& h) {
       Message(h, "About", 0, [&] {
         const void* suite = nullptr;
         h.BasicSuite()->AcquireSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion, &suite);
       });
     },
     "left alive: 1 held suites with no refused release"},
    {"a suite whose release the host refused", Only(2),
     [](host::Host& h) {
       Message(h, "About", 0, [&] {
         const void* suite = nullptr;
         h.BasicSuite()->AcquireSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion, &suite);
         h.BasicSuite()->ReleaseSuite(sdk::DocumentListSuite::kName, sdk::DocumentListSuite::kVersion);
       });
     },
     ""},
};

TEST(SweepJudgeExcuses, EachRecordedRunIsJudgedByWhatItLeft) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.what) + " [" + host::Describe(c.arm) + "]");
    host::Host h;
    host::RunRules rules;
    rules.globalsBytes = kGlobalsBytes;
    rules.cleanCodes = c.cleanCodes;
    host::Baseline baseline = host::TakeBaseline(h);
    host::Arm(h.faults(), c.arm);
    c.run(h);
    host::RunOutcome outcome;
    host::Judge(h, c.arm, rules, baseline, &outcome);
    if (c.finding.empty()) {
      EXPECT_TRUE(outcome.problems.empty()) << outcome.problems.front();
    } else {
      ASSERT_EQ(outcome.problems.size(), 1u) << (outcome.problems.empty() ? "nothing found" : outcome.problems[1]);
      EXPECT_EQ(outcome.problems[0], c.finding);
    }
  }
}

}  // namespace
