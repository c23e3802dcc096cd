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
target_link_options(marrowquill PRIVATE -s -Wl,--gc-sections -Wl,--no-insert-timestamp)
target_compile_options(marrowquill PRIVATE ${MQ_NO_EXCEPTIONS} -ffunction-sections -fdata-sections)
target_compile_options(mq_core PRIVATE -ffunction-sections -fdata-sections)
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
function(mq_windows_1250_texts target)
  if(NOT MQ_WINDOWS_1250_TEXTS)
    return()
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /source-charset:utf-8 /execution-charset:.1250)
  else()
    target_compile_options(${target} PRIVATE -fexec-charset=CP1250)
  endif()
endfunction()
mq_windows_1250_texts(marrowquill)

set_source_files_properties(res/marrowquill.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/marrowquill.ico;${PROJECT_SOURCE_DIR}/res/version.h")
