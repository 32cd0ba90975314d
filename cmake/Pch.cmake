# Precompiled headers: the Qt and standard headers that most files include,
# and GoogleTest for the test programs. Each family is compiled once, by its
# first target, and reused by the others whose compile flags match.
option(QUINTAREL_PCH "Build with precompiled headers" ON)

set(QUINTAREL_PCH_CORE
  <QByteArray> <QCoreApplication> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QMap>
  <QObject> <QPointer> <QString> <QStringList> <QVariant> <QUrl>
  <algorithm> <functional> <memory> <optional> <vector>)
set(QUINTAREL_PCH_WIDGETS
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QFormLayout> <QGroupBox> <QHBoxLayout> <QHeaderView>
  <QLabel> <QLineEdit> <QPlainTextEdit> <QPushButton> <QSpinBox> <QTabWidget> <QTableView> <QToolButton>
  <QVBoxLayout> <QWidget>)
set(QUINTAREL_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# quintarel_pch(<target> CORE|WIDGETS|TEST_CORE|TEST_GUI): the target compiles
# the family's header the first time and reuses it afterwards.
function(quintarel_pch target family)
  if(NOT QUINTAREL_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY QUINTAREL_PCH_OWNER_${family})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  if(family STREQUAL "CORE")
    set(headers ${QUINTAREL_PCH_CORE})
  elseif(family STREQUAL "WIDGETS")
    set(headers ${QUINTAREL_PCH_CORE} ${QUINTAREL_PCH_WIDGETS})
  elseif(family STREQUAL "TEST_CORE")
    set(headers ${QUINTAREL_PCH_CORE} ${QUINTAREL_PCH_TEST})
  else()
    set(headers ${QUINTAREL_PCH_CORE} ${QUINTAREL_PCH_WIDGETS} ${QUINTAREL_PCH_TEST})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY QUINTAREL_PCH_OWNER_${family} ${target})
endfunction()
