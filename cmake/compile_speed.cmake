# What keeps a build from a clean clone short.
#
# Debug information: line tables only (-g1) in the default build. A backtrace still names
# every function, file and line; full debug information takes a third of the compile time
# of a typical file and is what a Debug build is for. A value given on the command line or
# changed in the cache is kept.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND CMAKE_CXX_FLAGS_RELWITHDEBINFO STREQUAL "-O2 -g -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG" CACHE STRING
      "Flags used by the CXX compiler during RELWITHDEBINFO builds." FORCE)
endif()

# Precompiled headers: the standard library's and Qt's headers are read once per library
# instead of once per file (for a Qt file they are half of its compile time).
set(VIDI_PCH_STD <algorithm> <array> <chrono> <cstdint> <cstdio> <ctime> <functional> <map>
                 <memory> <optional> <string> <string_view> <vector>)
set(VIDI_PCH_QT_CORE <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
                     <QtCore/QFileInfo> <QtCore/QObject> <QtCore/QPointer> <QtCore/QSaveFile>
                     <QtCore/QSettings> <QtCore/QStandardPaths> <QtCore/QString>
                     <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl> <QtCore/QVariant>)
set(VIDI_PCH_QT_WIDGETS <QtGui/QColor> <QtGui/QFont> <QtGui/QImage> <QtGui/QPainter>
                        <QtGui/QPixmap> <QtPrintSupport/QPrinter> <QtGui/QAction>
                        <QtWidgets/QApplication> <QtWidgets/QCheckBox> <QtWidgets/QComboBox>
                        <QtWidgets/QDialog> <QtWidgets/QDialogButtonBox> <QtWidgets/QFileDialog>
                        <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QLineEdit>
                        <QtWidgets/QMenu> <QtWidgets/QMessageBox> <QtWidgets/QPushButton>
                        <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)

# vidi_precompile(TARGET [QT_CORE] [QT_WIDGETS] [TEST] [HEADERS header...])
#   Gives TARGET a precompiled header of the standard library, and of Qt Core, of Qt's
#   widgets, of GoogleTest (TEST) and of any other headers named.
function(vidi_precompile target)
  cmake_parse_arguments(ARG "QT_CORE;QT_WIDGETS;TEST" "" "HEADERS" ${ARGN})
  if(NOT VIDI_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers ${VIDI_PCH_STD})
  if(ARG_QT_CORE OR ARG_QT_WIDGETS)
    list(APPEND headers ${VIDI_PCH_QT_CORE})
  endif()
  if(ARG_QT_WIDGETS)
    list(APPEND headers ${VIDI_PCH_QT_WIDGETS})
  endif()
  if(ARG_TEST)
    list(APPEND headers <gtest/gtest.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers} ${ARG_HEADERS})
endfunction()

# vidi_test_target(TARGET [QT_CORE] [QT_WIDGETS] [HEADERS header...])
#   A test program's own files are compiled without optimisation: they are glue around the
#   code under test, which keeps its optimised build in the libraries. They get the
#   precompiled header of GoogleTest and of what else is named.
function(vidi_test_target target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0)
  endif()
  vidi_precompile(${target} TEST ${ARGN})
endfunction()
