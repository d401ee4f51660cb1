// Whether the programs of this build reserve their address space at start-up.
#pragma once

namespace toz::tests {

// AddressSanitizer, which the sanitizer build gives the program too,
// reserves terabytes of address space at start-up: under an address-space
// limit such a program cannot start at all.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceReserved = true;
#elif defined(__has_feature)
constexpr bool kAddressSpaceReserved = __has_feature(address_sanitizer);
#else
constexpr bool kAddressSpaceReserved = false;
#endif

}  // namespace toz::tests
