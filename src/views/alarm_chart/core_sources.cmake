list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/alarm_grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_axis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_reduce.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chart_series.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rf_grid.cpp
)
