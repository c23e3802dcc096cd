#!/usr/bin/env bash
# Checks the release folder: the zip holds exactly marrowquill.exe and opis.txt at its root, its
# exe is the one beside it and, unless the build signs it, the one just built; opis.txt is the
# committed one, in Windows-1250 with CRLF line ends (Notepad reads it); SHA256SUMS names the
# zip and the exe and sha256sum -c accepts them.
# Usage: tests/package/check_package.sh BUILD_DIR
set -euo pipefail

# shellcheck source=SCRIPTDIR/check_common.sh
source "$(dirname "$0")/check_common.sh"
build=$1
release=$build/release
zip_name=marrowquill-$project_version-win32.zip
zip=$release/$zip_name

if [ ! -f "$zip" ]; then
  echo "check_package: $zip does not exist" >&2
  exit 1
fi

entries=$(unzip -Z1 "$zip" | LC_ALL=C sort)
if [ "$entries" != "$(printf 'marrowquill.exe\nopis.txt')" ]; then
  fail "the zip holds [${entries//$'\n'/ }], not exactly marrowquill.exe and opis.txt at its root"
fi
unzip -q "$zip" -d "$scratch/unpacked"
exe=$scratch/unpacked/marrowquill.exe
text=$scratch/unpacked/opis.txt

# A build given a certificate packages the signed exe; its own stays unsigned.
signed=no
if grep -q '^MQ_SIGNING_CERTIFICATE:FILEPATH=.' "$build/CMakeCache.txt"; then
  signed=yes
fi
if [ ! -f "$exe" ]; then
  fail "no marrowquill.exe at the zip's root"
elif ! cmp -s "$exe" "$release/marrowquill.exe"; then
  fail "marrowquill.exe in the zip differs from $release/marrowquill.exe beside it"
elif [ "$signed" = no ] && ! cmp -s "$exe" "$build/marrowquill.exe"; then
  fail "marrowquill.exe in the zip differs from $build/marrowquill.exe"
elif [ "$signed" = yes ] && cmp -s "$exe" "$build/marrowquill.exe"; then
  fail "marrowquill.exe in the zip is the unsigned $build/marrowquill.exe, though the build signs it"
fi

# The sums: one line for each file, in sha256sum's format, and both of them right.
sums=$release/SHA256SUMS
if [ ! -f "$sums" ]; then
  fail "no SHA256SUMS in $release"
else
  named=$(sed 's/^[0-9a-f]\{64\}  //' "$sums" | LC_ALL=C sort)
  if [ "$named" != "$(printf '%s\n' marrowquill.exe "$zip_name" | LC_ALL=C sort)" ]; then
    fail "SHA256SUMS does not hold one sha256sum line each for $zip_name and marrowquill.exe: $(tr '\n' '|' <"$sums")"
  fi
  if ! checked=$(cd "$release" && sha256sum --strict -c SHA256SUMS 2>&1); then
    fail "sha256sum -c SHA256SUMS fails in $release: ${checked//$'\n'/; }"
  fi
fi

if [ ! -f "$text" ]; then
  fail "no opis.txt at the zip's root"
else
  cmp -s "$text" "$root/opis.txt" || fail "opis.txt in the zip differs from the committed opis.txt"
  [ -s "$text" ] || fail "opis.txt is empty"
  # Windows-1250: every byte must be defined in the code page.
  iconv -f CP1250 -t UTF-8 "$text" >/dev/null 2>&1 || fail "opis.txt is not valid Windows-1250"
  if LC_ALL=C grep -q $'[\x81\x83\x88\x90\x98]' "$text"; then
    fail "opis.txt holds a byte that Windows-1250 leaves undefined (0x81 0x83 0x88 0x90 0x98)"
  fi
  # CRLF everywhere: every LF-ended line ends in CR, no CR stands inside a line, and the file
  # ends with CR LF.
  bare_lf=$(LC_ALL=C grep -c -v $'\r$' "$text" || true)
  [ "$bare_lf" = 0 ] || fail "opis.txt has $bare_lf line(s) not ended by CR LF"
  bare_cr=$(LC_ALL=C grep -c $'\r.' "$text" || true)
  [ "$bare_cr" = 0 ] || fail "opis.txt has $bare_cr line(s) with a CR not followed by LF"
  [ "$(tail -c 2 "$text" | od -An -tx1 | tr -d ' \n')" = 0d0a ] || fail "opis.txt does not end with CR LF"
fi

exit_if_failed "$zip"
echo "check_package: $zip passed"
