#include "terminal/theme.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace toz {
namespace {

// PC colour numbers in the order of the ANSI colours (PC 1 is blue, ANSI 1 red).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr unsigned kVgaRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The levels of each channel in the 6x6x6 cube of the 256-colour palette.
constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16;
constexpr int kGreyStart = 232;

// x to the power 2.4, as x squared times the fifth root of x squared, by
// Newton's method: the program needs no maths library for a table that is
// made while it is compiled.
constexpr double PowerTwoPointFour(double x) {
  const double square = x * x;
  double root = 1.0;  // from above, so each step comes closer
  for (int step = 0; step < 60; ++step) {
    const double fourth = root * root * root * root;
    root = (4.0 * root + square / fourth) / 5.0;
  }
  return square * root;
}

// Each 8-bit sRGB channel value as linear light.
constexpr std::array<double, 256> MakeLinearTable() {
  std::array<double, 256> table{};
  for (int value = 0; value < 256; ++value) {
    const double c = value / 255.0;
    table[static_cast<std::size_t>(value)] =
        c <= 0.04045 ? c / 12.92 : PowerTwoPointFour((c + 0.055) / 1.055);
  }
  return table;
}

constexpr std::array<double, 256> kLinear = MakeLinearTable();

int Red(unsigned rgb) {
  return static_cast<int>((rgb >> 16) & 0xFF);
}
int Green(unsigned rgb) {
  return static_cast<int>((rgb >> 8) & 0xFF);
}
int Blue(unsigned rgb) {
  return static_cast<int>(rgb & 0xFF);
}

std::string Sgr16(int color, bool background) {
  const int base = background ? 40 : (color >= 8 ? 90 : 30);
  return std::to_string(base + kAnsiOfPc[color & 7]);
}

std::string SgrRgb(unsigned rgb, bool background) {
  return std::string(background ? "48;2;" : "38;2;") + std::to_string(Red(rgb)) + ';' +
         std::to_string(Green(rgb)) + ';' + std::to_string(Blue(rgb));
}

std::string SgrPalette(int index, bool background) {
  return std::string(background ? "48;5;" : "38;5;") + std::to_string(index);
}

// The colours as sent when nothing is known of the background: PC black as
// black, legible on every theme.
std::string SgrPcColor(const Theme& theme, int color, bool background) {
  if (theme.depth == ColorDepth::kDirect) {
    return SgrRgb(kVgaRgb[color], background);
  }
  return Sgr16(color, background);
}

// COLORTERM names 24-bit colour by one of two words, in lower case.
bool ColorTermSaysDirect(const char* colorTerm) {
  return colorTerm != nullptr &&
         (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
}

}  // namespace

unsigned VgaRgb(int color) {
  return kVgaRgb[color & 15];
}

int LightnessPartner(int color) {
  switch (color) {
    case 0:
      return 15;
    case 15:
      return 0;
    case 7:
      return 8;
    case 8:
      return 7;
    default:
      return color < 8 ? color + 8 : color - 8;
  }
}

double RelativeLuminance(unsigned rgb) {
  return 0.2126 * kLinear[static_cast<std::size_t>(Red(rgb))] +
         0.7152 * kLinear[static_cast<std::size_t>(Green(rgb))] +
         0.0722 * kLinear[static_cast<std::size_t>(Blue(rgb))];
}

unsigned PaletteRgb(int index) {
  if (index >= kGreyStart) {
    const auto level = static_cast<unsigned>(8 + 10 * (index - kGreyStart));
    return (level << 16) | (level << 8) | level;
  }
  const int cube = index - kCubeStart;
  return (static_cast<unsigned>(kCubeLevels[cube / 36]) << 16) |
         (static_cast<unsigned>(kCubeLevels[(cube / 6) % 6]) << 8) |
         static_cast<unsigned>(kCubeLevels[cube % 6]);
}

int NearestPaletteIndex(unsigned rgb) {
  const double ceiling = RelativeLuminance(rgb);
  int best = kCubeStart;  // black, which is never lighter
  long bestDistance = -1;
  for (int index = kCubeStart; index <= 255; ++index) {
    const unsigned candidate = PaletteRgb(index);
    if (RelativeLuminance(candidate) > ceiling) {
      continue;
    }
    const long red = Red(candidate) - Red(rgb);
    const long green = Green(candidate) - Green(rgb);
    const long blue = Blue(candidate) - Blue(rgb);
    const long distance = red * red + green * green + blue * blue;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

// With the background known, PC black as a background is the terminal's
// own, so that no black patches show on a theme that is not pure black. On
// a light background each colour turns into its partner, dark text for
// light: as its VGA value, as the nearest fixed palette colour, or, with
// only the 16 colours a theme may have changed, as the theme's own colours.
std::string SgrColor(const Theme& theme, int color, bool background) {
  if (theme.noColor) {
    return {};
  }
  if (theme.backdrop == Backdrop::kUnknown) {
    return SgrPcColor(theme, color, background);
  }
  if (background && color == 0) {
    return "49";
  }
  if (theme.backdrop == Backdrop::kDark) {
    return SgrPcColor(theme, color, background);
  }
  const int partner = LightnessPartner(color);
  switch (theme.depth) {
    case ColorDepth::kDirect:
      return SgrRgb(kVgaRgb[partner], background);
    case ColorDepth::k256:
      return SgrPalette(NearestPaletteIndex(kVgaRgb[partner]), background);
    case ColorDepth::k16:
      break;
  }
  return background ? "49" : "39";
}

std::string SgrOwnBackground(const Theme& theme) {
  return theme.noColor ? std::string() : std::string("49");
}

Backdrop BackdropOf(unsigned rgb) {
  return RelativeLuminance(rgb) > 0.5 ? Backdrop::kLight : Backdrop::kDark;
}

Backdrop BackdropFromColorFgBg(const char* value) {
  if (value == nullptr) {
    return Backdrop::kUnknown;
  }
  const char* last = std::strrchr(value, ';');
  const std::string_view field(last == nullptr ? value : last + 1);
  if (field.empty() || field.size() > 2 ||
      field.find_first_not_of("0123456789") != std::string_view::npos) {
    return Backdrop::kUnknown;
  }
  const int color = std::atoi(field.data());
  if (color == 7 || color == 15) {
    return Backdrop::kLight;
  }
  return color <= 8 ? Backdrop::kDark : Backdrop::kUnknown;
}

Theme DecideTheme(const ThemeFacts& facts) {
  Theme theme;
  theme.noColor = facts.noColor != nullptr && *facts.noColor != '\0';
  if (ColorTermSaysDirect(facts.colorTerm)) {
    theme.depth = ColorDepth::kDirect;
  } else if (facts.colors >= 256) {
    theme.depth = ColorDepth::k256;
  }
  if (facts.answeredBackground) {
    theme.backdrop = BackdropOf(*facts.answeredBackground);
  } else if (BackdropFromColorFgBg(facts.colorFgBg) == Backdrop::kLight) {
    // Only a light claim is believed: some terminals export a dark one
    // under every theme, and bright white on a light theme cannot be read,
    // while the unknown look is legible on a truly dark one.
    theme.backdrop = Backdrop::kLight;
  }
  return theme;
}

Theme ReadTheme(std::optional<unsigned> answeredBackground,
                int colors,
                const TerminalEnvironment& environment) {
  return DecideTheme({answeredBackground, environment.colorFgBg.c_str(),
                      environment.noColor.c_str(), environment.colorTerm.c_str(), colors});
}

}  // namespace toz
