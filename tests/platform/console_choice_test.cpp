/*
 * Checks the choice made from the number of processes attached to a console: with 0 there is
 * nothing to let go, with exactly 1 the console is let go, and from 2 upwards it is kept.
 */
#include "platform/console_choice.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(ConsoleChoiceTest, OnlyAConsoleMadeForZelvorAloneIsLetGo) {
  const struct { unsigned attached; ConsoleChoice expected; const char* what; } kCases[] = {
      {0, ConsoleChoice::kNone, "no console: nothing to let go"},
      {1, ConsoleChoice::kLetGo, "started from Explorer: its own console"},
      {2, ConsoleChoice::kKeep, "started from cmd or a batch file"},
      {3, ConsoleChoice::kKeep, "a batch file started from another program's console"},
      {4096, ConsoleChoice::kKeep, "a console that many processes share"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, ChooseForConsole(c.attached)) << c.what;
}

}  // namespace
}  // namespace zelvor
