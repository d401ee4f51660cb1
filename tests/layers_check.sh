#!/usr/bin/env bash
# The rooms keep to their layers: console/ (the DOS console) includes no host
# header and nothing of terminal/; no library below main includes terminal/;
# base/ includes nothing else of the project.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
failed=0
hosts='termios|signal|sys/ioctl|unistd|term|poll|fcntl|sys/stat|sys/types|sys/wait|pty|langinfo|locale|curses|ncurses|dirent|pthread'
report() {
  if [[ -n $2 ]]; then
    echo "$1:" >&2
    echo "$2" >&2
    failed=1
  fi
}
report "console/ includes a host header" \
  "$(grep -nE "^#include <($hosts)\.h>" console/*.h console/*.cpp)"
# (A test of the shell may write through the terminal's writer.)
report "a layer below main includes terminal/" \
  "$(grep -nE '^#include "terminal/' console/* shell/* topics/* files/* base/* | grep -v '_test\.cpp:')"
report "base/ includes another folder" \
  "$(grep -nE '^#include "(console|terminal|shell|topics|files)/' base/*)"
exit $failed
