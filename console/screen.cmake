# screen: sources of toz_console and console_tests
# The screen model, its terminal renderer, redirected output, and the
# take-over and give-back of the console.
target_sources(toz_console PRIVATE
  ascii_glyphs.cpp
  console.cpp
  redirected_screen.cpp
  screen_model.cpp
  terminal.cpp
  terminal_renderer.cpp
  terminal_restore.cpp
  terminal_screen.cpp
  terminfo.cpp)

# A small program that runs a script of screen operations on the console,
# for the end-to-end tests and the benchmark.
add_executable(screen_driver screen_driver.cpp)
target_link_libraries(screen_driver PRIVATE toz_console)
toz_set_options(screen_driver)

if(TOZ_BUILD_TESTS)
  target_sources(console_tests PRIVATE
    redirected_screen_test.cpp
    screen_model_test.cpp
    terminal_renderer_test.cpp
    terminal_test.cpp
    screen_end_to_end_test.cpp)
  target_compile_definitions(console_tests PRIVATE
    SCREEN_DRIVER_PATH="$<TARGET_FILE:screen_driver>")
  add_dependencies(console_tests screen_driver)
endif()

# The screen's throughput against cat, on a pseudo-terminal and a file.
add_executable(screen_bench ${PROJECT_SOURCE_DIR}/bench/screen/screen_bench.cpp)
toz_set_options(screen_bench)
target_compile_definitions(screen_bench PRIVATE SCREEN_DRIVER_PATH="$<TARGET_FILE:screen_driver>")
add_dependencies(screen_bench screen_driver)
