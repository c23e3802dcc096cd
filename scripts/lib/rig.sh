# Shared machinery for running Marrowquill under Wine on a private X server.
# Sourced by scripts/run, scripts/wine-exec, the end-to-end runner and the benchmarks.
# Everything started here is recorded and ended by rig_stop, which callers put in an EXIT trap.

RIG_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
RIG_XVFB_PID=""
RIG_WM_PID=""

rig_wine_env() {
  export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# Runs a Wine command with the Polish ANSI code page (1250). The locale is set for the
# command only: bash itself would complain that it cannot set it.
rig_wine() {
  LC_ALL=pl_PL.UTF-8 wine "$@"
}

# Makes a fresh 32-bit prefix in $1 (or reuses a complete one when $2 is "reuse").
rig_make_prefix() {
  local prefix mode=${2:-fresh}
  prefix=$(realpath -m "$1")
  rig_wine_env
  export WINEPREFIX=$prefix
  if [ "$mode" = reuse ] && [ -f "$prefix/.mq-ready" ]; then
    return 0
  fi
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  LC_ALL=pl_PL.UTF-8 wineboot -i >/dev/null 2>&1 || { echo "rig: wineboot failed in $prefix" >&2; return 1; }
  # Unmanaged windows: without a window manager Wine waits for one on every hide.
  rig_wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  wineserver -w
  touch "$prefix/.mq-ready"
}

# Registers the capture program as the browser: the shell puts the address verbatim in
# place of "%1" and the capture writes it, byte for byte, into the capture folder.
rig_register_capture() {
  local capture_exe=$1
  local win_dir="$WINEPREFIX/drive_c/mq"
  mkdir -p "$win_dir/captures"
  cp "$capture_exe" "$win_dir/capture.exe"
  local command='"C:\mq\capture.exe" "%1"'
  rig_wine reg add 'HKCR\http\shell\open\command' /ve /d "$command" /f >/dev/null 2>&1
  rig_wine reg delete 'HKCR\http\shell\open\ddeexec' /f >/dev/null 2>&1 || true
  wineserver -w
}

rig_free_display() {
  local n
  for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

# Starts a private Xvfb (1024 x 768) and sets DISPLAY.
rig_start_xvfb() {
  local n
  n=$(rig_free_display) || { echo "rig: no free X display" >&2; return 1; }
  Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
  RIG_XVFB_PID=$!
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    if xdpyinfo >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.05
  done
  echo "rig: Xvfb on $DISPLAY did not start" >&2
  return 1
}

rig_stop() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  if [ -n "$RIG_WM_PID" ]; then
    kill "$RIG_WM_PID" 2>/dev/null || true
    wait "$RIG_WM_PID" 2>/dev/null || true
    RIG_WM_PID=""
  fi
  if [ -n "$RIG_XVFB_PID" ]; then
    kill "$RIG_XVFB_PID" 2>/dev/null || true
    wait "$RIG_XVFB_PID" 2>/dev/null || true
    RIG_XVFB_PID=""
  fi
}
