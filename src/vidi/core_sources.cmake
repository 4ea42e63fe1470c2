list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/adetect_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alarm_read_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/alarm_set_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_catalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/datalog_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inst_op_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/known_instruments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/link_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/option_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/port_manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rf_read_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rf_set_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thread_dlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trace_port.cpp
)
if(UNIX)
  list(APPEND VIDI_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/posix_serial_port.cpp)
endif()
