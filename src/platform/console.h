// The console Zelvor starts with.
#ifndef ZELVOR_PLATFORM_CONSOLE_H_
#define ZELVOR_PLATFORM_CONSOLE_H_

#include "platform/console_choice.h"

namespace zelvor {

// On Windows, lets go of a console that was made for Zelvor alone, so that
// its window closes before any message box shows, and leaves a caller's
// console alone (ChooseForConsole); the exit status reaches the caller either
// way. Elsewhere the terminal is never let go. Returns the choice it applied.
ConsoleChoice LetGoOfOwnConsole();

// Where Zelvor answers "--help" and "--version": on standard output, which
// a terminal shows (Linux), or in the usage box (Windows, whose users start
// Zelvor from Explorer, with no console to read an answer in).
enum class AnswerPlace { kStandardOutput, kUsageBox };
AnswerPlace WhereAnswersGo();

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_CONSOLE_H_
