// How a message shows a name it repeats: a file's path, or an argument of
// the command line.
//
// A name is the bytes it was given as, and may hold anything but NUL: a line
// end would start a line that reads as a message of its own or as another
// file's name, and an escape (ESC, or U+009B, which many terminals take for
// one) would drive the terminal. So every control character shows as "?",
// and the name stays on its one line, as it was typed otherwise.
#ifndef ZELVOR_TEXT_SHOWN_NAME_H_
#define ZELVOR_TEXT_SHOWN_NAME_H_

#include <string>
#include <string_view>

namespace zelvor {

// |name|, held as UTF-8 (a Windows path as generalised UTF-8, text/wtf8.h),
// with one "?" for each C0 control (U+0000 to U+001F), DEL, each C1 control
// (U+0080 to U+009F), U+2028 and U+2029, and for each byte that is no part of
// a well-formed sequence. Every other character is kept, a lone surrogate's
// three bytes too (a Windows name's unit, which the Windows box shows).
std::string ShownName(std::string_view name);

}  // namespace zelvor

#endif  // ZELVOR_TEXT_SHOWN_NAME_H_
