// The conformance suite's call and encoding cases on the browser's backend, in a page: the page
// writes the fixtures into the memory file system, then calls main with their folder. Each case
// is printed as "ok NAME", "skipped NAME: REASON" or "FAILED NAME: WHAT", then "done".
#include <cstdio>
#include <string>

#include "tests/sound_contract/contract.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const contract::Backend& backend = *contract::FindBackend("web");
  const auto report = [](const std::string& name, const contract::Report& r) {
    for (const std::string& failure : r.Failures) std::printf("FAILED %s: %s\n", name.c_str(), failure.c_str());
    if (r.Failures.empty()) std::printf("ok %s\n", name.c_str());
  };
  for (const contract::CallCase& c : contract::CallCases()) {
    contract::Report r;
    c.Run(folder, backend, r);
    report(c.Name, r);
  }
  for (const contract::Fixture& f : contract::Encodings()) {
    contract::Report r;
    contract::DecodeEncoding(folder, backend, f, r);
    if (const char* reason = contract::SkipReason(backend, f.Encoding)) {
      if (r.Failures.empty()) {
        std::printf("skipped %s: %s\n", f.Name, reason);
        continue;
      }
    }
    report(f.Name, r);
  }
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
