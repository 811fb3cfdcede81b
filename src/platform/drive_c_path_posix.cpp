#include "platform/drive_c_path.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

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

std::string LocalPathFor(std::string_view path) {
  if (path.size() < 3 || (path[0] != 'C' && path[0] != 'c') || path[1] != ':' || path[2] != '\\') {
    return std::string(path);
  }
  std::string local = DriveCFolder();
  std::string_view rest = path.substr(3);
  while (!rest.empty()) {
    const std::size_t slash = std::min(rest.find('\\'), rest.size());
    const std::string_view name = rest.substr(0, slash);
    if (!name.empty()) {
      const std::string entry = EntryName(local, name);
      local += '/';
      local += entry;
    }
    rest.remove_prefix(std::min(slash + 1, rest.size()));
  }
  if (path.back() == '\\') local += "/";
  return local;
}

}  // namespace zelvor
