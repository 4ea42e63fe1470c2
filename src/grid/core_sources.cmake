list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/cell_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grid_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_alarm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_kit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_periodic.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layout_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/layouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/numeric_edit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_table.cpp
)
