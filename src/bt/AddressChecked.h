#pragma once
// QV_ADDRESS_CHECKED is 1 in a build under AddressSanitizer (GCC says so by __SANITIZE_ADDRESS__,
// Clang by __has_feature), else 0: such a build takes every array from operator new, and cannot
// run under an address-space limit (the sanitizer's shadow memory alone exceeds it).

#if defined(__SANITIZE_ADDRESS__)
#define QV_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_ADDRESS_CHECKED 1
#endif
#endif
#ifndef QV_ADDRESS_CHECKED
#define QV_ADDRESS_CHECKED 0
#endif
