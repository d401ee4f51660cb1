/*
 * Turns a source location into nine characters of fixed width: the path is cut to its base name
 * and hashed to 16 bits, then that number and the line are written as hex around a colon.
 */
#include "shell/report_location.h"

namespace toz {

namespace {

constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Fills exactly four characters from the right, leading zeros included, and adds no NUL: 0x2A
// gives "002A".
void PutHex16(std::uint16_t value, char* out) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  for (int i = 3; i >= 0; --i) {
    out[i] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
}

}  // namespace

std::uint16_t SourceFileNumber(std::string_view path) {
  std::uint32_t hash = kFnvOffsetBasis;
  for (const char c : BaseName(path)) {
    hash ^= static_cast<unsigned char>(c);
    hash *= kFnvPrime;
  }
  // A hash of 0x12345678 folds to 0x1234 ^ 0x5678 = 0x444C.
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

LocationText FormatLocation(const SourceLocation& where) {
  const bool known = where.file_name()[0] != '\0';
  LocationText text{};
  PutHex16(known ? SourceFileNumber(where.file_name()) : 0, text.data());
  text[4] = ':';
  PutHex16(known ? static_cast<std::uint16_t>(where.line() & 0xFFFF) : 0, text.data() + 5);
  return text;
}

}  // namespace toz
