// An exception that reaches the entry point from inside a handler becomes the
// message's code, and the suites are still released. In process, so that a
// host call can throw into the module's own code: the message's basic suite is
// the host's, but for an allocation that throws.
#include <new>
#include <stdexcept>

#include "plugin/entry/dispatch.h"
#include "sdk/ai_types.h"
#include "sdk/codes.h"
#include "sdk/message.h"
#include "sdk/sp_basic.h"
#include "support/module_fixture.h"

namespace fwtest {
namespace {

struct ThrowCase {
  const char* name;
  void (*raise)();
  sdk::Err expected;
};

void (*gRaise)() = nullptr;

sdk::Err FWAPI ThrowingAllocate(std::size_t, void**) {
  gRaise();
  return sdk::kNoErr;
}

class HandlerExceptionTest : public ::testing::TestWithParam<ThrowCase> {
 protected:
  host::Host host;
};

TEST_P(HandlerExceptionTest, BecomesTheCodeWithSuitesReleased) {
  const ThrowCase& c = GetParam();
  gRaise = c.raise;
  sdk::SPBasicSuite basic = *host.BasicSuite();
  basic.AllocateBlock = ThrowingAllocate;
  sdk::HostMessage message{};
  message.pluginRef = host.PluginRef();
  message.basicSuite = &basic;
  EXPECT_EQ(fenwarp::Dispatch("SP Interface", "Startup", &message), c.expected);
  EXPECT_EQ(host.transcript().Of("ReleaseSuite").size(), 22u);
  EXPECT_EQ(host.ledger().Count(host::ObjectKind::Suite), 0u) << host.ledger().Summary();
  for (const auto& m : host.misuses()) ADD_FAILURE() << "host saw a misuse: " << m;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandlerExceptionTest,
    ::testing::Values(ThrowCase{"OutOfMemory", [] { throw std::bad_alloc(); }, sdk::kOutOfMemoryErr},
                      ThrowCase{"HostError", [] { throw ai::Error(5); }, 5},
                      ThrowCase{"Other", [] { throw std::runtime_error("other"); }, sdk::kCantErr}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fwtest
