#include "platform/save/own_descriptor.h"

namespace zelvor {

// A Windows handle has no path of its own to be named by.
bool NamesOwnDescriptor(std::string_view) { return false; }

}  // namespace zelvor
