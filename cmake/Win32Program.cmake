# marrowquill.exe: a GUI-subsystem program that imports only Windows system DLLs.
enable_language(RC)

add_executable(marrowquill WIN32
  app/main.cpp
  app/globals.cpp
  app/boxes.cpp
  app/dialog_frame.cpp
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
set_source_files_properties(res/marrowquill.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/res/marrowquill.ico;${PROJECT_SOURCE_DIR}/res/version.h")
