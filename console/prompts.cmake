# prompts: the choice prompt and the key pause, built on the screen and the keyboard.
target_sources(toz_console PRIVATE prompts.cpp)
if(TOZ_BUILD_TESTS)
  target_sources(console_tests PRIVATE prompts_test.cpp)
endif()
