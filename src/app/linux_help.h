// What the Linux build says on a terminal about its command line: the help
// that "--help" and "-h" print, and the refusal of an option it does not
// know. The Windows build answers in its usage box instead (usage_message.h).
#ifndef ZELVOR_APP_LINUX_HELP_H_
#define ZELVOR_APP_LINUX_HELP_H_

#include <string>
#include <string_view>

namespace zelvor {

// The help text, lines ended by LF, each under 80 columns.
extern const std::string_view kLinuxHelp;

// The line that points a terminal's user to the help, ended by LF: it
// follows the refusal of an unknown option, and the usage message (which
// names zelvor.exe, the Windows build) when there is no argument.
extern const std::string_view kHelpPointer;

// The message for argument 1 |option|, which begins with "-" and is no
// option Zelvor knows: two lines naming it and pointing to "--help", each
// ended by LF. The option is shown as ShownName shows it: as typed, read as
// UTF-8, a control character or a byte that is not UTF-8 as '?'.
std::string UnknownOptionMessage(std::string_view option);

}  // namespace zelvor

#endif  // ZELVOR_APP_LINUX_HELP_H_
