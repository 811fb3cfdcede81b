// What Zelvor does with the console it starts with. zelvor.exe is a console
// program, so that a caller waits for it and reads its exit status; started
// from Explorer it gets a console window of its own, which would stand empty
// behind every message box. Pure rule, the same on every system; the platform
// body of console.h applies it.
#ifndef ZELVOR_PLATFORM_CONSOLE_CHOICE_H_
#define ZELVOR_PLATFORM_CONSOLE_CHOICE_H_

namespace zelvor {

enum class ConsoleChoice {
  kNone,   // there is no console (or it cannot be asked)
  kLetGo,  // the console was made for Zelvor alone: it is let go
  kKeep,   // the console is a caller's (cmd, a batch file): it stays
};

// The choice for a console that |attached_processes| processes share,
// Zelvor among them; 0 when there is no console.
ConsoleChoice ChooseForConsole(unsigned attached_processes);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_CONSOLE_CHOICE_H_
