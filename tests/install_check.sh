#!/usr/bin/env bash
# Checks what a user gets from an install: the sample help files keep their
# DOS bytes, the manual page renders without warnings, the program builds
# without the test packages, `cmake --install --prefix` into another prefix
# than the configured one puts every file in its place, the installed
# program finds and shows the installed help files by itself (also through a
# symbolic link, with the tree moved and staged with DESTDIR), and the Debian
# package holds the same files, passes lintian without an error or a
# warning and runs from an unpacked root.
#
# Usage: tests/install_check.sh [BUILD_DIR]   (default: build-install)
# Set TOZ_SKIP_DEB=1 to leave out the package (cpack, dpkg-deb, lintian).
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-install}
help=$root/examples/help
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tools this check needs, and the Debian packages that have them.
need_tools() {
  local tool missing=()
  for tool in "$@"; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    echo "install_check: missing tools; install: apt-get install ${missing[*]}" >&2
    exit 2
  fi
}
need_tools cmake:cmake groff:groff-base man:man-db readelf:binutils timeout:coreutils
if [[ ${TOZ_SKIP_DEB:-0} != 1 ]]; then
  need_tools dpkg-deb:dpkg lintian:lintian
fi
# Ninja when it is there; a build directory keeps the generator it was made with.
generator=()
if command -v ninja >/dev/null && [[ ! -f $build/Makefile ]]; then
  generator=(-G Ninja)
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# The files a topic shows; the other four topics have no sample file.
docs=(toz64.doc tozscrn.doc error.doc disclaim.doc disclam2.doc)

# Prints the bytes given as hex pairs ("41 42" gives AB).
hex_bytes() {
  local h out=""
  for h in "$@"; do out+="\\x$h"; done
  printf '%b' "$out"
}

# One row of the code page 437 chart: "  8x   " and the 16 bytes 80h..8Fh,
# two blanks between them.
chart_row() {
  local hi=$1 lo row
  row="  ${hi}x   "
  for lo in 0 1 2 3 4 5 6 7 8 9 A B C D E F; do
    if [[ $lo != 0 ]]; then row+="  "; fi
    row+=$(hex_bytes "$hi$lo")
  done
  printf '%s' "$row"
}

check_help_file() {
  local f=$1 name
  name=$(basename "$f")
  [[ -f $f ]] || { fail "$name is missing"; return; }
  # The pager counts lines that end in CR; an LF alone would not end one.
  if grep -a -q -v $'\r$' "$f"; then fail "$name: a line does not end in CR LF"; fi
  if grep -a -q $'\r.' "$f"; then fail "$name: a CR that is not followed by LF"; fi
  [[ $(tail -c 2 "$f" | od -An -tx1 | tr -d ' \n') == 0d0a ]] ||
    fail "$name: the last line has no CR LF"
  # No control byte but the line ends: 0Ch would clear the screen, 1Ah end
  # the text, 07h ring the bell.
  local controls
  controls=$(tr -d '\r\n\040-\377' <"$f" | wc -c)
  [[ $controls -eq 0 ]] || fail "$name: $controls control bytes"
  local long
  long=$(tr -d '\r' <"$f" | awk 'length > 79 { print NR }' | head -3 | tr '\n' ' ')
  [[ -z $long ]] || fail "$name: lines longer than 79 bytes: $long"
  if [[ $name != tozscrn.doc ]]; then
    local high
    high=$(tr -d '\r\n\040-\176' <"$f" | wc -c)
    [[ $high -eq 0 ]] || fail "$name: $high bytes outside ASCII"
  fi
}

check_help_files() {
  local d
  for d in "${docs[@]}"; do check_help_file "$help/$d"; done
  # The general documentation runs over several pages of 23 lines.
  local lines
  lines=$(grep -a -c $'\r$' "$help/toz64.doc" || true)
  [[ $lines -gt 92 ]] || fail "toz64.doc has only $lines lines"
  # The chart holds every byte 20h..FFh as itself, one row per high digit.
  local hi
  for hi in 2 3 4 5 6 7 8 9 A B C D E F; do
    grep -a -q -x -F "$(chart_row "$hi")"$'\r' "$help/tozscrn.doc" ||
      fail "tozscrn.doc: chart row ${hi}x is not there byte for byte"
  done
  local extra
  extra=$(find "$help" -maxdepth 1 -name '*.doc' \
    ! \( -name toz64.doc -o -name tozscrn.doc -o -name error.doc \
    -o -name disclaim.doc -o -name disclam2.doc \) | wc -l)
  [[ $extra -eq 0 ]] || fail "examples/help holds $extra unexpected .doc files"
  if [[ $failures -eq 0 ]]; then pass "sample help files"; fi
}

check_manual_page() {
  local page=$1 warnings before=$failures
  # groff reads no compressed page; man does.
  if [[ $page == *.gz ]]; then
    zcat "$page" >"$work/page.1"
    warnings=$(groff -man -Tutf8 -ww "$work/page.1" 2>&1 >/dev/null)
  else
    warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
  fi
  [[ -z $warnings ]] || fail "groff warnings for $page: $warnings"
  local text
  text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$work/man.err")
  if [[ -s $work/man.err ]]; then fail "man warnings for $page: $(cat "$work/man.err")"; fi
  local section
  for section in NAME SYNOPSIS DESCRIPTION TOPICS KEYS ENVIRONMENT FILES \
    "EXIT STATUS" DIAGNOSTICS; do
    grep -q -x "$section" <<<"$text" || fail "$page: no section $section"
  done
  local code
  for code in 5 6 13 14 52 53 55 57 62 64 67 68 70 75 76; do
    grep -q -E "^ +$code +[A-Z]" <<<"$text" || fail "$page: error $code is not listed"
  done
  if [[ $failures -eq $before ]]; then pass "manual page $page"; fi
}

# Runs the program at $1 with answers $2 from standard input, in the
# directory $work/cwd (empty unless a check put a file there) and a clean
# environment with PATH=/usr/bin:/bin and TOZCONFIG=$3 (unset when $3 is
# empty); the output goes to $work/out, the exit status to $work/status.
run_viewer() {
  local program=$1 answers=$2 config=${3:-} status=0
  local environment=(PATH=/usr/bin:/bin TERM=dumb)
  if [[ -n $config ]]; then environment+=(TOZCONFIG="$config"); fi
  mkdir -p "$work/cwd"
  (cd "$work/cwd" && printf '%s' "$answers" |
    env -i "${environment[@]}" timeout 20 "$program" >"$work/out" 2>"$work/err") || status=$?
  echo "$status" >"$work/status"
}

# The bytes of $work/out after the menu and the echoed answer $1 (the first
# "Enter(1-A, Q to quit)? $1" CR LF), at most $2 of them.
after_menu_answer() {
  local marker="Enter(1-A, Q to quit)? $1" offset
  offset=$(grep -a -b -o -F "$marker" "$work/out" | head -1 | cut -d: -f1)
  [[ -n $offset ]] || return 0
  tail -c +$((offset + ${#marker} + 3)) "$work/out" | head -c "$2"
}

# Whether the bytes after the menu answer $1 begin with the text $2.
after_menu_is() {
  printf '%s' "$2" >"$work/expected"
  after_menu_answer "$1" "${#2}" | cmp -s "$work/expected" -
}

# Whether the program at $1, run by run_viewer with no TOZCONFIG and only
# /usr/bin and /bin on PATH, shows the first page of the help file $2 as
# topic 2, byte for byte, and ends with status 0; else fails with label $3.
shows_first_page() {
  local program=$1 page=$2 label=$3 expected=$work/expected shown=$work/shown
  {
    head -n 23 "$page"
    printf 'More(y/n/c)?'
  } >"$expected"
  run_viewer "$program" "2nq"
  after_menu_answer 2 "$(wc -c <"$expected")" >"$shown"
  cmp -s "$expected" "$shown" || fail "$label: topic 2 did not show the first page of $page"
  [[ $(cat "$work/status") == 0 ]] || fail "$label: status $(cat "$work/status")"
}

# The installed program at $1 (installed into the prefix $2, which is not
# the one the build was configured with) finds its pages by its own place:
# run directly, through a symbolic link from elsewhere, and with the whole
# tree moved. A file in the current directory comes first. With the help
# directory gone, the pages are not found and nothing fails: the prefix's
# name holds two dots, which no DOS name may, so only a search that leaves
# out a missing directory survives.
check_installed_search() {
  local program=$1 prefix=$2 before=$failures
  local pages=share/tozhelp/help
  shows_first_page "$program" "$prefix/$pages/toz64.doc" "installed search"
  mkdir -p "$work/links"
  ln -s "$program" "$work/links/tozhelp"
  shows_first_page "$work/links/tozhelp" "$prefix/$pages/toz64.doc" "a link to the program"

  printf 'local page\r\n' >"$work/cwd/toz64.doc"
  run_viewer "$program" "2 q"
  after_menu_is 2 $'local page\r\n' ||
    fail "installed search: toz64.doc in the current directory did not come first"
  rm "$work/cwd/toz64.doc"

  mv "$prefix" "$work/moved.tree.d"
  shows_first_page "$work/moved.tree.d/${program#"$prefix"/}" "$work/moved.tree.d/$pages/toz64.doc" \
    "installed search with the tree moved"
  mv "$work/moved.tree.d" "$prefix"

  mv "$prefix/$pages" "$work/pages"
  run_viewer "$program" "2nq"
  mv "$work/pages" "$prefix/$pages"
  after_menu_is 2 $'Helpfile "toz64.doc" not found.\r\n' ||
    fail "installed search: with the help directory gone: $(tail -c 80 "$work/out" | tr -d '\r')"
  [[ $(cat "$work/status") == 0 ]] ||
    fail "installed search: status $(cat "$work/status") with the help directory gone"
  if [[ $failures -eq $before ]]; then
    pass "the installed program finds its own pages, also through a link and moved"
  fi
}

# An install staged with DESTDIR runs from the staging tree on its pages.
check_staged_install() {
  local stage=$work/stage before=$failures
  DESTDIR=$stage cmake --install "$build" --prefix /opt/tozhelp >/dev/null ||
    { fail "DESTDIR=... cmake --install"; return; }
  shows_first_page "$stage/opt/tozhelp/bin/tozhelp" "$stage/opt/tozhelp/share/tozhelp/help/toz64.doc" \
    "staged install"
  if [[ $failures -eq $before ]]; then pass "a staged install finds its own pages"; fi
}

# The installed program shows the installed help files, bytes unchanged.
check_viewer() {
  local program=$1 config=$2 label=$3 before=$failures
  [[ -x $program ]] || { fail "$label: $program is not executable"; return; }

  run_viewer "$program" "2c q" "$config"
  [[ $(cat "$work/status") == 0 ]] || fail "$label: topic 2 ended with status $(cat "$work/status")"
  grep -a -q -F $'TOZHELP - GENERAL DOCUMENTATION\r' "$work/out" ||
    fail "$label: topic 2 did not show toz64.doc"
  grep -a -q -F -e $'- end of file -\r' "$work/out" ||
    fail "$label: topic 2 did not reach the end of toz64.doc"
  grep -a -q -F 'More(y/n/c)?' "$work/out" || fail "$label: topic 2 showed no page prompt"
  if grep -a -q -F 'Helpfile "toz64.doc" not found.' "$work/out"; then
    fail "$label: toz64.doc was not found"
  fi

  run_viewer "$program" "4c q" "$config"
  grep -a -q -F "$(chart_row 8)"$'\r' "$work/out" ||
    fail "$label: topic 4 did not pass the chart's bytes through unchanged"

  run_viewer "$program" "3nq" "$config"
  grep -a -q -F $'Helpfile "tozform.doc" not found.\r' "$work/out" ||
    fail "$label: topic 3 did not report tozform.doc as missing"
  [[ $(cat "$work/status") == 0 ]] || fail "$label: topic 3 ended with status $(cat "$work/status")"

  if [[ $failures -eq $before ]]; then pass "$label runs on the installed help files"; fi
}

# Configures $build for the install prefix $1 and builds the program alone,
# the way a user without the test packages does: GoogleTest hidden and
# TOZ_BUILD_TESTS not set, so the configure leaves the tests out and says so.
configure_and_build() {
  local prefix=$1 werror=OFF
  if [[ ${CI:-} == true ]]; then werror=ON; fi
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTOZ_WERROR=$werror -DCMAKE_INSTALL_PREFIX="$prefix" \
    >"$work/configure.log" || { cat "$work/configure.log" >&2; fail "configure"; return 1; }
  grep -q -F -e '-- Tests left out' "$work/configure.log" ||
    fail "the configure without GoogleTest did not say that the tests are left out"
  cmake --build "$build" --target tozhelp -j"$(nproc)" >"$work/build.log" ||
    { tail -30 "$work/build.log" >&2; fail "build of tozhelp"; return 1; }
}

# Built for one prefix and installed with --prefix into another, as a user
# installs without root: the configured prefix is never made.
check_install() {
  local prefix=$work/inst.prefix.d before=$failures
  configure_and_build "$work/configured" || return 1
  cmake --install "$build" --prefix "$prefix" >/dev/null || { fail "cmake --install --prefix"; return 1; }

  local f
  for f in bin/tozhelp share/man/man1/tozhelp.1.gz share/doc/tozhelp/copyright \
    share/doc/tozhelp/changelog.gz; do
    [[ -f $prefix/$f ]] || fail "install: $f is missing"
  done
  for f in "${docs[@]}"; do
    cmp -s "$help/$f" "$prefix/share/tozhelp/help/$f" ||
      fail "install: share/tozhelp/help/$f differs from examples/help/$f"
  done
  # Compressed with gzip -9n: no name, no time stamp, the same bytes always.
  gzip -9n -c "$root/docs/tozhelp.1" | cmp -s - "$prefix/share/man/man1/tozhelp.1.gz" ||
    fail "install: tozhelp.1.gz is not docs/tozhelp.1 compressed with gzip -9n"
  if [[ $failures -eq $before ]]; then pass "cmake --install --prefix"; fi
  check_manual_page "$prefix/share/man/man1/tozhelp.1.gz"
  check_viewer "$prefix/bin/tozhelp" "$prefix/share/tozhelp/help" "installed tozhelp"
  check_installed_search "$prefix/bin/tozhelp" "$prefix"
  check_staged_install
}

# lintian's errors and warnings fail the check; its notes are shown.
check_lintian() {
  local deb=$1 report status=0
  # On standard error lintian says that it runs as root, as CI does.
  report=$(lintian --info "$deb" 2>"$work/lintian.err") || status=$?
  if grep -q -E '^[EW]: ' <<<"$report"; then
    fail "lintian: $(grep -E '^[EW]: ' <<<"$report")"
  elif [[ $status -ne 0 ]]; then
    fail "lintian ended with status $status: $(cat "$work/lintian.err")"
  else
    pass "lintian: no error and no warning"
  fi
}

# The version at the top of the change log is the package's.
check_changelog() {
  local deb=$1 version logged
  version=$(dpkg-deb -f "$deb" Version)
  logged=$(head -1 "$root/docs/changelog" | sed -n 's/^tozhelp (\([^)]*\)).*/\1/p')
  [[ $logged == "$version" ]] ||
    fail "docs/changelog begins with version '$logged', the package is $version"
}

check_package() {
  local before=$failures deb
  # The package installs to /usr, so its program looks for its pages there.
  configure_and_build /usr || return
  (cd "$build" && rm -f tozhelp_*.deb && cpack -G DEB >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; return; }
  deb=$(ls "$build"/tozhelp_*.deb)
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
  local f
  for f in ./usr/bin/tozhelp ./usr/share/man/man1/tozhelp.1.gz \
    ./usr/share/doc/tozhelp/copyright ./usr/share/doc/tozhelp/changelog.gz \
    "${docs[@]/#/./usr/share/tozhelp/help/}"; do
    grep -q -x -F "$f" <<<"$listing" || fail "package: $f is missing"
  done
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  grep -q libc6 <<<"$depends" || fail "package: Depends names no libc6 ($depends)"
  # libtinfo6 must be named once the program links it.
  if readelf -d "$build/tozhelp" | grep -q 'NEEDED.*libtinfo'; then
    grep -q libtinfo6 <<<"$depends" || fail "package: Depends names no libtinfo6 ($depends)"
  fi
  [[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "package: no Maintainer"
  check_changelog "$deb"
  if [[ $failures -eq $before ]]; then pass "package $(basename "$deb"): Depends: $depends"; fi
  check_lintian "$deb"

  # The unpacked package runs on its own help files.
  dpkg-deb -x "$deb" "$work/root"
  check_viewer "$work/root/usr/bin/tozhelp" "$work/root/usr/share/tozhelp/help" "packaged tozhelp"
}

# A user's plain configure never makes warnings errors: a compiler newer than
# the ones CI knows may warn where they do not.
check_plain_build_flags() {
  cmake -S "$root" -B "$work/plain" "${generator[@]}" >"$work/plain.log" 2>&1 || { cat "$work/plain.log" >&2; fail "plain configure"; return; }
  if grep -q -e '-Werror' "$work/plain/compile_commands.json"; then
    fail "a plain configure compiles with -Werror"
  else
    pass "a plain configure keeps warnings as warnings"
  fi
}

check_help_files
check_manual_page "$root/docs/tozhelp.1"
check_plain_build_flags
if check_install && [[ ${TOZ_SKIP_DEB:-0} != 1 ]]; then
  check_package
fi

if [[ $failures -gt 0 ]]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "all install checks passed"
