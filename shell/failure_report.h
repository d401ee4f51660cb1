// The row with which the program ends on a failure the error trap cannot take.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "base/error_code.h"

namespace toz {

// "\r\n<message> in module RAZIZIZ  at address SSSS:OOOO\r\n". Built in a
// fixed buffer: the report must not need memory, since running out of it is
// one of the failures it reports.
class FailureReportRow {
 public:
  FailureReportRow(std::string_view message, const SourceLocation& where);
  std::string_view text() const { return {bytes_.data(), size_}; }

 private:
  void Append(std::string_view part);

  std::array<char, 128> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace toz
