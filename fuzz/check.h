// What the fuzz targets share: a check that stops the run with a message, so
// that libFuzzer saves the input that broke an invariant.
#pragma once

#include <cstdio>
#include <cstdlib>

#define TOZ_FUZZ_CHECK(condition)                                                            \
  do {                                                                                       \
    if (!(condition)) {                                                                      \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                          \
    }                                                                                        \
  } while (false)
