# shellcheck shell=bash
# Shared machinery for running Marrowquill under Wine on a private X server. Sourced by the
# scripts that build, run, test and measure it. Every run under Wine (a suite, the tour, the
# benchmark, the unit tests) is held by a sandbox of its own (scripts/sandbox), which ends every
# process and file of the run with it: nothing here ends or removes what a run leaves.

# The repository root, for the scripts that source this file.
RIG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# The prepared prefix of this checkout, which every run sees through a layer of its own, and
# the place where a sandboxed run sees it.
RIG_TEMPLATE=$RIG_ROOT/build/wine-prefix
RIG_PREFIX=/tmp/mq-prefix

# Bash can trap no signal that it was started ignoring, and a command started in the background
# of a shell without job control ignores SIGINT: such a script starts again, given as "$0" "$@",
# with SIGINT as the default, so that Ctrl+C stops it wherever it was started from.
rig_default_sigint() {
  if [ "$(trap -p INT)" = "trap -- '' SIGINT" ]; then
    exec env --default-signal=INT "$@"
  fi
}

# True unless the script runs in the sandbox that rig_enter_sandbox made for it.
rig_outside() {
  [ "${MQ_SANDBOX_OF:-}" != "$(realpath "$1")" ]
}

# Runs the script again inside a sandbox of its own, unless this is that run: then it returns,
# and the script goes on below the call, inside. The sandbox replaces the script's process, so
# that the caller's signal reaches the sandbox itself and ends it. With --wine the sandbox has
# the checkout's prepared prefix, held (rig_hold_template) and seen through a writable layer of
# its own, and the environment for Wine commands in it.
# Usage: rig_enter_sandbox [--wine] [scripts/sandbox options] -- "$0" "$@"
rig_enter_sandbox() {
  local options=() with_wine=""
  if [ "$1" = --wine ]; then
    with_wine=yes
    options=(--overlay "$RIG_TEMPLATE" "$RIG_PREFIX")
    shift
  fi
  while [ "$1" != -- ]; do
    options+=("$1")
    shift
  done
  shift
  local script
  script=$(realpath "$1")
  shift
  if ! rig_outside "$script"; then
    unset MQ_SANDBOX_OF
    if [ -n "$with_wine" ]; then
      rig_wine_env
      export WINEPREFIX=$RIG_PREFIX
    fi
    return 0
  fi
  if [ -n "$with_wine" ]; then
    rig_hold_template || exit 1
  fi
  exec "$RIG_ROOT/scripts/sandbox" "${options[@]}" --setenv MQ_SANDBOX_OF "$script" -- \
    "$script" "$@"
}

# True once the command succeeds, tried every tenth of a second for at most LIMIT tenths.
# Usage: rig_poll LIMIT COMMAND [ARGUMENTS...]
rig_poll() {
  local limit=$1 ticks=0
  shift
  until "$@"; do
    [ "$ticks" -lt "$limit" ] || return 1
    sleep 0.1
    ticks=$((ticks + 1))
  done
}

# True while the process has not ended; an ended child stays a zombie until it is waited for,
# and /proc tells the two apart.
rig_alive() {
  local stat
  # Read by the shell itself: a poll forks nothing, which on a loaded machine takes its time.
  read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
  # The state follows the name, which is in parentheses and may hold spaces.
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# True once the process has ended.
rig_ended() {
  ! rig_alive "$1"
}

# A sandbox's first process: bwrap's one child, whose end makes the kernel end every other
# process of the sandbox. Nothing while bwrap has not yet made it, or has ended.
rig_first_of() {
  local first=""
  read -r first 2>/dev/null <"/proc/$1/task/$1/children"
  echo "${first%% *}"
}

# Ends the sandboxes started in the background whose bwraps are the PIDs: each one's first
# process is killed, all before any is waited for, so that the kernel ends them side by side,
# and this returns once it has ended every process in them.
# Usage: rig_end_sandbox PID...
rig_end_sandbox() {
  local pid firsts=()
  for pid in "$@"; do
    firsts+=("$(rig_first_of "$pid")")
    kill -KILL "${firsts[-1]:-$pid}" 2>/dev/null
  done
  for pid in "$@"; do
    wait "$pid" 2>/dev/null
  done
  # A signal to the process group may have ended a bwrap first: its first process is then gone
  # only once every process in the sandbox is.
  for pid in "${firsts[@]}"; do
    [ -z "$pid" ] || rig_poll 250 rig_ended "$pid"
  done
}

rig_wine_env() {
  # Without Mono, Gecko and the menu builder, which would put the prefix's programs into the
  # desktop's menus in the home folder.
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  # Debian 13's Wine 10 crashes at its start whenever TMPDIR is set, even to /tmp (a
  # segmentation fault, or "free(): invalid pointer").
  unset TMPDIR
}

# Runs a Wine command with the Polish ANSI code page (1250). The locale is set for the
# command only: bash itself would complain that it cannot set it.
rig_wine() {
  LC_ALL=pl_PL.UTF-8 wine "$@"
}

# Wine's own fonts (Debian's fonts-wine, the same folder on Debian 12 and 13): MS Sans Serif
# with its Central European bitmap sizes, which the program's dialogs ask for, and Marlett,
# which draws the caption buttons. Wine 10 loads them from this folder by itself, Debian 12's
# Wine 8 does not: without a copy in the prefix "MS Sans Serif" falls back to a Linux font and
# the caption buttons are drawn as letters. The copy serves both the same way.
RIG_WINE_FONTS=${MQ_WINE_FONTS:-/usr/share/wine/fonts}

# Copies Wine's fonts into the prefix's Fonts folder, which every Wine version reads at its
# next start; a prefix made before the copy gets it too.
rig_install_fonts() {
  local prefix=$1 fonts_dir="$1/drive_c/windows/Fonts"
  if [ ! -f "$RIG_WINE_FONTS/marlett.ttf" ] || [ ! -f "$RIG_WINE_FONTS/sserifee.fon" ]; then
    echo "rig: Wine's fonts are missing in $RIG_WINE_FONTS (Debian package fonts-wine)" >&2
    return 1
  fi
  if [ -f "$fonts_dir/marlett.ttf" ] && [ -f "$fonts_dir/sserifee.fon" ]; then
    return 0
  fi
  mkdir -p "$fonts_dir"
  cp "$RIG_WINE_FONTS"/*.ttf "$RIG_WINE_FONTS"/*.fon "$fonts_dir/" || return 1
  # The running server must not keep the font list it read before the copy.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# Makes a fresh 32-bit prefix in $1 (or reuses a complete one when $2 is "reuse"), and sets the
# environment for Wine commands in it.
rig_make_prefix() {
  local prefix mode=${2:-fresh}
  prefix=$(realpath -m "$1")
  rig_wine_env
  export WINEPREFIX=$prefix
  if [ "$mode" = reuse ] && [ -f "$prefix/.mq-ready" ]; then
    rig_install_fonts "$prefix"
    return
  fi
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  LC_ALL=pl_PL.UTF-8 wineboot -i >/dev/null 2>&1 || { echo "rig: wineboot failed in $prefix" >&2; return 1; }
  # Unmanaged windows: without a window manager Wine waits for one on every hide.
  rig_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  rig_install_fonts "$prefix" || return 1
  touch "$prefix/.mq-ready"
}

# What the prepared prefix was made by and holds; another stamp makes it again.
rig_template_stamp() {
  echo "$(wine --version), the capture as the browser"
}

# Holds the checkout's prepared prefix for the rest of the caller's life: a shared lock on it
# (descriptor 8), which every process the caller starts shares, and under which nobody makes it
# again. It is made first, in a sandbox of its own and under an exclusive lock, when it is
# missing or was made by another Wine version. Making a prefix (wineboot) takes some 13 s; runs
# that start at the same moment wait for the first to make it. The prefix has the shell's
# command for http addresses set to the capture program (rig_capture_command): a runner that
# needs the capture copies it in (rig_install_capture), a runner with a browser of its own sets
# its own command.
rig_hold_template() {
  local stamp
  stamp=$(rig_template_stamp) || { echo "rig: wine --version failed" >&2; return 1; }
  mkdir -p "$(dirname "$RIG_TEMPLATE")" || return 1
  exec 8>"$RIG_TEMPLATE.lock"
  # A wait for the exclusive lock is given up after a second to look again: once another run
  # has made the prefix, the runs that use it hold the lock shared one after another, and an
  # exclusive wait would last until none does.
  until flock -s 8 && [ "$(cat "$RIG_TEMPLATE/.mq-ready" 2>/dev/null)" = "$stamp" ]; do
    flock -x -w 1 8 || continue
    if [ "$(cat "$RIG_TEMPLATE/.mq-ready" 2>/dev/null)" != "$stamp" ]; then
      # shellcheck disable=SC2016 # the inner shell's arguments
      "$RIG_ROOT/scripts/sandbox" -- bash -c 'source "$1" && rig_make_template "$2"' _ \
        "$RIG_ROOT/scripts/lib/rig.sh" "$stamp" ||
        { echo "rig: cannot make the prepared prefix $RIG_TEMPLATE" >&2; return 1; }
    fi
  done
}

# The prepared prefix, made whole before its stamp is written (in its own sandbox).
rig_make_template() {
  rig_make_prefix "$RIG_TEMPLATE" || return 1
  rig_capture_command
  # The server writes the registry as it ends, which the sandbox's end would cut short.
  wineserver -w
  echo "$1" >"$RIG_TEMPLATE/.mq-ready"
}

# The capture program and its folder in the prefix, C:\mq.
rig_install_capture() {
  local win_dir="$WINEPREFIX/drive_c/mq"
  mkdir -p "$win_dir/captures"
  cp "$1" "$win_dir/capture.exe"
}

# The shell's command for http addresses: C:\mq\capture.exe with the address.
rig_capture_command() {
  rig_open_command '"C:\mq\capture.exe" "%1"'
}

# Sets the shell's command for http addresses, without the DDE step of a browser.
rig_open_command() {
  rig_wine reg add 'HKCR\http\shell\open\command' /ve /d "$1" /f >/dev/null 2>&1
  rig_wine reg delete 'HKCR\http\shell\open\ddeexec' /f >/dev/null 2>&1 || true
}

# Starts a private Xvfb (1024 x 768) and sets DISPLAY. Xvfb picks a free display itself and
# writes its number.
rig_start_xvfb() {
  local number_file number
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  # shellcheck disable=SC2317 # runs through rig_poll
  display_up() {
    number=$(tr -dc '0-9' <"$number_file")
    [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1
  }
  if ! rig_poll 200 display_up; then
    rm -f "$number_file"
    echo "rig: Xvfb did not start" >&2
    return 1
  fi
  rm -f "$number_file"
  export DISPLAY=":$number"
}

# Sets the desktop's work area (X,Y,WIDTH,HEIGHT) on the X root window, where Wine reads it when
# its desktop starts; Xvfb keeps it, started with -noreset.
rig_set_work_area() {
  xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA "$1" ||
    { echo "rig: cannot set the work area $1" >&2; return 1; }
}

# Configures a preset (host or win32) in the given folder, then builds it. Cache settings
# (-DNAME=VALUE) right after the folder go to the configure, which then runs every time, so that
# a folder made before a setting existed gets it too; without them the folder is configured
# once. Further arguments go to the build, e.g. --target.
rig_build() {
  local preset=$1 dir=$2 settings=()
  shift 2
  while [ $# -gt 0 ] && [[ $1 == -D* ]]; do
    settings+=("$1")
    shift
  done
  if [ ! -f "$dir/build.ninja" ] || [ ${#settings[@]} -gt 0 ]; then
    cmake --preset "$preset" -B "$dir" "${settings[@]}" >/dev/null || return 1
  fi
  cmake --build "$dir" "$@"
}

# The addresses follow the configured site: a second build for a base address with a port, on
# the loopback, where a browser suite can serve the site itself. Only the suites that read
# addresses run there, so only their programs are built, and of those not the two tables of
# every byte value: how a byte is encoded or judged does not depend on the site, and the first
# run has them. The rig's self-check runs there too, through the browser suite's runner.
readonly RIG_LOOPBACK_BUILD=build/win32-loopback
rig_loopback_build() {
  rig_build win32-loopback "$RIG_LOOPBACK_BUILD" \
    --target e2e_search_dialog e2e_page_dialog e2e_browser rig_self_check
}
rig_loopback_tests() {
  GTEST_FILTER='-*.EveryByteInTheField*' ctest --test-dir "$RIG_LOOPBACK_BUILD" --no-tests=error \
    --output-on-failure -j 4 -R '^(e2e_(search_dialog|page_dialog|browser)|rig_self_check_browser_.*)$'
}
