// The message texts of the error codes, written only in the failure report.
#pragma once

#include <string_view>

#include "base/error_code.h"

namespace toz {

// The text of `code`; "Unprintable error" for a code that has no text.
std::string_view ErrorMessage(ErrorCode code);

}  // namespace toz
