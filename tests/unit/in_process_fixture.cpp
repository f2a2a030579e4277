// The in-process fixture links the module's own suite table, so it lives with
// the unit tests (the end-to-end tests never see the module's internals).
#include "plugin/shell/suites.h"
#include "support/module_fixture.h"

namespace fwtest {

void InProcessTest::SetUp() {
  fenwarp::sBasic = host.BasicSuite();
  ASSERT_EQ(fenwarp::AcquireHostSuites(host.BasicSuite()), 0);
}

void InProcessTest::TearDown() {
  fenwarp::ReleaseHostSuites(host.BasicSuite());
  fenwarp::sBasic = nullptr;
  ExpectNoMisuse();
}

}  // namespace fwtest
