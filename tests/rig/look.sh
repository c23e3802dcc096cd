# shellcheck shell=bash
# What the rig's stop checks see of a run: its processes, found as the descendants of the
# process that started it, and the PID namespaces of the sandboxes that hold them. Sourced by
# tests/rig/interrupt-check and tests/rig/test-run-check, after scripts/lib/rig.sh. A run's
# processes are only looked at, never ended, here: the sandboxes end them.

# The run started as PID, one line a process: its pid, its start time, its PID namespace and
# its name. A process that a sandbox's first process took over when its parent ended is still
# a descendant; so is every process of a sandbox inside the run.
look_run() {
  local pids=("$1") pid stat start
  while [ ${#pids[@]} -gt 0 ]; do
    pid=${pids[0]}
    pids=("${pids[@]:1}")
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    # The fields after the name, which is in parentheses and may hold spaces; the start time
    # is the 22nd field.
    stat=${stat##*) }
    read -r _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ start _ <<<"$stat"
    echo "$pid $start $(readlink "/proc/$pid/ns/pid" 2>/dev/null) $(cat "/proc/$pid/comm" 2>/dev/null)"
    # shellcheck disable=SC2207 # the children are numbers
    pids+=($(cat /proc/"$pid"/task/*/children 2>/dev/null))
  done
}

# The run's processes as they are now, one line a process: its pid, name, state and the kernel
# function it waits in, to tell a run that is slow to end from one that waits for something.
look_states() {
  local pid name stat
  while read -r pid _ _ name; do
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    echo "$pid $name ${stat%% *} $(cat "/proc/$pid/wchan" 2>/dev/null)"
  done < <(look_run "$1")
}

# The names in the listing, with how many of each: "Xvfb x1, wineserver x1, ...".
look_names() {
  awk '{ print $4 }' <<<"$1" | sort | uniq -c |
    awk '{ printf "%s%s x%s", sep, $2, $1; sep = ", " }'
}

# True if a process of the listing has a name that begins with NAME (as the kernel keeps it, cut
# at 15 bytes: Debian's wineserver runs as wineserver64) and is held in a sandbox, a PID
# namespace other than the looker's own.
look_sees() {
  local own
  own=$(readlink /proc/self/ns/pid)
  awk -v name="${2:0:15}" -v own="$own" \
    'index($4, name) == 1 && $3 != own { found = 1 } END { exit !found }' <<<"$1"
}

# What of the listing still runs, one line a process: each listed process that runs with the
# same start time, and every process in a PID namespace of the listing's sandboxes.
look_left() {
  local own listing=$1 line pid start stat
  own=$(readlink /proc/self/ns/pid)
  while read -r pid start _; do
    [ -n "$pid" ] || continue
    rig_alive "$pid" || continue
    stat=$(cat "/proc/$pid/stat" 2>/dev/null) || continue
    stat=${stat##*) }
    read -r _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ line _ <<<"$stat"
    [ "$line" = "$start" ] && echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null)"
  done <<<"$listing"
  local spaces
  spaces=$(awk -v own="$own" '$3 != own && $3 != "" { print $3 }' <<<"$listing" | sort -u)
  [ -n "$spaces" ] || return 0
  # Every process's namespace in one walk of /proc.
  while read -r pid line; do
    pid=${pid#/proc/}
    pid=${pid%/ns}
    if grep -qxF -- "$line" <<<"$spaces" && rig_alive "$pid"; then
      echo "$pid $(cat "/proc/$pid/comm" 2>/dev/null) (in $line)"
    fi
  done < <(find /proc -mindepth 3 -maxdepth 3 -path '/proc/[0-9]*/ns/pid' -printf '%h %l\n' \
             2>/dev/null)
}

# True once nothing of the listing runs.
look_gone() {
  [ -z "$(look_left "$1")" ]
}
