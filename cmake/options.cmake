# Strictness for every target of the project: the warnings, errors only when
# TOZ_WERROR asks for it (CI does), and the sanitizers for the whole build
# when TOZ_SANITIZE is set.
if(TOZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Fuzzing: the whole project gets libFuzzer's coverage and both sanitizers,
# so the code under test is instrumented; only the targets of fuzz/ link the
# fuzzer itself. fuzz/ stops with a message when the compiler is not clang.
if(TOZ_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

function(toz_set_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # A user's build never fails on a warning: a newer compiler may warn where
  # this one does not.
  if(TOZ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A test binary of one subsystem, discovered by CTest.
function(toz_add_test_binary target)
  add_executable(${target})
  target_link_libraries(${target} PRIVATE GTest::gtest_main GTest::gmock)
  toz_set_options(${target})
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# A library target of one subsystem folder; the folder's CMakeLists.txt lists
# its sources (target_sources).
function(toz_add_library target)
  add_library(${target} STATIC)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  toz_set_options(${target})
endfunction()
