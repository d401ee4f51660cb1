#Code page 437 glyph table, shared by the screen and the keyboard.
target_sources(toz_console PRIVATE cp437.cpp)
