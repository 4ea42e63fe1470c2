list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/download_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_health.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_patterns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_watch.cpp
)
