#include "terminal/background_report.h"

namespace toz {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';
constexpr std::string_view kAnswerStart = "\x1b]11;";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// One channel of 1 to 4 hex digits, scaled to 0..255 as its share of the
// largest value of that many digits.
std::optional<unsigned> ParseChannel(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) {
      return std::nullopt;
    }
    value = value * 16 + static_cast<unsigned>(digit);
  }
  const unsigned largest = (1u << (4 * digits.size())) - 1;
  return (value * 255 * 2 + largest) / (2 * largest);
}

}  // namespace

std::optional<unsigned> ParseBackgroundColor(std::string_view text) {
  constexpr std::string_view kPrefix = "rgb:";
  if (text.substr(0, kPrefix.size()) != kPrefix) {
    return std::nullopt;
  }
  text.remove_prefix(kPrefix.size());
  unsigned rgb = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const std::size_t slash = text.find('/');
    const bool last = channel == 2;
    if (last != (slash == std::string_view::npos)) {
      return std::nullopt;
    }
    const auto value = ParseChannel(text.substr(0, slash));
    if (!value) {
      return std::nullopt;
    }
    rgb = (rgb << 8) | *value;
    text.remove_prefix(last ? text.size() : slash + 1);
  }
  return rgb;
}

BackgroundAnswer TakeBackgroundAnswer(std::string& bytes) {
  const std::size_t start = bytes.find(kAnswerStart);
  if (start == std::string::npos) {
    return {};
  }
  const std::size_t textStart = start + kAnswerStart.size();
  std::size_t textEnd = bytes.size();
  std::size_t end = bytes.size();
  for (std::size_t i = textStart; i < bytes.size(); ++i) {
    if (bytes[i] == kBel) {
      textEnd = i;
      end = i + 1;
      break;
    }
    if (bytes[i] == kEsc) {
      // ESC \ is ST; any other ESC begins something else, which stays. An
      // ESC last of all is an ST that the report cut short.
      textEnd = i;
      if (i + 1 == bytes.size()) {
        end = i + 1;
      } else {
        end = bytes[i + 1] == '\\' ? i + 2 : i;
      }
      break;
    }
  }
  BackgroundAnswer answer{
      true, ParseBackgroundColor(std::string_view(bytes).substr(textStart, textEnd - textStart))};
  bytes.erase(start, end - start);
  return answer;
}

StartUpAnswers AskCursorAndBackground(int inputFd,
                                      int outputFd,
                                      bool askBackground,
                                      std::chrono::milliseconds timeout,
                                      std::string& typedAhead) {
  FencedAnswers answers =
      AskBeforeCursorReport(inputFd, outputFd, askBackground ? kBackgroundQuestion : "", timeout,
                            [] { return std::chrono::steady_clock::now(); });
  StartUpAnswers result{answers.position, std::nullopt};
  // Only what came before the report can be the answer; a late one is read
  // by the key decoder, which drops every OSC string.
  if (askBackground && answers.position) {
    result.background = TakeBackgroundAnswer(answers.beforeReport).color;
  }
  typedAhead += answers.beforeReport;
  typedAhead += answers.afterReport;
  return result;
}

}  // namespace toz
