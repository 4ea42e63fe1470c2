# The floors of the program as libraries, and the rule the build enforces between them.
#
# vidi_room_library(NAME ROOMS folder... [USES library...])
#   A static library of the sources that each folder lists in its core_sources.cmake, linked
#   to the libraries of the floors below it (USES).
#
# vidi_room_rule(TARGET MAY_INCLUDE room... [QT])
#   Before TARGET is compiled, the build checks every source and header in the folders of
#   TARGET's sources (not a header whose source file another target builds): each quoted include must name one of the rooms given (the target's own
#   room among them), and only a target marked QT may include Qt (cmake/check_rooms.cmake).

function(vidi_room_library name)
  cmake_parse_arguments(ARG "" "" "ROOMS;USES" ${ARGN})
  set(VIDI_CORE_SOURCES)
  foreach(room IN LISTS ARG_ROOMS)
    include(${PROJECT_SOURCE_DIR}/src/${room}/core_sources.cmake)
  endforeach()
  add_library(${name} STATIC ${VIDI_CORE_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${VIDI_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_USES})
endfunction()

function(vidi_room_rule target)
  cmake_parse_arguments(ARG "QT" "" "MAY_INCLUDE" ${ARGN})
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  set(folders)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    string(FIND "${source}" "${PROJECT_SOURCE_DIR}/src/" at)
    if(NOT at EQUAL 0)
      continue() # generated sources
    endif()
    list(APPEND files ${source})
    cmake_path(GET source PARENT_PATH folder)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  # The headers of those folders, except a header whose source file another target builds.
  foreach(folder IN LISTS folders)
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
      string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
      if(NOT EXISTS ${source} OR source IN_LIST files)
        list(APPEND files ${header})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  set(list_file ${CMAKE_BINARY_DIR}/rooms/${target}.files)
  set(stamp ${CMAKE_BINARY_DIR}/rooms/${target}.checked)
  string(REPLACE ";" "\n" lines "${files}")
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${lines}\n")
  string(JOIN "," rooms ${ARG_MAY_INCLUDE})
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DNAME=${target} -DROOMS=${rooms} -DQT=${ARG_QT}
            -DFILES=${list_file} -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
    DEPENDS ${files} ${list_file} ${PROJECT_SOURCE_DIR}/cmake/check_rooms.cmake
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_rooms DEPENDS ${stamp})
  add_dependencies(${target} ${target}_rooms)
endfunction()
