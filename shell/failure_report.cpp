#include "shell/failure_report.h"

#include <algorithm>

#include "shell/report_location.h"

namespace toz {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kWordsBeforeModule = " in module ";
// The module name: eight characters, the last one a blank.
constexpr std::string_view kModuleName = "RAZIZIZ ";
constexpr std::string_view kWordsBeforeLocation = " at address ";

}  // namespace

FailureReportRow::FailureReportRow(std::string_view message, const SourceLocation& where) {
  const LocationText location = FormatLocation(where);
  Append(kLineEnd);
  Append(message);
  Append(kWordsBeforeModule);
  Append(kModuleName);
  Append(kWordsBeforeLocation);
  Append({location.data(), location.size()});
  Append(kLineEnd);
}

// Every message of the table fits; a longer one would be cut, never overrun.
void FailureReportRow::Append(std::string_view part) {
  const std::size_t count = std::min(part.size(), bytes_.size() - size_);
  std::copy_n(part.data(), count, bytes_.data() + size_);
  size_ += count;
}

}  // namespace toz
