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
// False when it could not be shown (Linux: standard error could not take it).
bool ShowUsageMessage();

// Answers a run with no argument: the usage box and, where answers go to
// standard output (Linux), kHelpPointer under it on standard error. Returns
// the exit status: 0, or 1 when standard error could not take it.
int AnswerNoArgument();

// Answers "--help" with the help text (kLinuxHelp), or "--version" with
// kVersionCaption and a line end, where answers go (WhereAnswersGo): on
// standard output, or else in the usage box. Returns the exit status: 0, or
// 1 when the answer could not be given (standard output could not take it).
int AnswerHelp();
int AnswerVersion();

// Refuses argument 1 |option|, an option Zelvor does not know, with
// UnknownOptionMessage on standard error (Linux only).
void RefuseUnknownOption(std::string_view option);

}  // namespace zelvor

#endif  // ZELVOR_APP_USAGE_MESSAGE_H_
