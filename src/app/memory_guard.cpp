#include "app/memory_guard.h"

#include <new>
#include <string>

#include "platform/message_box.h"

namespace zelvor {

int RunWithMemoryGuard(const std::function<int()>& conversion, std::string_view report_line) {
  try {
    return conversion();
  } catch (const std::bad_alloc&) {
  }
  // Shown once the exception is gone and the conversion's memory is free.
  ShowMessageBox("Fatal error", "Not enough memory!" + std::string(report_line),
                 MessageIcon::kError);
  return kNotEnoughMemoryStatus;
}

}  // namespace zelvor
