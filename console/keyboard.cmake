# keyboard: sources of toz_console and console_tests
# The key decoder with its sequence table, the terminal and redirected
# keyboards, and LowerCase.
target_sources(toz_console PRIVATE key_table.cpp key_decoder.cpp keyboard.cpp lower_case.cpp)

if(TOZ_BUILD_TESTS)
  target_sources(console_tests PRIVATE key_decoder_test.cpp lower_case_test.cpp keyboard_test.cpp)
endif()
