#include "platform/drive_c_path.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "text/shown_name.h"

namespace zelvor {
namespace {

std::string DriveCFolder() {
  if (const char* drive_c = std::getenv("ZELVOR_DRIVE_C"); drive_c && *drive_c) return drive_c;
  std::string prefix;
  if (const char* wine_prefix = std::getenv("WINEPREFIX"); wine_prefix && *wine_prefix) {
    prefix = wine_prefix;
  } else {
    const char* home = std::getenv("HOME");
    prefix = std::string(home ? home : "") + "/.wine";
  }
  // Wine's own drive C is where the prefix's link dosdevices/c: points; the
  // link itself serves as the folder, as the system follows it.
  const std::string link = prefix + "/dosdevices/c:";
  struct stat info;
  if (::lstat(link.c_str(), &info) == 0) return link;
  return prefix + "/drive_c";
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The name under which |folder| holds |name|: the name itself when it is
// there, else the first (in byte order) that equals it ignoring ASCII case,
// else |name| unchanged.
std::string EntryName(const std::string& folder, std::string_view name) {
  struct stat info;
  const std::string exact = folder + "/" + std::string(name);
  if (::lstat(exact.c_str(), &info) == 0) return std::string(name);
  std::vector<std::string> matches;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      if (EqualIgnoringAsciiCase(entry->d_name, name)) matches.emplace_back(entry->d_name);
    }
    ::closedir(dir);
  }
  if (matches.empty()) return std::string(name);
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::string WhereDriveCIs() {
  std::string folder = DriveCFolder();
  // Wine's link reads "../drive_c" or another folder's path: what it leads
  // to says more than the link's own name.
  if (folder.ends_with("/dosdevices/c:")) {
    if (char* real = ::realpath(folder.c_str(), nullptr)) {
      folder = real;
      std::free(real);
    }
  }
  return "Drive C is " + ShownName(folder) + "; set ZELVOR_DRIVE_C (or WINEPREFIX) to choose another.";
}

std::string LocalPathFor(std::string_view path) {
  if (path.size() < 3 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':' || path[2] != '\\') {
    return std::string(path);
  }
  // The names below the root, "." and ".." taken away by their text first,
  // as Windows takes them, so that ".." at the root stays there and no name
  // that reaches the folder search climbs. "/" separates as "\" does.
  std::vector<std::string_view> names;
  std::string_view rest = path.substr(3);
  std::string_view name;
  while (!rest.empty()) {
    const std::size_t separator = std::min(rest.find_first_of("\\/"), rest.size());
    name = rest.substr(0, separator);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    rest.remove_prefix(std::min(separator + 1, rest.size()));
  }
  std::string local = DriveCFolder();
  for (const std::string_view each : names) {
    const std::string entry = EntryName(local, each);
    local += '/';
    local += entry;
  }
  // A path that ends in a separator, "." or ".." names a folder.
  const char last = path.back();
  if (last == '\\' || last == '/' || name == "." || name == "..") local += '/';
  return local;
}

}  // namespace zelvor
