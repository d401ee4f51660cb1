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
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kSub = 0x1A;
constexpr std::uint8_t kRawCsi = 0x9B;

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
    kString,      // the first `length` bytes open a control string
  };
  Kind kind;
  std::size_t length = 0;
  std::string key;
  bool belEnds = false;  // kString: an OSC string, which BEL also ends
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
  // A C1 control as a character, typed (GNU screen's Alt+Escape is U+009B)
  // or named (kitty's CSI c u), is no key.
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
  const HeldModifier held = StrongestModifier(m);
  const bool ascii = character < 0x80;
  if (held == HeldModifier::kAlt && ascii) {
    return FindKeySequence(std::string{kEsc, static_cast<char>(character)});
  }
  const bool letter =
      (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  if (held == HeldModifier::kCtrl && letter) {
    return std::string(1, static_cast<char>(character & 0x1F));
  }
  return CharacterKey(static_cast<char32_t>(character));
}

// A complete CSI or SS3 sequence: listed, a listed key with a modifier, or
// one of the general forms; any other is consumed without a key.
std::optional<std::string> ResolveSequence(std::string_view sequence) {
  if (auto key = FindKeySequence(sequence)) {
    return key;
  }
  const auto split = SplitControlSequence(sequence);
  if (!split) {
    return std::nullopt;
  }
  if (auto key = FindModifiedKey(split->introducer, split->parameters, split->final)) {
    return key;
  }
  return ResolveOtherKey(*split);
}

// `bytes` begins with CSI M. An X10 mouse report is CSI M and three raw
// bytes, the button, column and row, each 32 plus its value and so 20h or
// more. The program asks for no reports; they come only when a program before
// it left mouse reporting on, and none of their bytes may answer a prompt.
// CSI M followed by any other byte (the ESC of the next key, a control byte)
// is a sequence of its own with no key: the linux console's Macro key, and
// st's Ctrl+Delete where keypad-transmit mode is off.
Decoded DecodeMouseReport(std::string_view bytes) {
  constexpr std::size_t kReportLength = 6;
  for (std::size_t i = 3; i < kReportLength; ++i) {
    if (i >= bytes.size()) {
      return Unfinished();
    }
    if (Byte(bytes[i]) < 0x20) {
      return NoKey(3);
    }
  }
  return NoKey(kReportLength);
}

Decoded DecodeControlSequence(std::string_view bytes) {
  if (bytes[1] == '[' && bytes.size() >= 3 && bytes[2] == 'M') {
    return DecodeMouseReport(bytes);
  }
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

// A C1 control, a raw byte 80h..9Fh, at the front of `bytes`. Each means
// what its 7-bit form does, ESC and the byte 40h lower: 9Bh is CSI, ESC [.
// The program never asks for 8-bit controls, but xterm's 8-bit Meta adds 80h
// to a control byte (Ctrl+Alt+E is 85h, which ESC E reads as the same key),
// and some terminals answer a query with C1 controls. A terminal sending
// 8-bit controls sends CSI as the byte 9Bh whatever the locale; in UTF-8
// that byte alone is no character, so there it is CSI as well, and the other
// bytes 80h..9Fh alone are stray continuation bytes. In UTF-8 the characters
// U+0080..U+009F (C2h and a byte 80h..9Fh) are no controls: they are typed
// keys (GNU screen's Alt+Escape) with no PC code. Only bytes that begin
// something are looked at here: a 9Bh that continues a character is decoded
// with it.
struct C1Control {
  char sevenBit;       // the byte after ESC in the 7-bit form
  std::size_t length;  // its bytes in the input
};

std::optional<C1Control> ReadC1(std::string_view bytes, InputCodeset codeset) {
  const auto isC1 = [](std::uint8_t byte) { return byte >= 0x80 && byte <= 0x9F; };
  if (codeset == InputCodeset::kLatin1) {
    if (!bytes.empty() && isC1(Byte(bytes[0]))) {
      return C1Control{static_cast<char>(Byte(bytes[0]) - 0x40), 1};
    }
    return std::nullopt;
  }
  if (!bytes.empty() && Byte(bytes[0]) == kRawCsi) {
    return C1Control{'[', 1};
  }
  return std::nullopt;
}

// `bytes` with a C1 control at the front in its 7-bit form.
std::string SevenBitFront(std::string_view bytes, InputCodeset codeset) {
  if (const auto control = ReadC1(bytes, codeset)) {
    return std::string{kEsc, control->sevenBit} + std::string(bytes.substr(control->length));
  }
  return std::string(bytes);
}

// ESC and the byte that opens a control string: DCS (P), SOS (X), OSC (]),
// PM (^) and APC (_).
bool OpensString(char byte) {
  return byte == 'P' || byte == 'X' || byte == ']' || byte == '^' || byte == '_';
}

Decoded DecodeEscape(std::string_view bytes, InputCodeset codeset);

// `bytes` with the C1 control at `at` read in its 7-bit form. No sequence
// needs more than kMaxSequence bytes to be settled, so only that much of the
// rest is looked at.
Decoded DecodeSevenBit(std::string_view bytes,
                       std::size_t at,
                       C1Control control,
                       InputCodeset codeset) {
  std::string sevenBit(bytes.substr(0, at));
  sevenBit += kEsc;
  sevenBit += control.sevenBit;
  sevenBit.append(bytes.substr(at + control.length, KeyDecoder::kMaxSequence + 8));
  Decoded decoded = DecodeEscape(sevenBit, codeset);
  if (decoded.kind != Decoded::Kind::kUnfinished) {
    decoded.length = decoded.length + control.length - 2;
  }
  return decoded;
}

// ESC ESC ...: Alt sent as an ESC prefix before a key that is itself an escape
// sequence (rxvt, the linux console, xterm with metaSendsEscape). The key gets
// the Alt column; a character key there gives none.
Decoded DecodeAltPrefix(std::string_view bytes, InputCodeset codeset) {
  if (bytes.size() < 3) {
    return Unfinished();
  }
  // ESC ESC ESC: Alt+Esc, and the third ESC (or a C1 control) starts a key
  // of its own.
  if (bytes[2] == kEsc || ReadC1(bytes.substr(2), codeset)) {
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
  if (const auto control = ReadC1(bytes.substr(1), codeset)) {
    return DecodeSevenBit(bytes, 1, *control, codeset);
  }
  const std::uint8_t next = Byte(bytes[1]);
  if (next == '[' || next == 'O') {
    return DecodeControlSequence(bytes);
  }
  if (next == kEsc) {
    return DecodeAltPrefix(bytes, codeset);
  }
  // The introducer alone is Alt with its character (ESC ] is Alt+]); with
  // anything after it, it opens a control string, which a terminal sends as
  // a reply or a multiplexer passes on.
  if (OpensString(static_cast<char>(next))) {
    if (bytes.size() < 3) {
      return Unfinished();
    }
    return {Decoded::Kind::kString, 2, {}, next == ']'};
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
  if (const auto control = ReadC1(bytes, codeset)) {
    return DecodeSevenBit(bytes, 0, *control, codeset);
  }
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

void KeyDecoder::Feed(std::string_view bytes, std::chrono::milliseconds pause) {
  buffer_.erase(0, start_);
  start_ = 0;
  // The Escape key was given for a lone ESC, and a `[` or `O` follows soon
  // after: a slow link split a sequence right after its ESC, which had to
  // answer at once. The rest is a sequence still, whose tail is no key.
  if (escapeGiven_ && !bytes.empty()) {
    escapeGiven_ = false;
    if (pause < kSequenceWait && (bytes[0] == '[' || bytes[0] == 'O')) {
      buffer_ += kEsc;
      tailOnly_ = true;
    }
  }
  buffer_.append(bytes);
  unfinished_ = false;
  timedOut_ = false;
}

// Only a lone ESC is decided soon: that it is the last byte received tells
// that no sequence has begun behind it yet.
std::chrono::milliseconds KeyDecoder::Wait() const {
  const bool loneEscape =
      skipping_ == Skipping::kNothing && !buffer_.empty() && buffer_.back() == kEsc;
  return loneEscape ? kEscapeWait : kSequenceWait;
}

void KeyDecoder::TimeoutPassed() {
  timedOut_ = true;
  // A pause ends what was being skipped, and drops what it left (an ESC that
  // may have been the first half of ST): the next byte is read anew.
  if (skipping_ != Skipping::kNothing) {
    start_ = buffer_.size();
    skipping_ = Skipping::kNothing;
  }
}

void KeyDecoder::Skip() {
  if (skipping_ == Skipping::kOverlong) {
    SkipOverlong();
  } else {
    SkipString();
  }
}

// Drops the rest of an over-long sequence, up to and with its final byte.
void KeyDecoder::SkipOverlong() {
  while (start_ < buffer_.size()) {
    const std::uint8_t byte = Byte(buffer_[start_]);
    if (byte >= 0x20 && byte <= 0x3F) {
      ++start_;
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) {
      ++start_;
    }
    skipping_ = Skipping::kNothing;
    return;
  }
}

// Drops a control string up to and with its terminator: ST (ESC \, or the C1
// control 9Ch), or BEL after OSC, as xterm's replies end. CAN and SUB cancel
// the string and go with it. Any other ESC or C1 control ends the string and
// is read anew, as it begins a sequence of its own: a key pressed after a
// string that never ends still counts.
void KeyDecoder::SkipString() {
  while (start_ < buffer_.size()) {
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    const std::uint8_t byte = Byte(rest[0]);
    if (byte == Byte(kEsc)) {
      if (rest.size() < 2) {
        return;  // ESC \ may come in two reads
      }
      start_ += rest[1] == '\\' ? 2 : 0;
      skipping_ = Skipping::kNothing;
      return;
    }
    if (const auto control = ReadC1(rest, codeset_)) {
      start_ += control->sevenBit == '\\' ? control->length : 0;
      skipping_ = Skipping::kNothing;
      return;
    }
    // A character of the string's text goes whole, so that a continuation
    // byte in it (9Bh in U+00DB) is not read as a control; so do the C1
    // characters U+0080..U+009F, which are no controls in UTF-8.
    if (codeset_ == InputCodeset::kUtf8 && byte >= 0xC2) {
      const Decoded character = DecodeUtf8(rest);
      if (character.kind == Decoded::Kind::kUnfinished) {
        return;
      }
      start_ += character.length;
      continue;
    }
    ++start_;
    if (byte == kCan || byte == kSub || (byte == kBel && skipping_ == Skipping::kOscString)) {
      skipping_ = Skipping::kNothing;
      return;
    }
  }
}

std::optional<std::string> KeyDecoder::Next() {
  unfinished_ = false;
  while (start_ < buffer_.size()) {
    if (skipping_ != Skipping::kNothing) {
      Skip();
      if (skipping_ != Skipping::kNothing) {
        return std::nullopt;  // its end has not come yet
      }
      continue;
    }
    const std::string_view rest = std::string_view(buffer_).substr(start_);
    Decoded decoded = DecodeFront(rest, codeset_);
    if (tailOnly_ && decoded.kind != Decoded::Kind::kUnfinished) {
      tailOnly_ = false;
      if (decoded.kind == Decoded::Kind::kKey) {
        decoded.kind = Decoded::Kind::kNoKey;
      }
    }
    switch (decoded.kind) {
      case Decoded::Kind::kKey:
        start_ += decoded.length;
        return std::move(decoded.key);
      case Decoded::Kind::kNoKey:
        start_ += decoded.length;
        break;
      case Decoded::Kind::kTooLong:
        start_ += decoded.length;
        skipping_ = Skipping::kOverlong;
        break;
      case Decoded::Kind::kString:
        start_ += decoded.length;
        skipping_ = decoded.belEnds ? Skipping::kOscString : Skipping::kString;
        break;
      case Decoded::Kind::kUnfinished:
        if (!timedOut_) {
          unfinished_ = true;
          return std::nullopt;
        }
        // The wait is over: ESC, ESC [, ESC O, ESC ESC and the string
        // introducers are keys of their own, also as C1 controls; a longer
        // unfinished sequence or character is dropped.
        start_ = buffer_.size();
        timedOut_ = false;
        if (rest.size() <= 2 && !std::exchange(tailOnly_, false)) {
          if (auto key = FindKeySequence(SevenBitFront(rest, codeset_))) {
            escapeGiven_ = *key == "\x1b";
            return key;
          }
        }
        tailOnly_ = false;
        break;
    }
  }
  timedOut_ = false;
  return std::nullopt;
}

}  // namespace toz
