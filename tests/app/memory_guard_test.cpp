#include "app/memory_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include "memory/large_block.h"

namespace zelvor {
namespace {

// On Linux a message box is its caption and text on standard error.
constexpr char kNotEnoughMemory[] = "Fatal error\nNot enough memory!\n";

// The exit status of |conversion| under the guard, and what it showed.
std::pair<int, std::string> Guarded(const std::function<int()>& conversion) {
  ::testing::internal::CaptureStderr();
  const int status = RunWithMemoryGuard(conversion);
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST(MemoryGuardTest, AConversionWithoutMemoryShowsTheMessageAndEndsWithOne) {
  const struct { const char* what; std::function<int()> conversion; } kCases[] = {
      {"an allocation fails", []() -> int { throw std::bad_alloc(); }},
      // A large block fails as operator new fails; it never ends the process.
      {"a large block beyond any address space", [] {
         LargeBlock block(std::size_t{1} << 62);
         return int(block.size());
       }},
      {"a large block of a size that wraps", [] {
         LargeBlock block(SIZE_MAX - 1);
         return int(block.size());
       }},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(std::make_pair(1, std::string(kNotEnoughMemory)), Guarded(c.conversion)) << c.what;
  }
}

TEST(MemoryGuardTest, TheMessageOfOneOfSeveralReportsNamesItOnALineBelow) {
  ::testing::internal::CaptureStderr();
  const int status = RunWithMemoryGuard([]() -> int { throw std::bad_alloc(); }, "\r\nb.dbf");
  EXPECT_EQ(std::make_pair(1, std::string(kNotEnoughMemory) + "b.dbf\n"),
            std::make_pair(status, ::testing::internal::GetCapturedStderr()));
}

TEST(MemoryGuardTest, AConversionThatGetsItsMemoryIsLeftAlone) {
  for (const int status : {0, 1}) {
    EXPECT_EQ(std::make_pair(status, std::string()), Guarded([=] { return status; }))
        << "status " << status;
  }
}

}  // namespace
}  // namespace zelvor
