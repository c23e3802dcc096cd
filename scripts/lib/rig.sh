# shellcheck shell=bash
# Shared machinery for running Marrowquill under Wine on a private X server.
# Sourced by scripts/run, scripts/test, scripts/wine-exec, the end-to-end runners and the
# benchmarks.
# Everything started here is recorded and ended by rig_stop, which callers put in an EXIT trap.

# The repository root, for the scripts that source this file.
# shellcheck disable=SC2034
RIG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
RIG_XVFB_PID=""

# Bash can trap no signal that it was started ignoring, and a command started in the background
# of a shell without job control ignores SIGINT: such a script starts again, given as "$0" "$@",
# with SIGINT as the default, so that Ctrl+C stops it wherever it was started from.
rig_default_sigint() {
  if [ "$(trap -p INT)" = "trap -- '' SIGINT" ]; then
    exec env --default-signal=INT "$@"
  fi
}

# A signal ends the script through its EXIT trap with the signal's own status, so that a run
# stopped from outside never reads as passed. Bash runs a trap only once the command in the
# foreground has ended: what runs long goes through rig_wine_waited.
rig_exit_on_signals() {
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
}

rig_wine_env() {
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Debian 13's Wine 10 crashes at its start whenever TMPDIR is set, even to /tmp (a
  # segmentation fault, or "free(): invalid pointer"). Without it both Wines keep their server's
  # folder under /tmp.
  unset TMPDIR
}

# The folder of the prefix's Wine server, as a pattern: Debian's Wine keeps the server's socket
# and lock in /tmp/wine-*/server-DEVICE-INODE (the prefix's, in hexadecimal), which outlives
# the server. Nothing when the prefix is gone.
rig_server_folder() {
  local device inode
  read -r device inode < <(stat -c '%d %i' "$1" 2>/dev/null) || return 0
  printf '/tmp/wine-*/server-%x-%x\n' "$device" "$inode"
}

# Forgets the prefix's Wine server once it has ended.
rig_forget_server() {
  local folder
  folder=$(rig_server_folder "$1")
  [ -z "$folder" ] || compgen -G "$folder" | xargs -r rm -rf
}

# Runs a Wine command with the Polish ANSI code page (1250). The locale is set for the
# command only: bash itself would complain that it cannot set it.
rig_wine() {
  LC_ALL=pl_PL.UTF-8 wine "$@"
}

# rig_wine in the background, waited for: a trapped signal then acts at once, not after the
# command. Its status is the command's.
rig_wine_waited() {
  rig_wine "$@" &
  wait "$!"
}

# True while the process has not ended; an ended child stays a zombie until it is waited for,
# and /proc tells the two apart.
rig_alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The state follows the name, which is in parentheses and may hold spaces.
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Waits until the process has ended, for at most 25 s: for a process that is not the caller's
# child, such as the first process of a PID namespace, which is gone only once every process in
# the namespace is.
rig_wait_ended() {
  local ticks=0
  while rig_alive "$1"; do
    [ "$ticks" -lt 250 ] || return 1
    sleep 0.1
    ticks=$((ticks + 1))
  done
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

# Makes a fresh 32-bit prefix in $1 (or reuses a complete one when $2 is "reuse").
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

# Makes a fresh prefix in $1 as a copy of the prepared one in $2, which is made first when it is
# missing or was made by another Wine version. Making a prefix (wineboot) takes some 13 s and
# 6 s of processor time, a copy a fraction of a second; every copy is as fresh as a prefix just
# made. The prepared prefix has the shell's command for http addresses set to the capture
# program (rig_capture_command), which saves each suite a start of Wine: a runner that needs
# the capture copies it in (rig_install_capture), a runner with a browser of its own sets its
# own command. Runners started at the same moment share the template: the first makes it under
# an exclusive lock while the rest wait, then they copy it side by side under shared locks.
rig_copy_prefix() {
  local prefix template stamp
  prefix=$(realpath -m "$1")
  template=$(realpath -m "$2")
  # What the template was made by and holds; another stamp makes it again.
  stamp="$(wine --version), the capture as the browser" ||
    { echo "rig: wine --version failed" >&2; return 1; }
  mkdir -p "$(dirname "$template")" "$(dirname "$prefix")" || return 1
  rm -rf "$prefix"
  (
    exec 8>"$template.lock"
    flock -s 8
    if [ "$(cat "$template/.mq-ready" 2>/dev/null)" != "$stamp" ]; then
      flock -x 8
      if [ "$(cat "$template/.mq-ready" 2>/dev/null)" != "$stamp" ]; then
        rig_make_prefix "$template" || exit 1
        rig_capture_command
        rig_forget_server "$template"
        echo "$stamp" >"$template/.mq-ready"
      fi
      flock -s 8
    fi
    cp -a "$template" "$prefix"
  ) || { echo "rig: cannot copy the prepared prefix $template" >&2; return 1; }
  rig_wine_env
  export WINEPREFIX=$prefix
}

# Registers the capture program as the browser: the shell puts the address verbatim in
# place of "%1" and the capture writes it, byte for byte, into the capture folder.
rig_register_capture() {
  rig_install_capture "$1"
  rig_capture_command
}

# The capture program and its folder in the prefix, C:\mq.
rig_install_capture() {
  local win_dir="$WINEPREFIX/drive_c/mq"
  mkdir -p "$win_dir/captures"
  cp "$1" "$win_dir/capture.exe"
}

# The shell's command for http addresses: C:\mq\capture.exe with the address.
rig_capture_command() {
  local command='"C:\mq\capture.exe" "%1"'
  rig_wine reg add 'HKCR\http\shell\open\command' /ve /d "$command" /f >/dev/null 2>&1
  rig_wine reg delete 'HKCR\http\shell\open\ddeexec' /f >/dev/null 2>&1 || true
  wineserver -w
}

# Starts a private Xvfb (1024 x 768) and sets DISPLAY. Xvfb picks a free display itself and
# writes its number, so rigs started at the same moment never share one.
rig_start_xvfb() {
  local numberFile
  numberFile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$numberFile" >/dev/null 2>&1 &
  RIG_XVFB_PID=$!
  local n=""
  for _ in $(seq 1 200); do
    n=$(tr -dc '0-9' <"$numberFile")
    if [ -n "$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      break
    fi
    n=""
    sleep 0.05
  done
  rm -f "$numberFile"
  if [ -z "$n" ] || ! kill -0 "$RIG_XVFB_PID" 2>/dev/null; then
    echo "rig: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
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

rig_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    # A Wine process that was still starting (not yet the server's client) outlives the server:
    # whatever still runs with this prefix is ended too (the search itself without it).
    local environ pid
    while read -r environ; do
      pid=${environ#/proc/}
      pid=${pid%/environ}
      [ "$pid" = "$$" ] || kill -KILL "$pid" 2>/dev/null || true
    done < <(env -u WINEPREFIX grep -l -a -z -x -F "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ \
               2>/dev/null)
    rig_forget_server "$WINEPREFIX"
  fi
  if [ -n "$RIG_XVFB_PID" ]; then
    kill "$RIG_XVFB_PID" 2>/dev/null || true
    wait "$RIG_XVFB_PID" 2>/dev/null || true
    RIG_XVFB_PID=""
  fi
}
