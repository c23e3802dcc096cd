# marrowquill.exe: a GUI-subsystem program that imports only Windows system DLLs.
enable_language(RC)

add_executable(marrowquill WIN32
  app/main.cpp
  base/globals.cpp
  base/boxes.cpp
  base/dialog_frame.cpp
  tray/main_window.cpp
  tray/tray_icon.cpp
  page/page_dialog.cpp
  search/search_dialog.cpp
  res/marrowquill.rc
)
target_link_libraries(marrowquill PRIVATE mq_core shell32 gdi32 user32 kernel32)
target_compile_definitions(marrowquill PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
# Stripped, without the functions and data nothing calls or reads, and with no time stamp in
# its header, so that two builds of one commit are the same bytes.
target_link_options(marrowquill PRIVATE -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
# The program throws nothing and calls no unwinder, and the platform-free library calls no code
# of its callers, so no exception ever passes through their frames: neither carries unwind
# tables, while the tests linked with the library keep their own. The runtime's start-up
# objects bring tables of their own, which stay: the default link script keeps every
# .eh_frame, and crtbegin.o hands the section to libgcc's DLL when one is loaded in the process.
set(_mq_no_unwind_tables -fno-asynchronous-unwind-tables -fno-unwind-tables)
target_compile_options(marrowquill PRIVATE -fno-exceptions ${_mq_no_unwind_tables}
                       -ffunction-sections -fdata-sections)
target_compile_options(mq_core PRIVATE ${_mq_no_unwind_tables} -ffunction-sections -fdata-sections)
# A coverage build writes its counts before ExitProcess ends it (base/globals.cpp), and when the
# end-to-end driver asks before it ends the program from outside (tests/coverage).
if(MQ_COVERAGE)
  target_compile_options(marrowquill PRIVATE --coverage -O0)
  target_compile_definitions(marrowquill PRIVATE MQ_COVERAGE)
  target_sources(marrowquill PRIVATE tests/coverage/counts_on_request.cpp)
endif()

# The program's texts are written readable in UTF-8 and stored as the Windows-1250 bytes its ANSI
# calls show, so a character that code page lacks stops the build. Clang takes no execution
# character set but UTF-8: the static analysis configures with MQ_WINDOWS_1250_TEXTS off and
# reads the same sources as UTF-8.
option(MQ_WINDOWS_1250_TEXTS "Store the program's string literals as Windows-1250 bytes" ON)
if(MQ_WINDOWS_1250_TEXTS)
  target_compile_options(marrowquill PRIVATE -fexec-charset=CP1250)
endif()

# The version resource's numbers and texts, from the one version in project().
configure_file(${PROJECT_SOURCE_DIR}/res/version.h.in ${PROJECT_BINARY_DIR}/generated/version.h @ONLY)
set_source_files_properties(res/marrowquill.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/marrowquill.ico;${PROJECT_BINARY_DIR}/generated/version.h")
