#!/usr/bin/env bash
# Checks the built marrowquill.exe: a 32-bit GUI program with no time stamp, importing only
# Windows system DLLs, carrying the icon MAINICON and the Polish version resource.
# Usage: tests/package/check_exe.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/check_common.sh"
exe=$1/marrowquill.exe
objdump=i686-w64-mingw32-objdump
windres=i686-w64-mingw32-windres

# The bytes of a file as " 4d 5a 90 ..." so that a byte sequence is found only on byte boundaries.
hex_bytes() {
  od -An -v -tx1 "$@" | tr -s ' \n' '  '
}

# Whether the exe holds the byte sequence given in hex_bytes form. grep reads a file, not a pipe,
# so that its early exit cannot break a pipeline.
exe_holds() {
  grep -Fq -- "$1" "$scratch/exe.hex"
}

# An unsigned little-endian number of $2 bytes at offset $1 of the exe.
read_number() {
  od -An -v -tu"$2" -j "$1" -N "$2" "$exe" | tr -d ' \n'
}

if [ ! -f "$exe" ]; then
  echo "check_exe: $exe does not exist" >&2
  exit 1
fi
hex_bytes "$exe" >"$scratch/exe.hex"

# PE32 for i386 with the GUI subsystem.
description=$(file -b "$exe")
case $description in
  "PE32 executable (GUI) Intel 80386"*) ;;
  *) fail "file says \"$description\", not a PE32 GUI program for Intel 80386" ;;
esac
pe=$(read_number 60 4)
if [ "$(od -An -c -j "$pe" -N 4 "$exe" | tr -d ' ')" != 'PE\0\0' ]; then
  fail "no PE signature at offset $pe"
else
  [ "$(read_number $((pe + 4)) 2)" = 332 ] || fail "machine is not i386 (0x14c)"
  [ "$(read_number $((pe + 24)) 2)" = 267 ] || fail "optional header is not PE32 (0x10b)"
  [ "$(read_number $((pe + 92)) 2)" = 2 ] || fail "subsystem is not Windows GUI (2)"
  # Time stamps: the file header's and the resource directory's must both be 0.
  [ "$(read_number $((pe + 8)) 4)" = 0 ] || fail "TimeDateStamp is $(read_number $((pe + 8)) 4), not 0"
fi
headers=$($objdump -p "$exe" 2>/dev/null || true)
grep -Eq '^Subsystem[[:space:]]+00000002' <<<"$headers" || fail "objdump does not show the Windows GUI subsystem"
resource_stamp=$($objdump -s -j .rsrc "$exe" 2>/dev/null | awk '/^Contents of section/ { getline; print $3 }' || true)
[ "$resource_stamp" = 00000000 ] || fail "resource directory time stamp is $resource_stamp, not 0"

# Imports: only these system DLLs. The C runtime is the system's msvcrt.dll, everything else
# of the compiler's runtime is linked in statically. OLEAUT32 is not among them: the formatter
# loads it from the system folder on its first variant conversion.
allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll msvcrt.dll "
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z')
[ -n "$imports" ] || fail "objdump shows no imported DLLs at all"
for dll in $imports; do
  case $allowed in
    *" $dll "*) ;;
    *) fail "imports $dll, which is not on the list of system DLLs" ;;
  esac
done

# Resources, as the resource compiler reads them back.
resources=$($windres -c 1250 -i "$exe" -O rc 2>/dev/null || true)
[ -n "$resources" ] || fail "the resource compiler finds no resources in the exe"

# MAINICON: one image of 16 x 16 pixels, 16 colours, 1 plane, 4 bits per pixel...
group=$(grep -A4 '^"MAINICON" 14 ' <<<"$resources" || true)
grep -q 'Has 1 elements' <<<"$group" || fail "icon group MAINICON missing or not one image"
grep -Fq '"\020\020\020\000", 1, 4,' <<<"$group" || fail "MAINICON is not 16x16 in 16 colours at 4 bits per pixel"
# ...and that image is the committed marrowquill.ico's (after its 6-byte ICONDIR and 16-byte entry).
if ! exe_holds "$(hex_bytes -j 22 "$root/res/marrowquill.ico")"; then
  fail "the icon image in the exe differs from res/marrowquill.ico"
fi

# The version resource: Polish (language 21 = LANG_POLISH, sublanguage 1), 1.1.2003.0.
version=$(awk '/^LANGUAGE/ { language = $0 } /^1 VERSIONINFO/ { print language; found = 1 } found { print }' <<<"$resources")
expect_line() {
  grep -Fxq -- "$1" <<<"$version" || fail "version resource lacks the line: $1"
}
expect_line 'LANGUAGE 21, 1'
expect_line ' FILEVERSION 1, 1, 2003, 0'
expect_line ' PRODUCTVERSION 1, 1, 2003, 0'
expect_line '    BLOCK "041504E2"'
expect_line '      VALUE "FileVersion", "1.1.2003.0"'
expect_line '      VALUE "ProductVersion", "1.1.2003.0"'
expect_line '      VALUE "ProductName", "Marrowquill"'
expect_line '      VALUE "InternalName", "marrowquill"'
expect_line '      VALUE "OriginalFilename", "marrowquill.exe"'
expect_line '    VALUE "Translation", 0x415, 1250'
for name in CompanyName FileDescription LegalCopyright; do
  grep -Eq "VALUE \"$name\", L?\"[^\"]+\"" <<<"$version" || fail "version resource has no $name"
done
# A Polish letter went through code page 1250: 0xB3 is U+0142 (l with stroke), not U+00B3.
expect_line '      VALUE "Comments", L"Ten dziwny program stworzy\x0142 Tadrewin dla serwisu Varnagora"'
# The same string as UTF-16LE bytes in the file itself.
comment=$(printf 'Ten dziwny program stworzy\xb3 Tadrewin dla serwisu Varnagora' | iconv -f CP1250 -t UTF-16LE | hex_bytes)
case $comment in
  *" 42 01 "*) ;;
  *) fail "iconv did not turn 0xB3 into U+0142" ;;
esac
exe_holds "$comment" || fail "the exe lacks the Comments text as UTF-16LE converted from Windows-1250"

exit_if_failed "$exe"
echo "check_exe: $exe passed ($(stat -c %s "$exe") bytes; imports: $(echo $imports))"
