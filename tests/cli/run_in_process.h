// fenwarp-host's main run in the test's own process: its exit code and what
// it wrote to each stream.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli.h"

namespace fwtest {

struct Output {
  int code = -1;
  std::string out, err;
};

inline Output Host(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "fenwarp-host");
  std::istringstream in(input);
  std::ostringstream out, err;
  Output o;
  o.code = fwhost::Main(args, in, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

}  // namespace fwtest
