// libFuzzer target: the fuzzed bytes as a path and as the UTF-16 units of a
// Windows path, through generalised UTF-8, the drive C mapping, the
// temporary path beside a target and the "\\?\" form
// (checks/paths_check.h).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "checks/fuzz_report.h"
#include "checks/paths_check.h"
#include "checks/scratch_file.h"

namespace {

const std::string& DriveCFolder() {
  static const std::string folder = zelvor::ScratchPath("drive_c");
  return folder;
}

void RemoveDriveC() { zelvor::RemoveDriveCFolder(DriveCFolder()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!zelvor::MakeDriveCFolder(DriveCFolder())) std::abort();
  std::atexit(RemoveDriveC);  // the folder's name was built first, so it outlives this
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelvor::AbortOnProblem(zelvor::CheckPaths(bytes, DriveCFolder()));
  return 0;
}
