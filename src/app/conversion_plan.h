// Which reports a run converts, and where their declarations go.
//
// "zelvor a.dbf" and "zelvor a.dbf out.xml" convert one report. Several
// reports dropped on the program together arrive as "zelvor a.dbf b.dbf":
// argument 2 then names a file that holds no declaration, and replacing it
// would destroy a report. So of two arguments, argument 2 is a report when
// it is named like one (its name ends in ".dbf", in any letter case,
// whatever dots and blanks Windows drops follow it: missing or empty, it is
// still a report), or leads through its links to a file named so, or when
// it names a regular file that StartsAReport, or whose bytes cannot be read
// to tell what it holds. Otherwise it is the declaration's path: a path
// that names nothing, an empty file, a file that begins like XML or with
// white space only, or no regular file at all (a device, a pipe, a folder,
// which the save takes or refuses). Whatever its name and bytes, it stays
// the declaration's path when it is one of the process's own descriptors
// (/dev/stdout, written through whatever it leads to) or the report itself
// (which the save refuses). When argument 2 is a report, both are. Three
// arguments or more are files dropped together, and every one is a report,
// an old declaration among them too (which then fails to open as one and is
// never written). Each report's declaration takes a default name in the
// import folder.
#ifndef ZELVOR_APP_CONVERSION_PLAN_H_
#define ZELVOR_APP_CONVERSION_PLAN_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

struct ConversionPlan {
  std::vector<std::string> reports;  // in the order given, a report named twice twice
  // Where the one declaration goes; none: each under a default name.
  std::optional<std::string> declaration_path;
};

// The plan for |arguments| (argument 0 the program, argument 1 a report).
ConversionPlan PlanConversions(const std::vector<std::string>& arguments);

// How many bytes of argument 2's file are looked at to tell a declaration
// from a report.
inline constexpr std::size_t kLookedAtBytes = 4096;

// True when |start|, the first bytes of a non-empty file, cannot begin an
// XML file: after a UTF-8 or UTF-16 byte-order mark and white space (blank,
// tab, CR, LF) comes something other than "<". A start of white space only
// may begin one, however long the white space runs on.
bool HoldsNoXml(std::string_view start);

// True when a regular file of |file_length| bytes whose first bytes are
// |start| (up to kLookedAtBytes of them) is a report, never a declaration's
// place: a well-formed table by the header rules a report is opened with
// (DecodeDbfLayoutOfFile), whatever its first byte, or a file that HoldsNoXml.
// An empty file is no report.
bool StartsAReport(std::string_view start, int64_t file_length);

// True when |path| ends in ".dbf", in any letter case: a report's name,
// never a declaration's (argument 2 is asked this of its own name and of
// the name its links lead to). Dots and blanks after it, and a last "\." or "/.",
// are passed over on both builds, as Windows drops them: "b.dbf." and
// "b.dbf " name b.dbf there.
bool IsNamedAsReport(std::string_view path);

}  // namespace zelvor

#endif  // ZELVOR_APP_CONVERSION_PLAN_H_
