// libFuzzer target: the fuzzed bytes as the text of a numeric field and as a
// double, through NumberText, TwoDecimalText and IntegerText, and as a field
// through the cell values' fast paths (checks/number_rules_check.h).
#include <cstdint>
#include <string_view>

#include "checks/fuzz_report.h"
#include "checks/number_rules_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelvor::AbortOnProblem(zelvor::CheckNumberRules(bytes));
  return 0;
}
