# Checks that every file of the editor includes only headers of its own
# folder and of the floors below it (docs/building.md). The floors, bottom to
# top:
#   0 base/
#   1 the advanced-trigger model: advanced_trigger/ less canvas/
#   2 core/
#   3 widgets/
#   4 dialogs/
#   5 view/, panes/, state_flow/ and advanced_trigger/canvas/, side by side:
#     none of them includes another
#   6 frame/, and the files of other folders that the top floor's target
#     compiles (TOP)
# A folder's subfolders belong to it (view/table/ is view/).
# Run as: cmake -DROOT=<source tree> [-DTOP=<file>|<file>...] -P check_include_layers.cmake
# TOP names files (relative to ROOT) that stand on the top floor outside
# frame/; their headers of the same name count too.
cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "include_layers: ROOT is not set")
endif()

# Folder and floor, longest folder first so that advanced_trigger/canvas/
# is found before advanced_trigger/.
set(folders advanced_trigger/canvas advanced_trigger base core widgets dialogs view panes state_flow frame)
set(floor_of_advanced_trigger/canvas 5)
set(floor_of_advanced_trigger 1)
set(floor_of_base 0)
set(floor_of_core 2)
set(floor_of_widgets 3)
set(floor_of_dialogs 4)
set(floor_of_view 5)
set(floor_of_panes 5)
set(floor_of_state_flow 5)
set(floor_of_frame 6)

# The top-floor files outside frame/, as names without their ending.
set(top)
if(TOP)
  string(REPLACE "|" ";" top_files "${TOP}")
  foreach(file IN LISTS top_files)
    string(REGEX REPLACE "\\.[^./]*$" "" stem "${file}")
    list(APPEND top "${stem}")
  endforeach()
endif()

# The folder a path of the tree belongs to and its floor; folder is empty
# for a path outside the editor's folders. A top-floor file counts as frame/.
function(place_of path folder_var floor_var)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${path}")
  if(stem IN_LIST top)
    set(${folder_var} "frame" PARENT_SCOPE)
    set(${floor_var} 6 PARENT_SCOPE)
    return()
  endif()
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} start)
    if(start STREQUAL "${folder}/")
      set(${folder_var} "${folder}" PARENT_SCOPE)
      set(${floor_var} "${floor_of_${folder}}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${folder_var} "" PARENT_SCOPE)
  set(${floor_var} -1 PARENT_SCOPE)
endfunction()

# How a header's place is named in a report.
function(name_of header folder out_var)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${header}")
  if(stem IN_LIST top)
    set(${out_var} "the top floor" PARENT_SCOPE)
  else()
    set(${out_var} "${folder}/" PARENT_SCOPE)
  endif()
endfunction()

set(failures)
function(check_file relative)
  place_of("${relative}" own_folder own_floor)
  set(number 0)
  file(STRINGS "${ROOT}/${relative}" all_lines)
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    place_of("${header}" folder floor)
    if(NOT folder OR folder STREQUAL own_folder)
      continue()
    endif()
    name_of("${header}" "${folder}" place)
    if(floor GREATER own_floor)
      set(failures "${failures}include_layers: ${relative}:${number}: includes ${header} from ${place}, a floor above it\n")
    elseif(floor EQUAL own_floor)
      set(failures "${failures}include_layers: ${relative}:${number}: includes ${header} from ${place}, a folder beside it on its floor\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(patterns)
foreach(folder IN LISTS folders)
  list(APPEND patterns "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
endforeach()
file(GLOB_RECURSE files RELATIVE "${ROOT}" ${patterns})
list(REMOVE_DUPLICATES files)
list(LENGTH files checked)
foreach(relative IN LISTS files)
  check_file("${relative}")
endforeach()

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "include_layers: a file includes a header of a floor above it or of a folder beside it")
endif()
message(STATUS "include_layers: ${checked} files of the editor include only their own folder and the floors below it")
