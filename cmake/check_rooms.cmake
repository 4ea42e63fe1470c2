# Run by the build (cmake -P) before a library is compiled: every file of the library may
# include headers only from the rooms its floor stands on, and only a library at the screen's
# edge may include Qt. A wrong include stops the build here, with the file and the line.
#
#   -DNAME=<library> -DROOMS=<room,room,...> -DQT=<ON|OFF> -DFILES=<list file> -DSTAMP=<file>
#
# A room is the first folder of a quoted include ("data/sentrova.h" -> data); the Qt parts of
# grid and report are rooms of their own ("grid/qt/grid_view.h" -> grid/qt).
cmake_minimum_required(VERSION 3.22)
string(REPLACE "," ";" allowed "${ROOMS}")
file(STRINGS "${FILES}" files)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(line MATCHES "#[ \t]*include[ \t]*\"(grid/qt|report/qt|[A-Za-z0-9_]+)/")
      set(room "${CMAKE_MATCH_1}")
      if(NOT room IN_LIST allowed)
        string(APPEND faults "\n  ${file}: ${line}\n    (room '${room}'; ${NAME} may include: ${ROOMS})")
      endif()
    elseif(NOT QT AND line MATCHES "#[ \t]*include[ \t]*<Q")
      string(APPEND faults "\n  ${file}: ${line}\n    (${NAME} is below the screen's edge: no Qt)")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${NAME} includes what its floor may not:${faults}\nSee docs/architecture.md (Rooms).")
endif()
file(TOUCH "${STAMP}")
