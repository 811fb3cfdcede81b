// How a fuzz target reports a broken rule: the problem on standard error,
// then an abort, which libFuzzer records as a finding with its input.
#ifndef ZELVOR_CHECKS_FUZZ_REPORT_H_
#define ZELVOR_CHECKS_FUZZ_REPORT_H_

#include <cstdio>
#include <cstdlib>
#include <string>

namespace zelvor {

inline void AbortOnProblem(const std::string& problem) {
  if (problem.empty()) return;
  std::fprintf(stderr, "\n== broken rule: %s\n", problem.c_str());
  std::abort();
}

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_FUZZ_REPORT_H_
