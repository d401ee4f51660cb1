/*
 * Checks the colour rules from the bottom up: luminance and palette arithmetic first, then the SGR
 * codes, then how backdrop and depth are decided. Themes and facts are filled in by hand, so no
 * terminal is asked and no environment variable is read. The legibility checks measure contrast
 * through RelativeLuminance, itself under test, so when the luminance test fails their results
 * mean little.
 */
#include "terminal/theme.h"

#include <gtest/gtest.h>

#include <string>

namespace toz {
namespace {

constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kSolarizedLight = 0xFDF6E3;

// The WCAG 2 contrast ratio of two colours.
double Contrast(unsigned a, unsigned b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // Dividing the larger by the smaller makes the order of the arguments irrelevant. The 0.05 keeps
  // the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ThemeTest, LuminanceMatchesTheSrgbFormula) {
  EXPECT_DOUBLE_EQ(RelativeLuminance(0x000000), 0.0);
  EXPECT_NEAR(RelativeLuminance(kWhite), 1.0, 1e-12);
  // sRGB 0x80 is 21.6% linear light; pure green weighs 0.7152.
  EXPECT_NEAR(RelativeLuminance(0x808080), 0.21586, 1e-5);
  EXPECT_NEAR(RelativeLuminance(0x00FF00), 0.7152, 1e-12);
  EXPECT_NEAR(Contrast(kWhite, 0x000000), 21.0, 1e-9);
}

// The texts the program shows are in bright white, yellow and white; on a
// light background they turn into black, brown and grey, which stand out
// from it as well as body text must, as direct colour and in the palette.
TEST(ThemeTest, TheProgramsColoursAreLegibleOnLightBackgrounds) {
  for (const unsigned background : {kWhite, kSolarizedLight}) {
    for (const int color : {15, 14, 7}) {
      SCOPED_TRACE(std::to_string(background) + " colour " + std::to_string(color));
      // 15 turns into 0, 14 into 6 and 7 into 8. Brown on Solarized light then reaches about 4.9.
      const unsigned shown = VgaRgb(LightnessPartner(color));
      EXPECT_GE(Contrast(shown, background), 4.5);
      // The palette search goes towards darker colours, so contrast on a light background is not
      // lost: brown AA5500 becomes index 94, which is 875F00.
      EXPECT_GE(Contrast(PaletteRgb(NearestPaletteIndex(shown)), background), 4.5);
    }
  }
  EXPECT_EQ(LightnessPartner(14), 6) << "yellow shows as brown";
  for (int color = 0; color < 16; ++color) {
    // The pairing must be its own inverse, which also rules out two colours sharing a partner.
    EXPECT_EQ(LightnessPartner(LightnessPartner(color)), color);
  }
}

TEST(ThemeTest, PaletteColours) {
  EXPECT_EQ(PaletteRgb(16), 0x000000u);
  // Cube indexes are 16 + 36r + 6g + b with steps 0 to 5: 196 is 16 + 180, so red 5; 130 is 16 +
  // 108 + 6, so red 3 and green 1.
  EXPECT_EQ(PaletteRgb(196), 0xFF0000u);
  EXPECT_EQ(PaletteRgb(130), 0xAF5F00u);
  EXPECT_EQ(PaletteRgb(231), 0xFFFFFFu);
  // The grey ramp starts at 8 and rises by 10: 255 is 8 + 23 * 10 = 238, or EE.
  EXPECT_EQ(PaletteRgb(232), 0x080808u);
  EXPECT_EQ(PaletteRgb(255), 0xEEEEEEu);
  // Colours the palette holds are themselves; the nearest to brown, AF5F00,
  // is lighter than brown and would fall short on Solarized light.
  EXPECT_EQ(NearestPaletteIndex(0x000000), 16);
  EXPECT_EQ(NearestPaletteIndex(kWhite), 231);
  EXPECT_EQ(NearestPaletteIndex(0x808080), 244);
  EXPECT_LT(Contrast(PaletteRgb(130), kSolarizedLight), 4.5);
  for (int color = 0; color < 16; ++color) {
    SCOPED_TRACE(color);
    const int index = NearestPaletteIndex(VgaRgb(color));
    EXPECT_GE(index, 16);
    // Equality must pass: black and white are in the palette themselves.
    EXPECT_LE(RelativeLuminance(PaletteRgb(index)), RelativeLuminance(VgaRgb(color)));
  }
}

TEST(ThemeTest, ColourCodesByBackdropAndDepth) {
  using enum Backdrop;
  using enum ColorDepth;
  const struct {
    const char* name;
    // Rows that give two values leave noColor at its default, false.
    Theme theme;
    // PC numbering, where blue is 1 and red 4. SGR swaps the two, so a blue background is 44, not
    // 41.
    int color;
    bool background;
    const char* code;
  } cases[] = {
      {"unknown: yellow", {kUnknown, k16}, 14, false, "93"},
      {"unknown: black as black", {kUnknown, k16}, 0, true, "40"},
      {"unknown in 256 colours: the same", {kUnknown, k256}, 0, true, "40"},
      {"unknown in direct colour: VGA", {kUnknown, kDirect}, 0, true, "48;2;0;0;0"},
      {"dark: yellow", {kDark, k16}, 14, false, "93"},
      {"dark: black is the terminal's", {kDark, k16}, 0, true, "49"},
      {"dark: blue stays", {kDark, k16}, 1, true, "44"},
      {"dark in direct colour: brown", {kDark, kDirect}, 6, false, "38;2;170;85;0"},
      {"dark in direct colour: black", {kDark, kDirect}, 0, true, "49"},
      {"light: the theme's foreground", {kLight, k16}, 14, false, "39"},
      {"light: the theme's background", {kLight, k16}, 0, true, "49"},
      {"light in 256 colours: yellow as dark brown", {kLight, k256}, 14, false, "38;5;94"},
      {"light in 256 colours: bright white as black", {kLight, k256}, 15, false, "38;5;16"},
      {"light in 256 colours: black", {kLight, k256}, 0, true, "49"},
      {"light in direct colour: yellow as brown", {kLight, kDirect}, 14, false, "38;2;170;85;0"},
      {"light in direct colour: white as grey", {kLight, kDirect}, 7, false, "38;2;85;85;85"},
      {"light in direct colour: black", {kLight, kDirect}, 0, true, "49"},
      {"no colour", {kLight, kDirect, true}, 14, false, ""},
      {"no colour, background unknown", {kUnknown, k16, true}, 0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SgrColor(c.theme, c.color, c.background), c.code);
  }
}

TEST(ThemeTest, BackdropFromTheAnswerOrColorFgBg) {
  EXPECT_EQ(BackdropOf(kWhite), Backdrop::kLight);
  EXPECT_EQ(BackdropOf(kSolarizedLight), Backdrop::kLight);
  // Luminance about 0.53, just over the limit. 808080 below has only about 0.22 and is dark,
  // although its bytes lie half way up.
  EXPECT_EQ(BackdropOf(0xC0C0C0), Backdrop::kLight);
  EXPECT_EQ(BackdropOf(0x808080), Backdrop::kDark);
  EXPECT_EQ(BackdropOf(0x1E1E1E), Backdrop::kDark);
  EXPECT_EQ(BackdropOf(0x000000), Backdrop::kDark);
  const struct {
    // The last field must match as written: "015" is not taken for 15, and an empty field names
    // nothing.
    const char* value;
    Backdrop backdrop;
  } cases[] = {
      {"0;15", Backdrop::kLight},   {"15;0", Backdrop::kDark},
      {"0;7", Backdrop::kLight},    {"7;8", Backdrop::kDark},
      {"15;6", Backdrop::kDark},    {"0;default;15", Backdrop::kLight},
      {"0;12", Backdrop::kUnknown}, {"default;default", Backdrop::kUnknown},
      {"", Backdrop::kUnknown},     {"0;015", Backdrop::kUnknown},
      {"0;", Backdrop::kUnknown},   {"0;-1", Backdrop::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BackdropFromColorFgBg(c.value), c.backdrop);
  }
  // Null is what getenv gives for an unset variable.
  EXPECT_EQ(BackdropFromColorFgBg(nullptr), Backdrop::kUnknown);
}

TEST(ThemeTest, TheAnswerComesBeforeColorFgBg) {
  // One object is changed step by step, so each expectation rests on the values set before it.
  ThemeFacts facts;
  facts.colorFgBg = "0;15";
  EXPECT_EQ(DecideTheme(facts).backdrop, Backdrop::kLight);
  facts.answeredBackground = 0x1E1E1E;
  EXPECT_EQ(DecideTheme(facts).backdrop, Backdrop::kDark);
  // A dark claim alone is not believed; the answer still is.
  facts.colorFgBg = "15;0";
  EXPECT_EQ(DecideTheme(facts).backdrop, Backdrop::kDark);
  facts.answeredBackground.reset();
  // BackdropFromColorFgBg reads "15;0" as dark, but without an answer DecideTheme does not pass
  // that on.
  EXPECT_EQ(DecideTheme(facts).backdrop, Backdrop::kUnknown);
  facts.answeredBackground = 0xFFFFFF;
  EXPECT_EQ(DecideTheme(facts).backdrop, Backdrop::kLight);
  EXPECT_FALSE(DecideTheme(facts).noColor);
  facts.noColor = "";
  EXPECT_FALSE(DecideTheme(facts).noColor) << "an empty NO_COLOR counts as unset";
  facts.noColor = "1";
  EXPECT_TRUE(DecideTheme(facts).noColor);
  // Depth is still worked out with noColor set; the default count of 8 gives k16.
  EXPECT_EQ(DecideTheme(facts).depth, ColorDepth::k16);
  facts.colors = 256;
  EXPECT_EQ(DecideTheme(facts).depth, ColorDepth::k256);
  // The count stays at 256 from here on, so this shows COLORTERM winning over terminfo.
  for (const char* colorTerm : {"truecolor", "24bit"}) {
    facts.colorTerm = colorTerm;
    EXPECT_EQ(DecideTheme(facts).depth, ColorDepth::kDirect) << colorTerm;
  }
  // The match is exact, including case; other values fall back to the count of 256.
  for (const char* colorTerm : {"", "yes", "TrueColor"}) {
    facts.colorTerm = colorTerm;
    EXPECT_EQ(DecideTheme(facts).depth, ColorDepth::k256) << colorTerm;
  }
}

}  // namespace
}  // namespace toz
