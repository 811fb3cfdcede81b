// Message boxes: Zelvor's only way of speaking to its user.
//
// On Windows a real message box with no owner window and one OK button; the
// call returns when the user has dismissed it. Elsewhere the caption on a
// line of its own and then the text go to standard error.
#ifndef ZELVOR_PLATFORM_MESSAGE_BOX_H_
#define ZELVOR_PLATFORM_MESSAGE_BOX_H_

#include <string_view>

namespace zelvor {

enum class MessageIcon { kInformation, kError };

// |caption| and |text| are UTF-8 (a path in them as the program was given
// it); CR LF in |text| ends a line. Windows shows their UTF-16 form; on
// Linux they are written as they are, with LF for CR LF and each byte that
// is no part of well-formed UTF-8 as '?'. Returns false when standard error
// could not take the message (a pipe whose reader has gone, a full disk);
// a box on Windows counts as shown.
bool ShowMessageBox(std::string_view caption, std::string_view text, MessageIcon icon);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_MESSAGE_BOX_H_
