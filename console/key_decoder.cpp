#include "console/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/key_table.h"

namespace toz {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;

std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

// What the bytes at the front of the buffer give.
struct Decoded {
  enum class Kind {
    kKey,         // `key`, from the first `length` bytes
    kNoKey,       // the first `length` bytes give no key
    kUnfinished,  // every byte held belongs to one unfinished sequence
    kTooLong,     // the first `length` bytes are a sequence too long to keep
  };
  Kind kind;
  std::size_t length = 0;
  std::string key;
};

Decoded NoKey(std::size_t length) {
  return {Decoded::Kind::kNoKey, length, {}};
}

Decoded Unfinished() {
  return {Decoded::Kind::kUnfinished, 0, {}};
}

Decoded KeyOrNone(std::optional<std::string> key, std::size_t length) {
  if (!key) {
    return NoKey(length);
  }
  return {Decoded::Kind::kKey, length, std::move(*key)};
}

std::string Extended(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// A byte below 80h: a few control bytes are translated (DEL is Backspace, NUL
// is Ctrl-2), every other byte is the character itself.
std::string ByteKey(std::uint8_t byte) {
  const char c = static_cast<char>(byte);
  return FindKeySequence(std::string_view(&c, 1)).value_or(std::string(1, c));
}

// The key of a typed character: its code page 437 byte, or none.
std::optional<std::string> CharacterKey(char32_t codePoint) {
  if (codePoint < 0x80) {
    return ByteKey(static_cast<std::uint8_t>(codePoint));
  }
  // The C1 controls are no characters a key can type.
  if (codePoint <= 0x9F) {
    return std::nullopt;
  }
  if (const auto byte = UnicodeToCp437(codePoint)) {
    return std::string(1, static_cast<char>(*byte));
  }
  return std::nullopt;
}

// The shape of a UTF-8 character from its first byte: how many continuation
// bytes follow and the range allowed for the first of them.
struct Utf8Lead {
  std::size_t continuations;
  std::uint8_t low;
  std::uint8_t high;
};

std::optional<Utf8Lead> ReadUtf8Lead(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return Utf8Lead{1, 0x80, 0xBF};
  }
  if (lead == 0xE0) {
    return Utf8Lead{2, 0xA0, 0xBF};  // below A0h: an overlong form
  }
  if (lead == 0xED) {
    return Utf8Lead{2, 0x80, 0x9F};  // from A0h on: the surrogates
  }
  if (lead >= 0xE1 && lead <= 0xEF) {
    return Utf8Lead{2, 0x80, 0xBF};
  }
  if (lead == 0xF0) {
    return Utf8Lead{3, 0x90, 0xBF};  // below 90h: an overlong form
  }
  if (lead >= 0xF1 && lead <= 0xF3) {
    return Utf8Lead{3, 0x80, 0xBF};
  }
  if (lead == 0xF4) {
    return Utf8Lead{3, 0x80, 0x8F};  // from 90h on: beyond U+10FFFF
  }
  // C0h and C1h only start overlong forms, F5h and up nothing; 80h..BFh are
  // continuation bytes with no character to continue.
  return std::nullopt;
}

// One UTF-8 character. An invalid one gives no key for what was collected;
// decoding starts again at the byte that broke it.
Decoded DecodeUtf8(std::string_view bytes) {
  const std::uint8_t lead = Byte(bytes[0]);
  const auto shape = ReadUtf8Lead(lead);
  if (!shape) {
    return NoKey(1);
  }
  char32_t codePoint = lead & (0x3F >> shape->continuations);
  for (std::size_t i = 1; i <= shape->continuations; ++i) {
    if (i >= bytes.size()) {
      return Unfinished();
    }
    const std::uint8_t byte = Byte(bytes[i]);
    const std::uint8_t low = i == 1 ? shape->low : 0x80;
    const std::uint8_t high = i == 1 ? shape->high : 0xBF;
    if (byte < low || byte > high) {
      return NoKey(i);
    }
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  return KeyOrNone(CharacterKey(codePoint), shape->continuations + 1);
}

// A character from a byte of 80h..FFh on.
Decoded DecodeCharacter(std::string_view bytes, InputCodeset codeset) {
  if (codeset == InputCodeset::kLatin1) {
    return KeyOrNone(CharacterKey(Byte(bytes[0])), 1);
  }
  return DecodeUtf8(bytes);
}

// Where a control sequence ends.
struct Frame {
  enum class Kind { kComplete, kUnfinished, kBroken, kTooLong };
  Kind kind;
  std::size_t length = 0;  // kBroken: the bytes to drop, the breaking byte not
                           // included unless it cancels the sequence
};

// A byte outside the grammar ends the sequence unfinished: what was collected
// is dropped and the byte is read anew. CAN and SUB cancel the sequence and
// go with it.
Frame Broken(std::string_view bytes, std::size_t at) {
  const std::uint8_t byte = Byte(bytes[at]);
  return {Frame::Kind::kBroken, at + (byte == kCan || byte == kSub ? 1 : 0)};
}

// The extent of CSI or SS3 (`bytes` begins with ESC [ or ESC O): parameter
// bytes 30h-3Fh, intermediate bytes 20h-2Fh, one final byte 40h-7Eh. Keys
// send SS3 with parameters too (SS3 5P), so both share the grammar.
Frame FrameControlSequence(std::string_view bytes) {
  const bool csi = bytes[1] == '[';
  if (bytes.size() < 3) {
    return {Frame::Kind::kUnfinished};
  }
  // The keypad's space in application mode is SS3 and a space, a single byte
  // after SS3 as VT220 terminals define it.
  if (!csi && bytes[2] == ' ') {
    return {Frame::Kind::kComplete, 3};
  }
  // The linux console's F1-F5 are CSI [ and a letter.
  if (csi && bytes[2] == '[') {
    if (bytes.size() < 4) {
      return {Frame::Kind::kUnfinished};
    }
    const std::uint8_t final = Byte(bytes[3]);
    return final >= 0x40 && final <= 0x7E ? Frame{Frame::Kind::kComplete, 4} : Broken(bytes, 3);
  }
  bool digitsOnly = true;
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (i >= KeyDecoder::kMaxSequence) {
      return {Frame::Kind::kTooLong, i};
    }
    const std::uint8_t byte = Byte(bytes[i]);
    if (byte >= 0x40 && byte <= 0x7E) {
      return {Frame::Kind::kComplete, i + 1};
    }
    // rxvt ends its Shift keys with `$` (CSI 7$ is Shift+Home), an
    // intermediate byte by the grammar; no reply the program asks for has one.
    if (csi && byte == '$' && i > 2 && digitsOnly) {
      return {Frame::Kind::kComplete, i + 1};
    }
    if (byte >= 0x20 && byte <= 0x3F) {
      digitsOnly = digitsOnly && byte >= '0' && byte <= '9';
      continue;
    }
    return Broken(bytes, i);
  }
  return {Frame::Kind::kUnfinished};
}

// A complete control sequence taken apart: ESC, the introducer `[` or `O`,
// numeric parameters separated by `;`, the final byte.
struct ControlSequence {
  char introducer;
  std::vector<int> parameters;
  char final;
};

std::optional<ControlSequence> SplitControlSequence(std::string_view sequence) {
  ControlSequence split{sequence[1], {}, sequence.back()};
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  while (!body.empty()) {
    const std::size_t end = std::min(body.find(';'), body.size());
    int value = 0;
    const auto [stop, error] = std::from_chars(body.data(), body.data() + end, value);
    if (end == 0 || body[0] < '0' || body[0] > '9' || error != std::errc() ||
        stop != body.data() + end) {
      return std::nullopt;
    }
    split.parameters.push_back(value);
    body.remove_prefix(std::min(end + 1, body.size()));
  }
  return split;
}

std::string JoinControlSequence(char introducer, const std::vector<int>& parameters, char final) {
  std::string sequence{kEsc, introducer};
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) {
      sequence += ';';
    }
    sequence += std::to_string(parameters[i]);
  }
  return sequence + final;
}

// The modifiers of xterm's PC-style keys: m = 1 + Shift 1 + Alt 2 + Ctrl 4;
// a Meta (8) key counts as Alt, higher bits (kitty's lock keys) are ignored.
// The result is the m of 1 to 8 that the table lists.
int FoldModifiers(int m) {
  const int mask = m - 1;
  return 1 + (mask & 1) + ((mask & (2 | 8)) != 0 ? 2 : 0) + (mask & 4);
}

// CSI 1;m X, CSI n;m ~ and SS3 m X (or SS3 1;m X) with m of 9 and more: the
// key of the same sequence with the modifiers the PC knows.
std::optional<std::string> ResolveHighModifier(const ControlSequence& sequence) {
  std::vector<int> parameters = sequence.parameters;
  const bool csiForm = sequence.introducer == '[' && parameters.size() == 2;
  const bool ss3Form = sequence.introducer == 'O' &&
                       (parameters.size() == 1 || (parameters.size() == 2 && parameters[0] == 1));
  if ((!csiForm && !ss3Form) || parameters.back() < 9) {
    return std::nullopt;
  }
  const int folded = FoldModifiers(parameters.back());
  parameters.pop_back();
  if (folded > 1) {
    parameters.push_back(folded);
  } else if (sequence.final != '~' && parameters.size() == 1 && parameters[0] == 1) {
    // CSI 1;1A is CSI A; F1-F4 have no CSI form without modifiers, only SS3 P-S.
    if (auto key = FindKeySequence(JoinControlSequence(sequence.introducer, {}, sequence.final))) {
      return key;
    }
    return FindKeySequence(JoinControlSequence('O', {}, sequence.final));
  }
  return FindKeySequence(JoinControlSequence(sequence.introducer, parameters, sequence.final));
}

// xterm's modifyOtherKeys (CSI 27;m;c~) and the kitty keyboard protocol
// (CSI c;m u) name a character c with modifiers. The program never turns them
// on; when a user's setup does, Alt gives the Alt code, Ctrl+letter the
// control byte, anything else the character.
std::optional<std::string> ResolveOtherKey(const ControlSequence& sequence) {
  const std::vector<int>& parameters = sequence.parameters;
  int character = 0;
  int m = 1;
  if (sequence.introducer != '[') {
    return std::nullopt;
  }
  if (sequence.final == '~' && parameters.size() == 3 && parameters[0] == 27) {
    m = parameters[1];
    character = parameters[2];
  } else if (sequence.final == 'u' && (parameters.size() == 1 || parameters.size() == 2)) {
    character = parameters[0];
    m = parameters.size() == 2 ? parameters[1] : 1;
  } else {
    return std::nullopt;
  }
  const int mask = m > 0 ? m - 1 : 0;
  const bool ascii = character < 0x80;
  if ((mask & (2 | 8)) != 0 && ascii) {
    return FindKeySequence(std::string{kEsc, static_cast<char>(character)});
  }
  const bool letter =
      (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  if ((mask & 4) != 0 && letter) {
    return std::string(1, static_cast<char>(character & 0x1F));
  }
  return CharacterKey(static_cast<char32_t>(character));
}

// A complete CSI or SS3 sequence: listed, or one of the general forms; any
// other is consumed without a key.
std::optional<std::string> ResolveSequence(std::string_view sequence) {
  if (auto key = FindKeySequence(sequence)) {
    return key;
  }
  const auto split = SplitControlSequence(sequence);
  if (!split) {
    return std::nullopt;
  }
  if (auto key = ResolveHighModifier(*split)) {
    return key;
  }
  return ResolveOtherKey(*split);
}

Decoded DecodeControlSequence(std::string_view bytes) {
  const Frame frame = FrameControlSequence(bytes);
  switch (frame.kind) {
    case Frame::Kind::kComplete:
      return KeyOrNone(ResolveSequence(bytes.substr(0, frame.length)), frame.length);
    case Frame::Kind::kUnfinished:
      return Unfinished();
    case Frame::Kind::kBroken:
      return NoKey(frame.length);
    case Frame::Kind::kTooLong:
      return {Decoded::Kind::kTooLong, frame.length, {}};
  }
  return NoKey(frame.length);
}

Decoded DecodeEscape(std::string_view bytes, InputCodeset codeset);

// ESC ESC ...: Alt sent as an ESC prefix before a key that is itself an escape
// sequence (rxvt, the linux console, xterm with metaSendsEscape). The key gets
// the Alt column; a character key there gives none.
Decoded DecodeAltPrefix(std::string_view bytes, InputCodeset codeset) {
  if (bytes.size() < 3) {
    return Unfinished();
  }
  // ESC ESC ESC: Alt+Esc, and the third ESC starts a key of its own.
  if (bytes[2] == kEsc) {
    return KeyOrNone(FindKeySequence(bytes.substr(0, 2)), 2);
  }
  Decoded inner = DecodeEscape(bytes.substr(1), codeset);
  if (inner.kind == Decoded::Kind::kUnfinished) {
    return inner;
  }
  inner.length += 1;
  if (inner.kind != Decoded::Kind::kKey) {
    return inner;
  }
  if (inner.key.size() != 2) {
    return NoKey(inner.length);
  }
  const auto alt = AltScanCode(Byte(inner.key[1]));
  return KeyOrNone(alt ? std::optional(Extended(*alt)) : std::nullopt, inner.length);
}

// `bytes` begins with ESC.
Decoded DecodeEscape(std::string_view bytes, InputCodeset codeset) {
  if (bytes.size() < 2) {
    return Unfinished();
  }
  const std::uint8_t next = Byte(bytes[1]);
  if (next == '[' || next == 'O') {
    return DecodeControlSequence(bytes);
  }
  if (next == kEsc) {
    return DecodeAltPrefix(bytes, codeset);
  }
  // Alt with a national key has no PC code without knowing the layout: the
  // character alone.
  if (next >= 0x80) {
    Decoded character = DecodeCharacter(bytes.substr(1), codeset);
    if (character.kind != Decoded::Kind::kUnfinished) {
      character.length += 1;
    }
    return character;
  }
  return KeyOrNone(FindKeySequence(bytes.substr(0, 2)), 2);
}

Decoded DecodeFront(std::string_view bytes, InputCodeset codeset) {
  const std::uint8_t first = Byte(bytes[0]);
  if (first == Byte(kEsc)) {
    return DecodeEscape(bytes, codeset);
  }
  if (first < 0x80) {
    return KeyOrNone(ByteKey(first), 1);
  }
  return DecodeCharacter(bytes, codeset);
}

}  // namespace

KeyDecoder::KeyDecoder(InputCodeset codeset) : codeset_(codeset) {}

void KeyDecoder::Feed(std::string_view bytes) {
  buffer_.erase(0, start_);
  start_ = 0;
  buffer_.append(bytes);
  unfinished_ = false;
  timedOut_ = false;
}

void KeyDecoder::TimeoutPassed() {
  timedOut_ = true;
  discarding_ = false;
}

// Drops the rest of an over-long sequence, up to and with its final byte.
void KeyDecoder::SkipDiscarded() {
  while (start_ < buffer_.size()) {
    const std::uint8_t byte = Byte(buffer_[start_]);
    if (byte >= 0x20 && byte <= 0x3F) {
      ++start_;
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      ++start_;
    }
    discarding_ = false;
    return;
  }
}

std::optional<std::string> KeyDecoder::Next() {
  unfinished_ = false;
  while (start_ < buffer_.size()) {
    if (discarding_) {
      SkipDiscarded();
      continue;
    }
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    Decoded decoded = DecodeFront(rest, codeset_);
    switch (decoded.kind) {
      case Decoded::Kind::kKey:
        start_ += decoded.length;
        return std::move(decoded.key);
      case Decoded::Kind::kNoKey:
        start_ += decoded.length;
        break;
      case Decoded::Kind::kTooLong:
        start_ += decoded.length;
        discarding_ = true;
        break;
      case Decoded::Kind::kUnfinished:
        if (!timedOut_) {
          unfinished_ = true;
          return std::nullopt;
        }
        // The wait is over: ESC, ESC [, ESC O and ESC ESC are keys of their
        // own; a longer unfinished sequence or character is dropped.
        start_ = buffer_.size();
        timedOut_ = false;
        if (rest.size() <= 2) {
          if (auto key = FindKeySequence(rest)) {
            return key;
          }
        }
        break;
    }
  }
  timedOut_ = false;
  return std::nullopt;
}

}  // namespace toz
