# Checks that the lower layers of the editor include nothing of the layers
# above them (docs/building.md):
#   base/ includes nothing of the editor's other folders;
#   the advanced-trigger model (advanced_trigger/ less the canvas files)
#     includes nothing of core/, of the canvas, or of the window folders;
#   core/ includes nothing of the canvas or of the window folders.
# Run as: cmake -DROOT=<source tree> [-DCANVAS=<file>|<file>...] -P check_include_layers.cmake
# CANVAS names the files of advanced_trigger/ that belong to the widgets
# (relative to ROOT); their headers of the same name count too.
cmake_minimum_required(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "include_layers: ROOT is not set")
endif()
set(window_folders frame view panes state_flow dialogs)

# The canvas files, as include names without their ending.
set(canvas)
if(CANVAS)
  string(REPLACE "|" ";" canvas_files "${CANVAS}")
  foreach(file IN LISTS canvas_files)
    string(REGEX REPLACE "\\.[^./]*$" "" stem "${file}")
    list(APPEND canvas "${stem}")
  endforeach()
endif()

set(failures)
# Checks one file of a lower layer; forbidden_folders are folder names whose
# headers it must not include.
function(check_file path relative forbidden_folders)
  set(number 0)
  file(STRINGS "${path}" all_lines)
  foreach(line IN LISTS all_lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_1}")
    set(layer "")
    foreach(folder IN LISTS forbidden_folders)
      if(header MATCHES "^${folder}/")
        set(layer "${folder}/")
      endif()
    endforeach()
    string(REGEX REPLACE "\\.[^./]*$" "" header_stem "${header}")
    if(header_stem IN_LIST canvas)
      set(layer "the advanced-trigger canvas")
    endif()
    if(layer)
      set(failures "${failures}include_layers: ${relative}:${number}: includes ${header} from ${layer}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(GLOB base_files RELATIVE "${ROOT}" "${ROOT}/base/*.h" "${ROOT}/base/*.cpp")
file(GLOB core_files RELATIVE "${ROOT}" "${ROOT}/core/*.h" "${ROOT}/core/*.cpp")
file(GLOB advanced_files RELATIVE "${ROOT}" "${ROOT}/advanced_trigger/*.h" "${ROOT}/advanced_trigger/*.cpp")
set(checked 0)
foreach(relative IN LISTS base_files)
  check_file("${ROOT}/${relative}" "${relative}" "core;advanced_trigger;${window_folders}")
  math(EXPR checked "${checked} + 1")
endforeach()
foreach(relative IN LISTS core_files)
  check_file("${ROOT}/${relative}" "${relative}" "${window_folders}")
  math(EXPR checked "${checked} + 1")
endforeach()
foreach(relative IN LISTS advanced_files)
  string(REGEX REPLACE "\\.[^./]*$" "" stem "${relative}")
  if(stem IN_LIST canvas)
    continue()
  endif()
  check_file("${ROOT}/${relative}" "${relative}" "core;${window_folders}")
  math(EXPR checked "${checked} + 1")
endforeach()

if(failures)
  message(NOTICE "${failures}")
  message(FATAL_ERROR "include_layers: a lower layer includes a header of a layer above it")
endif()
message(STATUS "include_layers: ${checked} files of base/, core/ and the advanced-trigger model include nothing above them")
