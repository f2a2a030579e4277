// How a Windows program's C runtime turns its command line into argv. The
// module builds command lines for the applications it starts, and on Linux
// the module's process start and the host's stand-in both need the arguments
// such a program would see, so the rules live here, once, for both sides.
//
// - Blanks and tabs outside quotes separate arguments.
// - The program name (the first argument) starts at the first character, so
//   a line that starts with a blank has an empty one; it knows quotes only:
//   each `"` opens or closes a quoted part and is dropped, and backslashes are
//   plain characters.
// - In the other arguments 2n backslashes before `"` give n backslashes and
//   the quote opens or closes a quoted part; 2n+1 give n backslashes and a
//   literal `"`; inside a quoted part `""` is one literal `"` and the part goes
//   on; other backslashes are plain characters.
#pragma once

#include <string>
#include <vector>

namespace sdk {

inline std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> args;
  const std::size_t n = line.size();
  std::size_t i = 0;
  auto blank = [&](std::size_t k) { return k < n && (line[k] == ' ' || line[k] == '\t'); };

  std::string program;
  bool quoted = false;
  for (; i < n && (quoted || !blank(i)); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else
      program += line[i];
  }
  args.push_back(program);

  for (;;) {
    while (blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    quoted = false;
    while (i < n && (quoted || !blank(i))) {
      std::size_t slashes = 0;
      while (i < n && line[i] == '\\') ++slashes, ++i;
      if (i < n && line[i] == '"') {
        arg.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          arg += '"';
        } else if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(slashes, '\\');
        if (i < n && (quoted || !blank(i))) arg += line[i++];
      }
    }
    args.push_back(arg);
  }
  return args;
}

}  // namespace sdk
