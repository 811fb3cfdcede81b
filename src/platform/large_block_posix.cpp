#include "memory/large_block.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace zelvor {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on a block is worth a huge page of its own: filling it in
// small pages would cost 128 page faults or more, which take longer than
// clearing one huge page.
constexpr std::size_t kSmallestHugeBlock = std::size_t{512} << 10;

}  // namespace

LargeBlock::LargeBlock(std::size_t bytes) : size_(bytes) {
  if (bytes < kSmallestHugeBlock) {
    data_ = new char[bytes]();
    return;
  }
  // Huge pages need 2 MB alignment: map one huge page more and start at the
  // first boundary inside the mapping. A size no mapping can hold fails as
  // operator new fails, by std::bad_alloc.
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t length = (bytes + 2 * kHugePage - 1) / kHugePage * kHugePage;
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<std::uintptr_t>(mapping);
  const std::uintptr_t aligned = (base + kHugePage - 1) / kHugePage * kHugePage;
  ::madvise(reinterpret_cast<void*>(aligned), length - (aligned - base), MADV_HUGEPAGE);
  data_ = reinterpret_cast<char*>(aligned);
  mapping_ = mapping;
  mapping_length_ = length;
}

LargeBlock::~LargeBlock() {
  if (mapping_) {
    ::munmap(mapping_, mapping_length_);
  } else {
    delete[] data_;
  }
}

}  // namespace zelvor
