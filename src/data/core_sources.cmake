list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/buffer_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/civil_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/general_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ole_date_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/periodic_datalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rf_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensor_data.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensor_dates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sentrova.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_datalog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreadsheet_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/string_table.cpp
)
