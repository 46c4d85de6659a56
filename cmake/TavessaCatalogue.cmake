# Qt's German texts for its own dialogs and buttons as a resource, for the programs that carry Qt inside them
# and so have no translations folder (Windows, the browser); ui/ToolkitTranslation.cpp reads it from there.
set(TAVESSA_QT_CATALOGUE /usr/share/qt6/translations/qtbase_de.qm CACHE FILEPATH
    "Qt's German catalogue (package qt6-translations-l10n) built into a program that carries Qt inside it")
if(NOT EXISTS ${TAVESSA_QT_CATALOGUE})
    message(FATAL_ERROR "TAVESSA_QT_CATALOGUE=${TAVESSA_QT_CATALOGUE} is missing; install qt6-translations-l10n")
endif()
set(TAVESSA_CATALOGUE_QRC ${CMAKE_CURRENT_BINARY_DIR}/toolkit/toolkit_catalogue.qrc)
configure_file(${TAVESSA_QT_CATALOGUE} ${CMAKE_CURRENT_BINARY_DIR}/toolkit/qtbase_de.qm COPYONLY)
file(CONFIGURE OUTPUT ${TAVESSA_CATALOGUE_QRC} CONTENT [[
<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/translations">
    <file>qtbase_de.qm</file>
  </qresource>
</RCC>
]])
target_sources(tavessa PRIVATE ${TAVESSA_CATALOGUE_QRC})
