// Files, as Zelvor uses them, one idea to a header: reading them
// (file_reads.h), telling which file a path names (file_identity.h),
// updating the report in place (file_update.h) and recognising the
// process's own descriptors (save/own_descriptor.h). The save, which
// replaces a file whole, is save/file_save.h.
#ifndef ZELVOR_PLATFORM_FILES_H_
#define ZELVOR_PLATFORM_FILES_H_

#include "platform/file_identity.h"
#include "platform/file_reads.h"
#include "platform/file_update.h"
#include "platform/save/own_descriptor.h"

#endif  // ZELVOR_PLATFORM_FILES_H_
