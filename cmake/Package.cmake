# The release (cmake --build --preset win32 --target package), in build/<preset>/release:
# marrowquill-<version>-win32.zip holding marrowquill.exe and opis.txt at its root, the exe as
# packaged beside it, and SHA256SUMS for the two. With a certificate (cmake/Signing.cmake) the
# packaged exe is signed; the build's own marrowquill.exe never is.

install(TARGETS marrowquill RUNTIME DESTINATION . COMPONENT marrowquill)
install(FILES ${PROJECT_SOURCE_DIR}/opis.txt DESTINATION . COMPONENT marrowquill)

# The same sources give the same zip: CPack's archives take every file time (modified, accessed,
# created) from SOURCE_DATE_EPOCH, and the zip's DOS times are local times, so CPack runs in UTC.
# CPack reads this file when it runs, so the package target needs no environment of its own;
# a SOURCE_DATE_EPOCH given from outside wins.
set(MQ_PACKAGE_FILE_TIME 1041379200 CACHE STRING
    "Time of the files in the zip, in seconds since 1970 UTC, unless SOURCE_DATE_EPOCH is set")
file(WRITE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake
  "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${MQ_PACKAGE_FILE_TIME})\nendif()\nset(ENV{TZ} UTC)\n")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME marrowquill)
set(CPACK_PACKAGE_VENDOR Tadrewin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME marrowquill-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Only the program's own files: nothing that a third-party subproject might install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};marrowquill;marrowquill;/")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/release)

# CPack's scripts read these when the package is made.
include(${CMAKE_CURRENT_LIST_DIR}/Signing.cmake)
set(CPACK_MQ_SIGNING ${MQ_SIGNING})
set(CPACK_MQ_SIGNING_CERTIFICATE "${MQ_SIGNING_CERTIFICATE}")
set(CPACK_MQ_SIGNING_KEY "${MQ_SIGNING_KEY}")
set(CPACK_MQ_SIGNING_TIMESTAMP_URL "${MQ_SIGNING_TIMESTAMP_URL}")
set(CPACK_MQ_OSSLSIGNCODE "${MQ_OSSLSIGNCODE}")
set(CPACK_MQ_SETSID "${MQ_SETSID}")
# The signature's description: the program's name, as its version resource gives it.
set(CPACK_MQ_PROGRAM_NAME Marrowquill)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/SignPackagedExe.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageChecksums.cmake)
include(CPack)
