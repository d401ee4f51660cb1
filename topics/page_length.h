// The page length of the pager when TOZPAGELENGTH sets none.
#pragma once

#include <cstdint>

namespace toz {

inline constexpr std::int16_t kDefaultPageLength = 23;

}  // namespace toz
