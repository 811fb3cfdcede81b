// Sorting out the repeats among many 64-bit keys, in passes that each stay
// in the processor's cache: the keys are first dealt into buckets by their
// hash, a few hundred to a bucket, and each bucket is then sorted out in a
// small table of its own. A hundred thousand keys looked up one by one in a
// table of a hundred thousand slots would each wait for memory.
#ifndef ZELVOR_DECLARATION_DISTINCT_KEYS_H_
#define ZELVOR_DECLARATION_DISTINCT_KEYS_H_

#include <cstddef>
#include <cstdint>

namespace zelvor {

// Moves one of each of the |count| keys at |keys| (none of them 0) to the
// start of |keys|, in no particular order, and returns how many there are.
// |room| holds |count| keys' worth of memory to work in.
std::size_t KeepDistinctKeys(uint64_t* keys, std::size_t count, uint64_t* room);

}  // namespace zelvor

#endif  // ZELVOR_DECLARATION_DISTINCT_KEYS_H_
