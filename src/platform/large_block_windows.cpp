#include "memory/large_block.h"

namespace zelvor {

// Windows gives no huge pages without a special privilege: plain memory.
LargeBlock::LargeBlock(std::size_t bytes) : data_(new char[bytes]()), size_(bytes) {}

LargeBlock::~LargeBlock() { delete[] data_; }

}  // namespace zelvor
