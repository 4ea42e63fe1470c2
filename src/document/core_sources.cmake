list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file_posix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/partial_data.cpp
)
