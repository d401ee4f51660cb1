// toz_source_number: prints the source file number of each file named on the
// command line, as the failure report writes it before the colon, so that a
// report's "SSSS:OOOO" can be traced to a file and a line (OOOO in hex):
//   toz_source_number $(git ls-files '*.cpp' '*.h') | grep ^1A2B
#include <cstdio>

#include "shell/report_location.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::printf("%04X %s\n", static_cast<unsigned>(toz::SourceFileNumber(argv[i])), argv[i]);
  }
  return 0;
}
