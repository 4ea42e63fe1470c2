list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/command_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status.cpp
)
