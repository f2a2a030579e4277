// Every operation the host offers the module, by suite: the names a
// scenario's faults and the transcript use ("Op" or "Suite:Op"). A host call
// whose name is missing here is the host's own mistake and shows as a misuse.
#pragma once

#include <string>

namespace host {

struct Operation {
  const char* suite;
  const char* op;
  bool canFail = true;  // an alert cannot fail: it returns when the user dismisses it
};

// The table, terminated by an entry with a null suite.
const Operation* Operations();

bool IsOperation(const std::string& suite, const std::string& op);
// True when `name`, "Op" of some suite or "Suite:Op", is an operation a
// fault can make fail.
bool CanFail(const std::string& name);

}  // namespace host
