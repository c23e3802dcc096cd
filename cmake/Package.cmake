# The release: build/<preset>/marrowquill-<version>-win32.zip holding marrowquill.exe and opis.txt
# at its root (cmake --build --preset win32 --target package).

# One version number: the resource script's header must agree with project().
file(STRINGS ${PROJECT_SOURCE_DIR}/res/version.h _mq_version_line REGEX "^#define MQ_VERSION_TEXT ")
string(REGEX REPLACE "^#define MQ_VERSION_TEXT \"([^\"]*)\".*" "\\1" _mq_resource_version "${_mq_version_line}")
if(NOT _mq_resource_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "res/version.h says \"${_mq_resource_version}\", project() says \"${PROJECT_VERSION}\"")
endif()

install(TARGETS marrowquill RUNTIME DESTINATION . COMPONENT marrowquill)
install(FILES ${PROJECT_SOURCE_DIR}/opis.txt DESTINATION . COMPONENT marrowquill)

# The same sources give the same zip: the staged files get one fixed time before they are packed
# (2003-01-01 00:00 UTC; the zip's own DOS times are local, so build with the same TZ).
set(MQ_PACKAGE_FILE_TIME 1041379200 CACHE STRING "File time (seconds since 1970, UTC) of the files in the zip")
if(CMAKE_HOST_UNIX)
  install(CODE "
    foreach(_mq_file marrowquill.exe opis.txt)
      execute_process(COMMAND touch -d @${MQ_PACKAGE_FILE_TIME} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${_mq_file}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    " COMPONENT marrowquill)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME marrowquill)
set(CPACK_PACKAGE_VENDOR Tadrewin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME marrowquill-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
# Only the program's own files: nothing that a third-party subproject might install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};marrowquill;marrowquill;/")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
