#include "platform/console.h"

#include <windows.h>

namespace zelvor {

// GetConsoleProcessList gives the number of processes attached to the
// console even when the list does not fit, and 0 when there is no console.
ConsoleChoice LetGoOfOwnConsole() {
  DWORD processes[2] = {};
  const ConsoleChoice choice = ChooseForConsole(::GetConsoleProcessList(processes, 2));
  if (choice == ConsoleChoice::kLetGo) ::FreeConsole();
  return choice;
}

AnswerPlace WhereAnswersGo() { return AnswerPlace::kUsageBox; }

}  // namespace zelvor
