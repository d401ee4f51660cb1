// The place in the source that raised a failure, as the failure report
// writes it after " at address ".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/error_code.h"

namespace toz {

// A stable 16-bit number of a source file, taken from its base name only (so
// the build directory does not change it): FNV-1a over the bytes of the
// base name, 32 bits, the upper half XORed into the lower. To trace a report
// back, compute it for the project's file names (toz_source_number does);
// no two of them share one.
std::uint16_t SourceFileNumber(std::string_view path);

// "SSSS:OOOO": the source file number and the line, each as four upper-case
// hexadecimal digits (a line beyond FFFFh keeps its lower 16 bits);
// "0000:0000" for a place that is not known (no file name).
using LocationText = std::array<char, 9>;
LocationText FormatLocation(const SourceLocation& where);

}  // namespace toz
