list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/alarm_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rf_grid.cpp
)
