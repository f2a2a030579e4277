// fenwarp-host: runs the plug-in module without the real host.
#include <cstdio>
#include <map>
#include <string>

#include "host/host.h"
#include "host/player.h"

namespace {

void PrintSummary(host::Host& h) {
  std::map<std::string, int> counts;
  int messages = 0;
  for (const auto& r : h.transcript().Records()) {
    if (r.kind == "message") {
      ++messages;
      std::printf("  message %s / %s -> %lld\n", r.suite.c_str(), r.op.c_str(), static_cast<long long>(r.result));
    } else {
      ++counts[r.suite + ":" + r.op];
    }
  }
  std::printf("host calls by operation:\n");
  for (const auto& [op, n] : counts) std::printf("  %-40s %d\n", op.c_str(), n);
}

}  // namespace

int main(int argc, char** argv) {
  std::string modulePath = argc > 1 ? argv[1] : std::string();
  host::Host h;
  host::Player player(h);
  if (!player.Load(modulePath)) {
    std::fprintf(stderr, "fenwarp-host: cannot load the module: %s\n", player.error().c_str());
    return 1;
  }
  std::printf("loaded %s (%s)\n", player.module().path().c_str(), player.module().registration().name.c_str());
  std::printf("messages:\n");
  int startup = player.Send("SP Interface", "Startup");
  int shutdown = player.Send("SP Interface", "Shutdown");
  PrintSummary(h);
  std::printf("ledger after shut-down: %s\n", h.ledger().Summary().c_str());
  for (const auto& m : h.misuses()) std::printf("misuse: %s\n", m.c_str());
  bool ok = startup == 0 && shutdown == 0 && h.ledger().CountAll() == 0 && h.misuses().empty();
  return ok ? 0 : 1;
}
