#include "app/usage_message.h"

#include <cstdio>
#include <string>

#include "app/linux_help.h"
#include "platform/console.h"
#include "platform/message_box.h"

namespace zelvor {
namespace {

constexpr std::string_view kUsageLines[] = {
    "Утилита формирования XML-файла с отчетом 1ДФ",
    "по созданному ранее DBF-отчету.",
    "Формат вызова:",
    "   zelvor.exe rep.dbf rep.xml",
};

// The usage lines, each ended by |line_end|.
std::string UsageText(std::string_view line_end) {
  std::string text;
  for (const std::string_view line : kUsageLines) text.append(line).append(line_end);
  return text;
}

// Writes |text| to |stream|; true when all of it got there.
bool WriteAll(std::string_view text, std::FILE* stream) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

// Writes |text| to standard output, or shows the usage box where answers
// go there; the exit status (1 when it failed).
int Answer(std::string_view text) {
  if (WhereAnswersGo() == AnswerPlace::kUsageBox) return ShowUsageMessage() ? 0 : 1;
  return WriteAll(text, stdout) ? 0 : 1;
}

}  // namespace

bool ShowUsageMessage() {
  return ShowMessageBox(kVersionCaption, UsageText("\r\n"), MessageIcon::kInformation);
}

int AnswerNoArgument() {
  if (!ShowUsageMessage()) return 1;
  if (WhereAnswersGo() == AnswerPlace::kUsageBox) return 0;
  return WriteAll(kHelpPointer, stderr) ? 0 : 1;
}

int AnswerHelp() { return Answer(kLinuxHelp); }

int AnswerVersion() { return Answer(std::string(kVersionCaption) + "\n"); }

void RefuseUnknownOption(std::string_view option) {
  WriteAll(UnknownOptionMessage(option), stderr);
}

}  // namespace zelvor
