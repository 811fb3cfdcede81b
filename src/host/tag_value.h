// Looking up an element's value in the lines of a host file.
//
// An element is found only when its start tag (the bare name in angle
// brackets, no attributes) and its end tag stand on one line. The value is
// taken as the line holds it: references are not decoded, and comments,
// CDATA sections and nesting mean nothing here.
#ifndef ZELVOR_HOST_TAG_VALUE_H_
#define ZELVOR_HOST_TAG_VALUE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvor {

class WorkList;

// The 1-based position of the first place where |text| holds |pattern| byte
// for byte; 0 when it holds it nowhere, or when either is empty.
std::size_t FindPosition(std::string_view text, std::string_view pattern);

// The value of the element |tag| (its name without angle brackets, used as
// given, untrimmed) from the first line of |work_list| that, once trimmed,
// holds "<tag>" and, after it, the first occurrence of "</tag>". The value
// is what stands between the two tags, preceded by whatever stands before
// the start tag on the trimmed line: for TIN, "x<TIN>123</TIN>y" gives
// "x123". Empty when no line qualifies, when |work_list| is null or empty,
// or when |tag| is made only of bytes 0x20 and lower. Changes nothing.
std::string GetTagValue(const WorkList* work_list, std::string_view tag);

}  // namespace zelvor

#endif  // ZELVOR_HOST_TAG_VALUE_H_
