// Following symbolic links one by one, as the kernel would, to learn where a
// path leads. For the Linux bodies only.
#ifndef ZELVOR_PLATFORM_FOLLOW_LINKS_POSIX_H_
#define ZELVOR_PLATFORM_FOLLOW_LINKS_POSIX_H_

#include <string>

namespace zelvor {

// Where |path| leads through symbolic links, each followed in turn (a
// relative link from its own folder), into |target|: |path| itself when it
// is no link (or names nothing), the last link's text when that names
// nothing. False, |target| untouched, for a loop of links or a link that
// cannot be read.
bool FollowLinks(std::string path, std::string* target);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_FOLLOW_LINKS_POSIX_H_
