#include "app/usage_message.h"

#include <cstdio>
#include <string>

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

// Writes |text| to standard output; the exit status (1 when it failed).
int Answer(const std::string& text) {
  if (WhereAnswersGo() == AnswerPlace::kUsageBox) {
    ShowUsageMessage();
    return 0;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  return std::fflush(stdout) == 0 && written ? 0 : 1;
}

}  // namespace

void ShowUsageMessage() {
  ShowMessageBox(kVersionCaption, UsageText("\r\n"), MessageIcon::kInformation);
}

int AnswerHelp() { return Answer(UsageText("\n")); }

int AnswerVersion() { return Answer(std::string(kVersionCaption) + "\n"); }

}  // namespace zelvor
