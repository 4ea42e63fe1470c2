list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/datalog_header.cpp
  ${CMAKE_CURRENT_LIST_DIR}/periodic_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_page.cpp
)
