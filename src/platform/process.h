// The process itself: its arguments and the signals it takes.
#ifndef ZELVOR_PLATFORM_PROCESS_H_
#define ZELVOR_PLATFORM_PROCESS_H_

#include <string>
#include <vector>

namespace zelvor {

// The command line, argument 0 first. On Windows its generalised UTF-8 form
// (text/wtf8.h), taken from the UTF-16 command line, so it does not depend
// on the system's code page and a lone surrogate in a path is kept;
// elsewhere the bytes of |argv| unchanged.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Makes a write into a pipe whose reader has gone (SIGPIPE) or beyond the
// file-size limit (SIGXFSZ) fail like any other write, instead of ending
// the process without a word. Linux only: Windows has no such signals.
void IgnoreSignalsOfFailedWrites();

// Gives each standard stream (0, 1, 2) that is closed a stand-in that can
// be neither read nor written, so that no file the run opens takes its
// number and receives what is meant for it (a message meant for standard
// error written into the report). Linux only: a Windows handle is no number
// a file may take.
void HoldClosedStandardStreams();

// Makes a request to stop (Linux: SIGINT, SIGTERM, SIGHUP; Windows: Ctrl+C,
// Ctrl+Break, the console closed) end the run at any moment from now on
// with a failure, removing any temporary file first, as the rest of the run
// never could report success. The run calls it first, before anything is
// read. Bodies in save/removal_on_stop_posix.cpp and save/removal_on_stop_windows.cpp.
void EndRunOnRequestToStop();

}  // namespace zelvor

#endif  // ZELVOR_PLATFORM_PROCESS_H_
