#include "platform/console_choice.h"

namespace zelvor {

// A console that only Zelvor is attached to was made for it when it started
// (a double-click, a report dropped on it, a shortcut): nobody reads it. A
// second process on it is the caller that Zelvor was started from.
ConsoleChoice ChooseForConsole(unsigned attached_processes) {
  if (attached_processes == 0) return ConsoleChoice::kNone;
  return attached_processes == 1 ? ConsoleChoice::kLetGo : ConsoleChoice::kKeep;
}

}  // namespace zelvor
