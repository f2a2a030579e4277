// Suites the module acquires but never calls. Their tables carry nothing; a
// host that lacks one still fails the module's acquisition.
#include "host/suites/catalog.h"
#include "sdk/unused_suites.h"

namespace host {

const void* OpaqueSuiteTable() {
  static const sdk::OpaqueSuite table{nullptr};
  return &table;
}

}  // namespace host
