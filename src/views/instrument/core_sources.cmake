list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/hex_edit_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_form.cpp
  ${CMAKE_CURRENT_LIST_DIR}/options_write.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_page.cpp
)
