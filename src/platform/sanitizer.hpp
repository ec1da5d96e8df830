#pragma once

// Whether this build runs under AddressSanitizer (GCC names it one way, clang another): memory the
// engine would keep for reuse goes back to the allocator there, so that a use after free is seen.
#if defined(__SANITIZE_ADDRESS__)
#define SD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef SD_ADDRESS_SANITIZER
#define SD_ADDRESS_SANITIZER 0
#endif
