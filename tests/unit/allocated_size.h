// The size of the block the allocator really handed out, where the build can tell: under
// AddressSanitizer on the host, and from msvcrt on Windows.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#include <malloc.h>
#define MQ_TEST_KNOWS_BLOCK_SIZES 1
#elif defined(__SANITIZE_ADDRESS__)
#define MQ_TEST_KNOWS_BLOCK_SIZES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MQ_TEST_KNOWS_BLOCK_SIZES 1
#endif
#endif

#if defined(MQ_TEST_KNOWS_BLOCK_SIZES) && !defined(_WIN32)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC links the same runtime but ships no header for its interface; this is its declaration.
// The name is the runtime's own, reserved for it.
extern "C" std::size_t __sanitizer_get_allocated_size(  // NOLINT(bugprone-reserved-identifier)
    const volatile void* p);
#endif
#endif

#ifdef MQ_TEST_KNOWS_BLOCK_SIZES
constexpr bool kKnowsBlockSizes = true;
#else
constexpr bool kKnowsBlockSizes = false;
#endif

// block comes from malloc or realloc; 0 where the size cannot be known.
inline std::size_t AllocatedSize(const void* block) {
#if defined(_WIN32)
  return _msize(const_cast<void*>(block));
#elif defined(MQ_TEST_KNOWS_BLOCK_SIZES)
  return __sanitizer_get_allocated_size(block);
#else
  (void)block;
  return 0;
#endif
}
