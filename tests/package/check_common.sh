# shellcheck shell=bash
# The start shared by the package checks, sourced with the check's own arguments: one
# BUILD_DIR, the repository root, the program's version, a scratch folder removed on exit, and
# fail(), which reports a failed check under the script's name and counts it, so that one run
# lists them all.
check_name=$(basename "$0" .sh)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
# The repository root, for the checks that source this file.
# shellcheck disable=SC2034
root=$(cd "$(dirname "$0")/../.." && pwd)
# The program's version, as project() in CMakeLists.txt writes it: the one place it stands.
# shellcheck disable=SC2034
project_version=$(sed -n 's/^project(marrowquill VERSION \([0-9.]*\)[ )].*/\1/p' "$root/CMakeLists.txt")
if [ -z "$project_version" ]; then
  echo "$check_name: no version in project() of $root/CMakeLists.txt" >&2
  exit 2
fi
failures=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "$check_name: $*" >&2
  failures=$((failures + 1))
}

# Ends the check with code 1 if any check on $1 failed.
exit_if_failed() {
  if [ "$failures" -ne 0 ]; then
    echo "$check_name: $failures failure(s) in $1" >&2
    exit 1
  fi
}
