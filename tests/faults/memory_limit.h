// Whether a run can be given a limit of its address space (ulimit -v): not
// under AddressSanitizer, whose shadow memory alone needs terabytes of it.
#pragma once

namespace vexal::faults {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeLimited = false;
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeLimited = true;
#endif

}  // namespace vexal::faults
