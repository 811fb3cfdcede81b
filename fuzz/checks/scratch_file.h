// A scratch file of this process, for checks that need a table on disk.
#ifndef ZELVOR_CHECKS_SCRATCH_FILE_H_
#define ZELVOR_CHECKS_SCRATCH_FILE_H_

#include <optional>
#include <string>
#include <string_view>

namespace zelvor {

// A path in the system's temporary folder that names |purpose| and this
// process, so that checks running in parallel never share a file.
std::string ScratchPath(std::string_view purpose);

// Replaces the file at |path| with |bytes|; false on failure.
bool WriteScratch(const std::string& path, std::string_view bytes);

// The whole content of the file at |path|, or nothing when it cannot be read.
std::optional<std::string> ReadScratch(const std::string& path);

}  // namespace zelvor

#endif  // ZELVOR_CHECKS_SCRATCH_FILE_H_
