# Precompiled headers, one set per kind of target, made once and reused by every target of
# that kind (a precompiled header serves only translation units compiled with its options, so
# the kinds follow the option sets of the tree: the Qt libraries and programs, and the tests).
#
# qx_use_pch(<target> <kind>): the target's sources start from the headers of <kind>, "qt" or
# "test". The set of a kind is made by the first target that asks for it, in that target's
# folder, so it takes the compile options that folder gives every target of its kind.

set(qx_pch_headers_qt
  <string> <vector> <memory> <functional> <optional> <algorithm> <filesystem>
  <QtCore/QString> <QtCore/QObject> <QtCore/QCoreApplication> <QtGui/QPainter>
  <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QPushButton>
  <QtWidgets/QComboBox> <QtWidgets/QCheckBox> <QtWidgets/QLineEdit> <QtWidgets/QBoxLayout>
  <QtWidgets/QGridLayout>)
set(qx_pch_headers_test ${qx_pch_headers_qt} <gtest/gtest.h> <gmock/gmock.h>)

function(qx_use_pch target kind)
  if(NOT QX_PCH)
    return()
  endif()
  set(pch qx_pch_${kind})
  if(NOT TARGET ${pch})
    set(source ${CMAKE_BINARY_DIR}/${pch}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// The translation unit that makes the precompiled headers of its kind.\n")
    endif()
    add_library(${pch} OBJECT ${source})
    target_link_libraries(${pch} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
    if(kind STREQUAL "test")
      target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
    endif()
    target_precompile_headers(${pch} PRIVATE ${qx_pch_headers_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
