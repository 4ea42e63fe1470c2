# The exposure room's adapter from the instrument record (it reads the record, so it is
# built with the core); the arithmetic is the vidi_exposure library (CMakeLists.txt).
list(APPEND VIDI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exposure_record.cpp
)
