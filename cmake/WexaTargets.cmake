# The two kinds of library the project builds (see docs/building.md).

# A platform layer: one of our stand-ins for the host suite's own libraries.
# Each is a shared library of its own, so that the editor, the host program
# and the tests link the same copy and every process-wide registry exists
# once. Its public headers are under include/<name>/, its sources under src/.
#
#   wexa_add_platform_layer(<name>
#     SOURCES <files>...
#     [PUBLIC_LINKS <targets>...]     what its public headers need
#     [PRIVATE_LINKS <targets>...])   what only its sources need
function(wexa_add_platform_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS")
  if(layer_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "wexa_add_platform_layer(${name}): unknown arguments ${layer_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} SHARED ${layer_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/src)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  endif()
  target_link_libraries(${name} PUBLIC ${layer_PUBLIC_LINKS} PRIVATE ${layer_PRIVATE_LINKS} wexa_build_flags)
endfunction()

# A layer of the editor: a static library, compiled once, that the shared
# library pxd_wexa is made of and that the unit tests link directly. Its
# symbols are hidden; only what carries WEXA_EXPORT (wexa_export.h) leaves
# pxd_wexa. Each subsystem folder adds its sources with target_sources.
function(wexa_add_editor_layer name)
  add_library(${name} STATIC)
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${WEXA_EXPORT_HEADER_DIR})
  # The layers are pxd_wexa's own code: they export what it exports.
  target_compile_definitions(${name} PRIVATE pxd_wexa_EXPORTS)
  target_link_libraries(${name} PRIVATE wexa_build_flags)
endfunction()
