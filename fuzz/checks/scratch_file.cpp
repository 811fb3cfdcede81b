/*
 * Builds scratch paths without creating anything, and moves whole byte strings to and from disk in
 * binary mode, telling a failed read or write by the return value.
 */
#include "checks/scratch_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace zelvor {

std::string ScratchPath(std::string_view purpose) {
  // A check writes its file for every input: a folder in memory, where the
  // system has one, spares the disk.
  std::error_code error;
  std::filesystem::path folder = "/dev/shm";
  // A folder that exists may still refuse this process a new file, so write access is asked too.
  if (!std::filesystem::is_directory(folder, error) || ::access("/dev/shm", W_OK) != 0) {
    folder = std::filesystem::temp_directory_path(error);
    if (error) folder = "/tmp";
  }
  const std::string name =
      "zelvor-check-" + std::to_string(::getpid()) + "-" + std::string(purpose);
  return (folder / name).string();
}

bool WriteScratch(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes what is still buffered, so a full disk may show only here; it comes first so
  // that a short write closes the file too.
  return std::fclose(file) == 0 && written;
}

std::optional<std::string> ReadScratch(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  bool failed = std::fseek(file, 0, SEEK_END) != 0;
  const long length = failed ? -1 : std::ftell(file);
  // After a failure the length is -1 and this seek is skipped. Without the seek back, the read
  // would start at the end.
  failed = length < 0 || std::fseek(file, 0, SEEK_SET) != 0;
  if (!failed) {
    bytes.resize(static_cast<std::size_t>(length));
    // An empty file reads 0 of 0 bytes and gives an empty text, not nothing.
    failed = std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size();
  }
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

}  // namespace zelvor
