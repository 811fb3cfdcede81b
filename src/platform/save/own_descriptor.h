// Recognising the process's own open descriptors among paths: /dev/stdout,
// /dev/fd/N, /proc/self/fd/N and the like, which a save writes through
// rather than replacing what they lead to. Linux only: a Windows handle has
// no path of its own to be named by.
#ifndef ZELVOR_PLATFORM_SAVE_OWN_DESCRIPTOR_H_
#define ZELVOR_PLATFORM_SAVE_OWN_DESCRIPTOR_H_

#include <string>
#include <string_view>

namespace zelvor {

// True when |path| leads, through its links, to one of the process's own
// open descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N,
// /proc/thread-self/fd/N, /proc/<pid>/task/<tid>/fd/N, the same on proc
// mounted anywhere else: a number in one of the process's descriptor
// folders, known by what the folder holds), which a save writes through
// whatever it leads to. Linux only: false on Windows.
bool NamesOwnDescriptor(std::string_view path);

// The number of the process's own open descriptor that the local path
// |path| (drive_c_path.h) leads to, as NamesOwnDescriptor tells it, or -1.
// Linux only.
int OwnDescriptorNamedBy(std::string path);

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_SAVE_OWN_DESCRIPTOR_H_
