// Where a path leads through its symbolic links: the file a save at the
// path would replace, whose own name may say more than the link's.
#ifndef ZELVOR_PLATFORM_LINK_TARGET_H_
#define ZELVOR_PLATFORM_LINK_TARGET_H_

#include <string>
#include <string_view>

namespace zelvor {

// The file name of what |path| leads to through its symbolic links, each
// followed in turn (a relative link from its own folder), whether or not
// the last one names an existing file: "l.xml" linked to "e.dbf" gives
// "e.dbf". The file name of |path| itself when it is no link, and when its
// links cannot be followed (a loop, a link that cannot be read). On Windows,
// the name of the file the path opens to, as the system gives its final
// path, or the file name of |path| when it opens to none.
std::string FileNameWhereLinksLead(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_LINK_TARGET_H_
