# keyboard: sources of toz_console and console_tests
# The key decoder with its sequence table, the terminal and redirected
# keyboards, and LowerCase.
target_sources(toz_console PRIVATE key_table.cpp key_decoder.cpp keyboard.cpp lower_case.cpp)

if(TOZ_BUILD_TESTS)
  target_sources(console_tests PRIVATE key_decoder_test.cpp lower_case_test.cpp keyboard_test.cpp)
endif()

# A program that polls the keyboard on the console and prints each key in
# hex, for the end-to-end tests and the idle benchmark.
add_executable(keyboard_driver keyboard_driver.cpp)
target_link_libraries(keyboard_driver PRIVATE toz_console)
toz_set_options(keyboard_driver)

if(TOZ_BUILD_TESTS)
  target_sources(console_tests PRIVATE keyboard_end_to_end_test.cpp)
  target_compile_definitions(console_tests PRIVATE
    KEYBOARD_DRIVER_PATH="$<TARGET_FILE:keyboard_driver>")
  add_dependencies(console_tests keyboard_driver)
endif()
