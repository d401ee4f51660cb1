// Reading a number from the start of a text, and the page length it sets.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "topics/page_length.h"

namespace toz {

// The numeric value of `text`, read from its start as a double. Code 6 for a
// number out of range or a bad sign, code 13 for a type mark that does not
// fit the number; a text without a number gives 0. A magnitude below the
// smallest normal double (a denormal one included) reads as 0.
double NumericValue(std::string_view text);

// The page length that a TOZPAGELENGTH text sets: its numeric value rounded
// down, when that lies in 1..32767; 23 otherwise (an empty text included).
// Raises what NumericValue raises.
std::int16_t PageLengthFromText(std::string_view text);
// The same, none when the text sets no page length.
std::optional<std::int16_t> GivenPageLength(std::string_view text);

}  // namespace toz
