// Scans over text many bytes at a time, for the long runs of plain
// characters that make up almost every help file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace toz {

namespace byte_scan {

constexpr bool InRange(char byte, std::uint8_t low, std::uint8_t high) {
  return static_cast<std::uint8_t>(static_cast<std::uint8_t>(byte) - low) <=
         static_cast<std::uint8_t>(high - low);
}

#if defined(__SSE2__)
// FFh for each byte of `block` in low..low+span, 00h for the others. Bytes
// are shifted down by `low`, so the range test is one unsigned comparison.
inline __m128i InRangeBytes(__m128i block, __m128i low, __m128i span) {
  const __m128i shifted = _mm_sub_epi8(block, low);
  return _mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted);
}

// One bit for each byte of `block` that `kInside` wants: in low..low+span,
// or outside it.
template <bool kInside>
unsigned RangeMask(__m128i block, __m128i low, __m128i span) {
  const auto inside = static_cast<unsigned>(_mm_movemask_epi8(InRangeBytes(block, low, span)));
  return kInside ? inside : ~inside & 0xFFFFu;
}
#endif

// The offset of the first byte of `bytes` that is (kInside) or is not in
// kLow..kHigh; the size when there is none.
template <bool kInside, std::uint8_t kLow, std::uint8_t kHigh>
std::size_t FindByRange(std::string_view bytes) {
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
#if defined(__SSE2__)
  const __m128i lowBytes = _mm_set1_epi8(static_cast<char>(kLow));
  const __m128i span = _mm_set1_epi8(static_cast<char>(kHigh - kLow));
  if (size >= 16) {
    auto mask = [&](std::size_t at) {
      return RangeMask<kInside>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)),
                                lowBytes, span);
    };
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
      if (const unsigned found = mask(at)) {
        return at + static_cast<std::size_t>(__builtin_ctz(found));
      }
    }
    // The last bytes as the final sixteen, which overlap bytes already
    // passed: the first hit in them is the first one left.
    if (at < size) {
      if (const unsigned found = mask(size - 16)) {
        return size - 16 + static_cast<std::size_t>(__builtin_ctz(found));
      }
    }
    return size;
  }
  if (size >= 8) {
    // The first eight and the last eight bytes side by side.
    const __m128i front = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data));
    const __m128i back = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + size - 8));
    const unsigned found = RangeMask<kInside>(_mm_unpacklo_epi64(front, back), lowBytes, span);
    if ((found & 0xFFu) != 0) {
      return static_cast<std::size_t>(__builtin_ctz(found));
    }
    if (found != 0) {
      return size - 8 + static_cast<std::size_t>(__builtin_ctz(found >> 8));
    }
    return size;
  }
#endif
  for (std::size_t at = 0; at < size; ++at) {
    if (InRange(data[at], kLow, kHigh) == kInside) {
      return at;
    }
  }
  return size;
}

}  // namespace byte_scan

// The offset of the first byte of `bytes` in kLow..kHigh, or the size.
template <std::uint8_t kLow, std::uint8_t kHigh>
std::size_t FindInRange(std::string_view bytes) {
  return byte_scan::FindByRange<true, kLow, kHigh>(bytes);
}

// The offset of the first byte of `bytes` outside kLow..kHigh, or the size.
template <std::uint8_t kLow, std::uint8_t kHigh>
std::size_t FindOutsideRange(std::string_view bytes) {
  return byte_scan::FindByRange<false, kLow, kHigh>(bytes);
}

// Whether no byte of `bytes` is in kLow..kHigh. It looks at every byte, with
// no early way out, so that a short text of clean bytes, such as a row of a
// help file, costs a few instructions and no mispredicted branch.
template <std::uint8_t kLow, std::uint8_t kHigh>
bool NoneInRange(std::string_view bytes) {
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
#if defined(__SSE2__)
  if (size >= 16) {
    const __m128i lowBytes = _mm_set1_epi8(static_cast<char>(kLow));
    const __m128i span = _mm_set1_epi8(static_cast<char>(kHigh - kLow));
    __m128i found = _mm_setzero_si128();
    auto add = [&](std::size_t at) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      found = _mm_or_si128(found, byte_scan::InRangeBytes(block, lowBytes, span));
    };
    for (std::size_t at = 0; at + 16 <= size; at += 16) {
      add(at);
    }
    add(size - 16);  // the last bytes, overlapping ones already seen
    return _mm_movemask_epi8(found) == 0;
  }
#endif
  bool none = true;
  for (std::size_t at = 0; at < size; ++at) {
    none &= !byte_scan::InRange(data[at], kLow, kHigh);
  }
  return none;
}

}  // namespace toz
