// Big blocks of memory: a report's image and a declaration's text, tens of
// megabytes each, filled once. Where the system offers huge pages they back
// a big block, so filling it costs one page fault per 2 MB instead of one
// per 4 KB, which on a virtual machine is most of a large conversion's time
// (a 99,990-row conversion takes a third of the time it takes in plain
// memory).
//
// This folder is Zelvor's ground floor: it includes nothing of Zelvor, and
// text, platform and everything above may use it. How a block is obtained
// differs by system: the bodies of the constructor and destructor are in
// platform/large_block_posix.cpp and platform/large_block_windows.cpp.
#ifndef ZELVOR_MEMORY_LARGE_BLOCK_H_
#define ZELVOR_MEMORY_LARGE_BLOCK_H_

#include <cstddef>
#include <utility>

namespace zelvor {

class LargeBlock {
 public:
  LargeBlock() = default;
  // A block of at least |bytes| bytes, all zero. Throws std::bad_alloc, as
  // operator new does, when the system cannot give the memory.
  explicit LargeBlock(std::size_t bytes);
  ~LargeBlock();

  LargeBlock(LargeBlock&& other) noexcept { Swap(other); }
  LargeBlock& operator=(LargeBlock&& other) noexcept {
    LargeBlock(std::move(other)).Swap(*this);
    return *this;
  }
  LargeBlock(const LargeBlock&) = delete;
  LargeBlock& operator=(const LargeBlock&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  void Swap(LargeBlock& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapping_, other.mapping_);
    std::swap(mapping_length_, other.mapping_length_);
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // the system's own mapping holding data_, if any
  std::size_t mapping_length_ = 0;
};

// A block of at least |needed| bytes that starts with the first |used| bytes
// of |block|. It is at least twice as large as |block|, so a buffer that grows
// by it costs linear time.
LargeBlock Grown(const LargeBlock& block, std::size_t used, std::size_t needed);

}  // namespace zelvor

#endif  // ZELVOR_MEMORY_LARGE_BLOCK_H_
