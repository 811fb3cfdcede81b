// libFuzzer target: a DBF table made of the fuzzed bytes, opened, read whole
// and written back (checks/dbf_table_check.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks/dbf_table_check.h"
#include "checks/fuzz_report.h"
#include "checks/scratch_file.h"

namespace {

const std::string& TablePath() {
  static const std::string path = zelvor::ScratchPath("table.dbf");
  return path;
}

void RemoveTable() { std::remove(TablePath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TablePath();  // built before the clean-up is registered, so it outlives it
  std::atexit(RemoveTable);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelvor::AbortOnProblem(zelvor::CheckDbfTable(bytes, TablePath()));
  return 0;
}
