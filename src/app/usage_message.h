// What Zelvor says of itself: the usage box, and the answers to "--help"
// and "--version".
#ifndef ZELVOR_APP_USAGE_MESSAGE_H_
#define ZELVOR_APP_USAGE_MESSAGE_H_

#include <string_view>

namespace zelvor {

// "Zelvor <version>" (the version from the file VERSION at the root): the
// usage box's caption and the answer to "--version".
inline constexpr std::string_view kVersionCaption = "Zelvor " ZELVOR_VERSION;

// Shows the usage box, captioned kVersionCaption, with the information icon.
void ShowUsageMessage();

// Answers "--help" with the usage text, or "--version" with
// kVersionCaption, where answers go (WhereAnswersGo): on standard output, a
// line each, or else in the usage box. Returns the exit status: 0, or 1
// when standard output could not take the answer.
int AnswerHelp();
int AnswerVersion();

}  // namespace zelvor

#endif  // ZELVOR_APP_USAGE_MESSAGE_H_
