// libFuzzer target: a host file made of the fuzzed bytes, loaded, searched
// for tags and for a tax office (checks/host_files_check.h).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks/fuzz_report.h"
#include "checks/host_files_check.h"
#include "checks/scratch_file.h"

namespace {

const std::string& HostFilePath() {
  static const std::string path = zelvor::ScratchPath("host.xml");
  return path;
}

void RemoveHostFile() { std::remove(HostFilePath().c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  HostFilePath();  // built before the clean-up is registered, so it outlives it
  std::atexit(RemoveHostFile);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelvor::AbortOnProblem(zelvor::CheckHostFiles(bytes, HostFilePath()));
  return 0;
}
