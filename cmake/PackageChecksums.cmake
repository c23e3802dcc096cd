# Run by CPack once the zip is made: puts the exe as packaged (signed, when the build signs it)
# beside the zip in the release folder, and SHA256SUMS for both, in sha256sum's format, so
# that `sha256sum -c SHA256SUMS` checks them there.
# CPack reads this file with no policies set; the project's own apply.
cmake_policy(VERSION 3.25)
file(MAKE_DIRECTORY "${CPACK_OUTPUT_FILE_PREFIX}")
file(COPY_FILE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/marrowquill.exe"
     "${CPACK_OUTPUT_FILE_PREFIX}/marrowquill.exe")
set(_sums "")
foreach(_file IN LISTS CPACK_PACKAGE_FILES ITEMS "${CPACK_OUTPUT_FILE_PREFIX}/marrowquill.exe")
  file(SHA256 "${_file}" _hash)
  get_filename_component(_name "${_file}" NAME)
  string(APPEND _sums "${_hash}  ${_name}\n")
endforeach()
file(WRITE "${CPACK_OUTPUT_FILE_PREFIX}/SHA256SUMS" "${_sums}")
