#include "platform/drive_c_path.h"

namespace zelvor {

// Drive C is drive C: the path is used as it is.
std::string LocalPathFor(std::string_view path) { return std::string(path); }

std::string WhereDriveCIs() { return {}; }

}  // namespace zelvor
