# Whether the tests are built. They need GoogleTest with GMock and libvterm,
# which the program itself does not, so a user's build never fails for want
# of them:
#   AUTO (the default)  built when the packages are found and this is the
#                       top-level project; otherwise one message says that
#                       they are left out and which packages bring them
#   ON                  built; the configure fails naming what is missing
#   OFF                 left out
# TOZ_BUILD_TESTS is then ON or OFF for the rest of the configure.
set(TOZ_BUILD_TESTS AUTO CACHE STRING "Build the tests: AUTO, ON or OFF")
set_property(CACHE TOZ_BUILD_TESTS PROPERTY STRINGS AUTO ON OFF)
string(TOUPPER "${TOZ_BUILD_TESTS}" toz_tests_asked)

# What is missing, each with the Debian package that brings it.
set(toz_tests_missing)
if(toz_tests_asked STREQUAL "AUTO" AND NOT PROJECT_IS_TOP_LEVEL)
  set(toz_tests_left_out "the project is built inside another one")
elseif(toz_tests_asked STREQUAL "AUTO" OR TOZ_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND toz_tests_missing "GoogleTest (libgtest-dev)")
  endif()
  if(NOT TARGET GTest::gmock)
    list(APPEND toz_tests_missing "GMock (libgmock-dev)")
  endif()
  pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  if(NOT VTERM_FOUND)
    list(APPEND toz_tests_missing "libvterm (libvterm-dev, pkg-config vterm)")
  endif()
  list(JOIN toz_tests_missing ", " toz_tests_missing)
  if(toz_tests_missing)
    set(toz_tests_left_out "not found: ${toz_tests_missing}")
  endif()
endif()

if(toz_tests_asked STREQUAL "AUTO")
  if(toz_tests_left_out)
    message(STATUS "Tests left out, ${toz_tests_left_out}; -DTOZ_BUILD_TESTS=ON asks for them")
    set(TOZ_BUILD_TESTS OFF)
  else()
    set(TOZ_BUILD_TESTS ON)
  endif()
elseif(TOZ_BUILD_TESTS)
  if(toz_tests_missing)
    message(FATAL_ERROR "The tests (TOZ_BUILD_TESTS=ON) need packages that are missing, "
                        "${toz_tests_left_out}. Install them or configure with "
                        "-DTOZ_BUILD_TESTS=OFF.")
  endif()
  set(TOZ_BUILD_TESTS ON)
else()
  set(TOZ_BUILD_TESTS OFF)
endif()

if(TOZ_BUILD_TESTS)
  enable_testing()
  include(GoogleTest)
endif()
