// The least a conversion can cost: the input and output that Zelvor cannot
// avoid, with no work on the bytes in between.
//
//   floor REPORT DECLARATION_BYTES OUTPUT
//
// Reads REPORT whole, fills a buffer of DECLARATION_BYTES bytes, writes it in
// one call to a new file beside OUTPUT, flushes that file to disk, renames it
// to OUTPUT and flushes the folder, then writes the report back as Zelvor
// does: one positioned write of the header's terminator and a new
// modification time. Large buffers are backed by huge pages where the system offers
// them, as Zelvor's are. Prints the seconds spent flushing (the file and its
// folder). Exit status 1, with a line on stderr, when a call fails.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

void Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
  std::exit(1);
}

char* Block(size_t bytes) {
  const size_t length = (bytes + 2 * kHugePage - 1) / kHugePage * kHugePage;
  void* mapping = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) Fail("mmap", std::to_string(bytes) + " bytes");
  const uintptr_t base = reinterpret_cast<uintptr_t>(mapping);
  const uintptr_t aligned = (base + kHugePage - 1) / kHugePage * kHugePage;
  madvise(reinterpret_cast<void*>(aligned), length - (aligned - base), MADV_HUGEPAGE);
  return reinterpret_cast<char*>(aligned);
}

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor REPORT DECLARATION_BYTES OUTPUT\n");
    return 2;
  }
  const std::string report = argv[1], output = argv[3];
  const size_t declaration_bytes = std::strtoull(argv[2], nullptr, 10);

  const int report_fd = open(report.c_str(), O_RDWR);
  struct stat info;
  if (report_fd < 0 || fstat(report_fd, &info) != 0) Fail("open", report);
  const size_t report_bytes = static_cast<size_t>(info.st_size);
  char* image = Block(report_bytes);
  if (read(report_fd, image, report_bytes) != static_cast<ssize_t>(report_bytes)) Fail("read", report);

  char* text = Block(declaration_bytes);
  std::memset(text, 'x', declaration_bytes);

  const std::string temporary = output + ".floor~";
  const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (out < 0) Fail("create", temporary);
  if (write(out, text, declaration_bytes) != static_cast<ssize_t>(declaration_bytes)) Fail("write", temporary);
  double flush = Seconds();
  if (fsync(out) != 0) Fail("fsync", temporary);
  flush = Seconds() - flush;
  if (close(out) != 0) Fail("close", temporary);
  if (rename(temporary.c_str(), output.c_str()) != 0) Fail("rename", output);
  const size_t slash = output.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : output.substr(0, slash + 1);
  const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  const double folder_start = Seconds();
  if (folder_fd < 0 || fsync(folder_fd) != 0) Fail("fsync", folder);
  flush += Seconds() - folder_start;
  close(folder_fd);

  if (pwrite(report_fd, image, 1, 0) != 1 || futimens(report_fd, nullptr) != 0 ||
      close(report_fd) != 0) {
    Fail("write back", report);
  }
  std::printf("%.6f\n", flush);
  return 0;
}
