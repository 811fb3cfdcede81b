#include "app/memory_guard.h"

#include <new>

#include "platform/message_box.h"

namespace zelvor {

int RunWithMemoryGuard(const std::function<int()>& conversion) {
  try {
    return conversion();
  } catch (const std::bad_alloc&) {
  }
  // Shown once the exception is gone and the conversion's memory is free.
  ShowMessageBox("Fatal error", "Not enough memory!", MessageIcon::kError);
  return kNotEnoughMemoryStatus;
}

}  // namespace zelvor
