#include "platform/console.h"

namespace zelvor {

// A terminal is the caller's: messages go to its standard error.
ConsoleChoice LetGoOfOwnConsole() { return ConsoleChoice::kKeep; }

AnswerPlace WhereAnswersGo() { return AnswerPlace::kStandardOutput; }

}  // namespace zelvor
