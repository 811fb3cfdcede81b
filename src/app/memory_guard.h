// The one guard against running out of memory: the only place where Zelvor
// catches an exception.
#ifndef ZELVOR_APP_MEMORY_GUARD_H_
#define ZELVOR_APP_MEMORY_GUARD_H_

#include <functional>
#include <string_view>

namespace zelvor {

// The exit status of a conversion that could not get its memory.
inline constexpr int kNotEnoughMemoryStatus = 1;

// Runs |conversion| and returns its exit status. When it cannot get the
// memory it needs (std::bad_alloc, from an allocation or a LargeBlock), it
// unwinds, freeing all it holds, and then the message "Not enough memory!"
// captioned "Fatal error" is shown with the error icon, |report_line|
// below its text (ReportLine), and kNotEnoughMemoryStatus is returned.
// Whatever the conversion left to destructors outside it stays for the
// caller to settle.
int RunWithMemoryGuard(const std::function<int()>& conversion, std::string_view report_line = {});

}  // namespace zelvor

#endif  // ZELVOR_APP_MEMORY_GUARD_H_
