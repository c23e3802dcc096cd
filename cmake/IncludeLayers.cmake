# Checks that the program's includes flow one way, from the top down:
#   top        app/: start-up and the loop
#   subsystem  the window code of tray/, page/ and search/
#   base       base/globals, base/boxes, base/dialog_frame, base/addresses (and the generated
#              site_address.h)
#   logic      format/, page/page_number, search/encode_query, tray/menu_position,
#              base/placement, base/page_history: only the standard library and each other,
#              but for format/text_conversion_win32.cpp, the Windows side of the formatter's
#              text conversions, which includes the platform's headers (the host build has
#              format/text_conversion_portable.cpp in its place)
# A file includes its own layer or a lower one, and its own folder or a lower one (app/, then
# tray/, page/ and search/, then base/, then format/), so a platform-free unit of a subsystem is
# included only from its own folder and above. Among the subsystems only the tray reaches
# sideways, to the dialogs' interface headers: its menu and hotkey open them. A new file needs a
# layer here before it passes.
# Usage: cmake -DSOURCE_DIR=<the project's root> -P cmake/IncludeLayers.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(_logic_units base/placement base/page_history tray/menu_position page/page_number
                 search/encode_query)
set(_base_units base/globals base/boxes base/dialog_frame base/addresses)
# The one logic file that is the Windows side of a platform-free interface: it may include
# platform headers.
set(_logic_platform_files format/text_conversion_win32.cpp)
set(_rank_top 0)
set(_rank_subsystem 1)
set(_rank_base 2)
set(_rank_logic 3)
# The folders' floors, the generated header counting with the base.
set(_floor_app 0)
set(_floor_tray 1)
set(_floor_page 1)
set(_floor_search 1)
set(_floor_base 2)
set(_floor_site_address.h 2)
set(_floor_format 3)

# Sets <out_layer> to the layer of a file named relative to the root, "" when it has none, and
# <out_folder> to its first folder.
function(layer_of file out_layer out_folder)
  string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${file}")
  string(REGEX REPLACE "/.*$" "" folder "${file}")
  set(layer "")
  if(folder STREQUAL "app")
    set(layer top)
  elseif(folder STREQUAL "format" OR unit IN_LIST _logic_units)
    set(layer logic)
  elseif(unit IN_LIST _base_units OR file STREQUAL "site_address.h")
    set(layer base)
  elseif(folder MATCHES "^(tray|page|search)$")
    set(layer subsystem)
  endif()
  set(${out_layer} "${layer}" PARENT_SCOPE)
  set(${out_folder} "${folder}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _files RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
     "${SOURCE_DIR}/base/*.h" "${SOURCE_DIR}/base/*.cpp"
     "${SOURCE_DIR}/tray/*.h" "${SOURCE_DIR}/tray/*.cpp"
     "${SOURCE_DIR}/page/*.h" "${SOURCE_DIR}/page/*.cpp"
     "${SOURCE_DIR}/search/*.h" "${SOURCE_DIR}/search/*.cpp"
     "${SOURCE_DIR}/format/*.h" "${SOURCE_DIR}/format/*.cpp")
list(SORT _files)

set(_faults "")
set(_checked 0)
foreach(file IN LISTS _files)
  layer_of("${file}" layer folder)
  if(layer STREQUAL "")
    list(APPEND _faults "${file}: has no layer; give it one in cmake/IncludeLayers.cmake")
    continue()
  endif()
  math(EXPR _checked "${_checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      layer_of("${target}" target_layer target_folder)
      if(target_layer STREQUAL "" OR
         (NOT EXISTS "${SOURCE_DIR}/${target}" AND NOT target STREQUAL "site_address.h"))
        list(APPEND _faults "${file}: includes \"${target}\", which is no header of the program")
        continue()
      endif()
      set(rank ${_rank_${layer}})
      set(target_rank ${_rank_${target_layer}})
      set(allowed FALSE)
      if(target_rank GREATER rank)
        set(allowed TRUE)
      elseif(target_rank EQUAL rank AND NOT layer STREQUAL "subsystem")
        set(allowed TRUE)
      elseif(layer STREQUAL "subsystem" AND target_layer STREQUAL "subsystem")
        if(folder STREQUAL target_folder)
          set(allowed TRUE)
        elseif(folder STREQUAL "tray" AND target MATCHES "^(page/page_dialog|search/search_dialog)\\.h$")
          set(allowed TRUE)
        endif()
      endif()
      if(NOT allowed)
        list(APPEND _faults "${file} (${layer}): includes \"${target}\" (${target_layer})")
      elseif(_floor_${target_folder} LESS _floor_${folder})
        list(APPEND _faults "${file} (${folder}/): includes \"${target}\" from the higher folder ${target_folder}/")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      # The standard library's headers have no extension; a platform header has one.
      set(target "${CMAKE_MATCH_1}")
      if(layer STREQUAL "logic" AND target MATCHES "\\." AND NOT file IN_LIST _logic_platform_files)
        list(APPEND _faults "${file} (logic): includes <${target}>, which is not the standard library")
      endif()
    else()
      list(APPEND _faults "${file}: an include this check cannot read: ${line}")
    endif()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "Includes against the layers:\n  ${_text}")
endif()
message(STATUS "include layers: ${_checked} files, every include flows down")
