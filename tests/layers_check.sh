#!/usr/bin/env bash
# The rooms keep to their layers: the pure rooms (console/, files/, topics/,
# base/) reach no host header through any chain of includes; no library below
# main includes terminal/ or posix/; base/ includes nothing else of the
# project.
set -uo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 1
failed=0
hosts='termios|signal|sys/ioctl|unistd|term|poll|fcntl|sys/stat|sys/types|sys/wait|pty|langinfo|locale|curses|ncurses|dirent|pthread'
host_rooms='terminal|posix'
pure_rooms='console files topics base'
report() {
  if [[ -n $2 ]]; then
    echo "$1:" >&2
    echo "$2" >&2
    failed=1
  fi
}

# The direct includes of every source of the project, read once: the
# project's own headers and the system's.
declare -A own system
while IFS= read -r line; do
  file=${line%%:*}
  included=${line#*:#include }
  name=${included:1:${#included}-2}
  if [[ $included == \"* ]]; then
    own[$file]+=" $name"
  else
    system[$file]+=" $name"
  fi
done < <(
  for list in */CMakeLists.txt; do
    folder=${list%/CMakeLists.txt}
    grep -HoE '^#include ["<][^">]+[">]' -- "$folder"/*.h "$folder"/*.cpp 2>/dev/null
  done
)

# The host headers that `start` reaches, one line each with the chain of
# includes that leads there.
reached_hosts() {
  local start=$1 file header
  local -A via=([$start]='')
  local queue=("$start")
  while ((${#queue[@]})); do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for header in ${system[$file]:-}; do
      if [[ $header =~ ^($hosts)\.h$ ]]; then
        echo "$start reaches <$header>:${via[$file]} $file"
      fi
    done
    for header in ${own[$file]:-}; do
      [[ -n ${via[$header]+seen} || ! -f $header ]] && continue
      via[$header]="${via[$file]} $file ->"
      if [[ $header =~ ^($host_rooms)/ ]]; then
        echo "$start reaches \"$header\":${via[$header]} $header"
      else
        queue+=("$header")
      fi
    done
  done
}

# The tests of a pure room may work on the host (real files in a temporary
# directory); what the room builds may not.
pure_sources=()
for room in $pure_rooms; do
  for file in "$room"/*.h "$room"/*.cpp; do
    [[ -f $file && $file != *_test.cpp ]] && pure_sources+=("$file")
  done
done
report "a pure room reaches a host header" \
  "$(for file in "${pure_sources[@]}"; do reached_hosts "$file"; done)"
report "console/ includes a host header" \
  "$(grep -nE "^#include <($hosts)\.h>" console/*.h console/*.cpp)"
report "a layer below main includes terminal/" \
  "$(grep -nE '^#include "terminal/' console/* shell/* topics/* files/* base/*)"
report "a pure room includes posix/" \
  "$(grep -nE '^#include "posix/' console/* topics/* files/* base/* | grep -v '_test\.cpp:')"
report "base/ includes another folder" \
  "$(grep -nE '^#include "(console|terminal|posix|shell|topics|files|testing)/' base/*)"
exit $failed
