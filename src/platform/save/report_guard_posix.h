// The rule that a save never replaces the report it was made from: the
// file the save would replace is compared with the report's open stream.
// Linux only.
#ifndef ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_
#define ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_

#include <cstdio>
#include <string>

namespace zelvor {

// True when |name| in the folder open as |folder|, not followed if a link,
// is the very file that |file| has open: the same device and inode.
bool IsOpenAs(int folder, const std::string& name, std::FILE* file);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_REPORT_GUARD_POSIX_H_
