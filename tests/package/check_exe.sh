#!/usr/bin/env bash
# Checks the built marrowquill.exe: a 32-bit GUI program with no time stamp, importing only
# Windows system DLLs, carrying the icon MAINICON and the Polish version resource.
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

# An unsigned little-endian number of $2 bytes at offset $1 of the exe.
read_number() {
  od -An -v -tu"$2" -j "$1" -N "$2" "$exe" | tr -d ' \n'
}

if [ ! -f "$exe" ]; then
  echo "check_exe: $exe does not exist" >&2
  exit 1
fi
hex_bytes "$exe" >"$scratch/exe.hex"

# The headers, read from the bytes themselves: what a tool's wording says of them changes
# between versions (file 5.46 calls the same exe "PE32 executable for MS Windows 4.00 (GUI),
# Intel i386").
[ "$(od -An -c -N 2 "$exe" | tr -d ' ')" = MZ ] || fail "no MZ signature at the start"
pe=$(read_number 60 4)
imports=""
if [ "$(od -An -c -j "$pe" -N 4 "$exe" | tr -d ' ')" != 'PE\0\0' ]; then
  fail "no PE signature at offset $pe"
else
  [ "$(read_number $((pe + 4)) 2)" = 332 ] || fail "machine is $(read_number $((pe + 4)) 2), not i386 (0x14c = 332)"
  # Characteristics: an executable image (0x0002) for a 32-bit machine (0x0100), not a DLL (0x2000).
  characteristics=$(read_number $((pe + 22)) 2)
  [ $((characteristics & 0x0002)) -ne 0 ] || fail "characteristics $(printf 0x%04x "$characteristics") lack the executable image flag 0x0002"
  [ $((characteristics & 0x0100)) -ne 0 ] || fail "characteristics $(printf 0x%04x "$characteristics") lack the 32-bit machine flag 0x0100"
  [ $((characteristics & 0x2000)) -eq 0 ] || fail "characteristics $(printf 0x%04x "$characteristics") mark a DLL (0x2000)"
  optional=$((pe + 24))
  [ "$(read_number "$optional" 2)" = 267 ] || fail "optional header is not PE32 (0x10b = 267)"
  [ "$(read_number $((optional + 68)) 2)" = 2 ] || fail "subsystem is $(read_number $((optional + 68)) 2), not Windows GUI (2)"
  # Time stamps: the file header's and the resource directory's must both be 0.
  [ "$(read_number $((pe + 8)) 4)" = 0 ] || fail "TimeDateStamp is $(read_number $((pe + 8)) 4), not 0"

  # The import table's DLL names: the import directory (data directory 1) gives the table's
  # address in memory; the section headers tell where that address lies in the file.
  sections=$(read_number $((pe + 6)) 2)
  section_table=$((optional + $(read_number $((pe + 20)) 2)))
  file_offset() {
    local rva=$1 i header start size
    for ((i = 0; i < sections; i++)); do
      header=$((section_table + 40 * i))
      start=$(read_number $((header + 12)) 4)
      size=$(read_number $((header + 16)) 4)
      if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + size)) ]; then
        echo $((rva - start + $(read_number $((header + 20)) 4)))
        return 0
      fi
    done
    return 1
  }
  import_rva=$(read_number $((optional + 104)) 4)
  if [ "$import_rva" = 0 ] || ! descriptor=$(file_offset "$import_rva"); then
    fail "no import table in a section (import directory at $import_rva)"
  else
    # One 20-byte descriptor per DLL, its name's address at byte 12; an empty one ends the table.
    while name_rva=$(read_number $((descriptor + 12)) 4) && [ "$name_rva" != 0 ]; do
      if ! name_at=$(file_offset "$name_rva"); then
        fail "an imported DLL's name at $name_rva lies in no section"
        break
      fi
      imports+="$(dd if="$exe" bs=1 skip="$name_at" count=64 2>/dev/null | tr '\0' '\n' | sed -n 1p | tr '[:upper:]' '[:lower:]') "
      descriptor=$((descriptor + 20))
    done
  fi
fi
resource_stamp=$($objdump -s -j .rsrc "$exe" 2>/dev/null | awk '/^Contents of section/ { getline; print $3 }' || true)
[ "$resource_stamp" = 00000000 ] || fail "resource directory time stamp is $resource_stamp, not 0"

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
echo "check_exe: $exe passed ($(stat -c %s "$exe") bytes; imports: ${imports% })"
