#!/usr/bin/env bash
# Checks the built marrowquill.exe: a 32-bit GUI program with no time stamp, importing only
# Windows system DLLs, carrying the icon MAINICON and the Polish version resource, whose fixed
# part says a program for 32-bit Windows with no flags, at the project's version.
# Usage: tests/package/check_exe.sh BUILD_DIR
set -euo pipefail

# shellcheck source=SCRIPTDIR/check_common.sh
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

if [ ! -f "$exe" ]; then
  echo "check_exe: $exe does not exist" >&2
  exit 1
fi
hex_bytes "$exe" >"$scratch/exe.hex"

# The headers and the import table as the toolchain's objdump prints them; it reads only a
# PE image for i386, so a file it refuses is named by what it lacks.
imports=""
if ! headers=$(TZ=UTC $objdump -p "$exe" 2>"$scratch/objdump.err"); then
  if [ "$(head -c 2 "$exe" | tr -d '\0')" != MZ ]; then
    fail "no MZ signature at the start"
  else
    # The host's objdump reads the PE images of other machines too.
    format=$(objdump -f "$exe" 2>/dev/null | sed -n 's/.*file format //p' || true)
    if [ -n "$format" ]; then
      fail "the PE image is $format, not pei-i386: its machine is not i386"
    else
      fail "objdump reads no PE image where the MZ header points (no PE signature there?)"
    fi
  fi
  headers=""
fi
# One field of the headers: the first word after its name at the start of a line.
field() {
  awk -v name="$1" '$1 == name { print $2; exit }' <<<"$headers"
}
if [ -n "$headers" ]; then
  format=$(sed -n 's/.*file format //p' <<<"$headers")
  [ "$format" = pei-i386 ] || fail "file format is $format, not pei-i386"
  # Characteristics: an executable image (0x0002) for a 32-bit machine (0x0100), not a DLL (0x2000).
  characteristics=$(field Characteristics)
  if [[ ! $characteristics =~ ^0x[0-9a-f]+$ ]]; then
    fail "objdump shows no Characteristics"
  else
    [ $((characteristics & 0x0002)) -ne 0 ] || fail "characteristics $characteristics lack the executable image flag 0x0002"
    [ $((characteristics & 0x0100)) -ne 0 ] || fail "characteristics $characteristics lack the 32-bit machine flag 0x0100"
    [ $((characteristics & 0x2000)) -eq 0 ] || fail "characteristics $characteristics mark a DLL (0x2000)"
  fi
  [ "$(field Magic)" = 010b ] || fail "optional header magic is $(field Magic), not PE32 (010b)"
  [ "$(field Subsystem)" = 00000002 ] || fail "subsystem is $(field Subsystem), not Windows GUI (00000002)"
  # Time stamps: the file header's (objdump shows it as a date, in UTC here) and every table's of
  # the resource directory must be 0.
  stamp=$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")
  [ "$stamp" = "Thu Jan  1 00:00:00 1970" ] || fail "TimeDateStamp is $stamp, not 0 (Thu Jan  1 00:00:00 1970)"
  resource_stamps=$(grep -o 'Table: Char: [0-9]*, Time: [0-9a-f]*' <<<"$headers" | sed 's/.* //' | sort -u | tr '\n' ' ')
  [ "$resource_stamps" = "00000000 " ] || fail "resource directory time stamps are ${resource_stamps:-missing}, not 0"
  # The loader finds the imports through the data directory's entry 1; objdump would also list
  # an .idata section that it does not point to.
  awk '$1 == "Entry" && $2 == "1" && $3 ~ /^0+$/ { exit 1 }' <<<"$headers" ||
    fail "the data directory has no import table (its entry 1 is 0)"
  imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | tr '\n' ' ')
fi

# Imports: only these system DLLs. The C runtime is the system's msvcrt.dll, everything else
# of the compiler's runtime is linked in statically. OLEAUT32 is not among them: the formatter
# loads it from the system folder on its first variant conversion.
allowed=" kernel32.dll user32.dll gdi32.dll shell32.dll msvcrt.dll "
[ -n "$imports" ] || fail "the import table names no DLLs at all"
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

# The version resource: Polish (language 21 = LANG_POLISH, sublanguage 1), the project's version.
version=$(awk '/^LANGUAGE/ { language = $0 } /^1 VERSIONINFO/ { print language; found = 1 } found { print }' <<<"$resources")
expect_line() {
  grep -Fxq -- "$1" <<<"$version" || fail "version resource lacks the line: $1"
}
expect_line 'LANGUAGE 21, 1'
# Its fixed part, which Explorer's Properties and installers read, in place of the strings: the
# numbers of each field as winver.h defines its names. windres prints each field on a line of its
# own before the first BEGIN, and leaves out a field that is 0.
fixed_field() {
  awk -v name="$1" '$1 == "BEGIN" { exit } $1 == name { $1 = ""; sub(/^ /, ""); print; exit }' \
    <<<"$version"
}
expect_fixed() {
  local name=$1 expected=$2 meaning=$3 shown
  shown=$(fixed_field "$name")
  shown=${shown:-0}
  if [[ $expected == *,* ]]; then
    [ "$shown" = "$expected" ] || fail "the version's $name is $shown, not $expected ($meaning)"
  elif [[ ! $shown =~ ^(0x[0-9a-f]+|[0-9]+)$ ]] || [ $((shown)) -ne $((expected)) ]; then
    fail "the version's $name is $shown, not $expected ($meaning)"
  fi
}
expect_fixed FILEVERSION "${project_version//./, }" "the project's version"
expect_fixed PRODUCTVERSION "${project_version//./, }" "the project's version"
expect_fixed FILETYPE 0x1 "VFT_APP: a program, not a library or a driver"
expect_fixed FILESUBTYPE 0 "VFT2_UNKNOWN: a program has no subtype"
expect_fixed FILEOS 0x40004 "VOS_NT_WINDOWS32: 32-bit Windows"
expect_fixed FILEFLAGSMASK 0x3f "VS_FFI_FILEFLAGSMASK: every flag that a file can carry is told"
expect_fixed FILEFLAGS 0 "none: a release, not a debug, prerelease, patched, private or special build"
expect_line '    BLOCK "041504E2"'
expect_line "      VALUE \"FileVersion\", \"$project_version\""
expect_line "      VALUE \"ProductVersion\", \"$project_version\""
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
echo "check_exe: $exe passed ($(stat -c %s "$exe") bytes; imports: ${imports% })"
