// How the sixteen PC colours are shown on the terminal's own theme: what the
// program learns of the background at start-up, and the colour sequences
// that follow from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "terminal/terminal_environment.h"

namespace toz {

// What the terminal's background is known to be.
enum class Backdrop { kUnknown, kDark, kLight };

// The colours a terminal takes: the 16 SGR colours, the 256-colour
// palette, or direct (24-bit) colour.
enum class ColorDepth { k16, k256, kDirect };

struct Theme {
  Backdrop backdrop = Backdrop::kUnknown;
  ColorDepth depth = ColorDepth::k16;
  bool noColor = false;  // the user asked for no colour at all
};

// The standard VGA value of PC colour `color` (0..15) as 0xRRGGBB; brown is
// AA5500, not dark yellow.
unsigned VgaRgb(int color);

// The colour of the same hue at the other end of the lightness scale: 0 and
// 15, 7 and 8, and each of 1..6 with the colour eight above (yellow 14 and
// brown 6).
int LightnessPartner(int color);

// The relative luminance of 0xRRGGBB (sRGB), 0 for black to 1 for white.
double RelativeLuminance(unsigned rgb);

// The 256-colour index (16..255: the 6x6x6 cube and the grey ramp, which
// themes leave alone) nearest to 0xRRGGBB among those no lighter than it,
// so that text in it stands out from a light background at least as well.
int NearestPaletteIndex(unsigned rgb);

// The red, green and blue of a palette index 16..255 as 0xRRGGBB.
unsigned PaletteRgb(int index);

// The SGR parameters that show PC colour `color` (0..15) as the foreground
// or, with `background`, the background; empty when no colour is sent.
std::string SgrColor(const Theme& theme, int color, bool background);

// The SGR parameters of the terminal's own background; empty when no colour
// is sent.
std::string SgrOwnBackground(const Theme& theme);

// A dark or light background by its luminance; light above one half.
Backdrop BackdropOf(unsigned rgb);

// The background that COLORFGBG ("fg;bg", or "fg;default;bg" as rxvt sets it)
// names by its last field: 7 and 15 light, 0..6 and 8 dark, anything else
// unknown.
Backdrop BackdropFromColorFgBg(const char* value);

// What the program has to go on when it decides the theme.
struct ThemeFacts {
  std::optional<unsigned> answeredBackground;  // the terminal's answer, 0xRRGGBB
  const char* colorFgBg = nullptr;             // COLORFGBG
  const char* noColor = nullptr;               // NO_COLOR
  const char* colorTerm = nullptr;             // COLORTERM
  int colors = 8;                              // terminfo's colour count
};

// The backdrop is the answer's when there is one, else light where
// COLORFGBG says light, else unknown. The colours are direct where COLORTERM
// is "truecolor" or "24bit", else the palette's where terminfo counts 256
// or more.
Theme DecideTheme(const ThemeFacts& facts);

// The same with COLORFGBG, NO_COLOR and COLORTERM from `environment`.
Theme ReadTheme(std::optional<unsigned> answeredBackground,
                int colors,
                const TerminalEnvironment& environment);

}  // namespace toz
