# What the Windows build adds to the programs (scripts/windows.sh makes it):
# - kabuledger_windows_resources(<target> <file name> <description>): the icon, the
#   manifest (app/windows/Kabuledger.manifest) and the version information;
# - KABULEDGER_WINDOWS_QRC: the resource file of the window, with the toolbar glyphs
#   and the icon as PNG pictures, drawn before the build from the SVG drawings
#   (app/windows/artwork) into KABULEDGER_WINDOWS_ARTWORK, since this Qt has no SVG.
if(NOT KABULEDGER_WINDOWS_ARTWORK OR NOT EXISTS "${KABULEDGER_WINDOWS_ARTWORK}/kabuledger.ico")
    message(FATAL_ERROR "KABULEDGER_WINDOWS_ARTWORK must name the folder that draw_artwork "
                        "filled (scripts/windows.sh does so)")
endif()

function(kabuledger_windows_resources target file description)
    set(KABULEDGER_RC_FILE "${file}")
    set(KABULEDGER_RC_NAME "${target}")
    set(KABULEDGER_RC_DESCRIPTION "${description}")
    set(KABULEDGER_RC_ICON "${KABULEDGER_WINDOWS_ARTWORK}/kabuledger.ico")
    set(KABULEDGER_RC_MANIFEST "${PROJECT_SOURCE_DIR}/app/windows/Kabuledger.manifest")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    configure_file("${PROJECT_SOURCE_DIR}/app/windows/program.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
endfunction()

# The same aliases as app/resources/kabuledger.qrc, with PNG in place of SVG; the file
# keeps its name, which Q_INIT_RESOURCE names.
set(KABULEDGER_WINDOWS_QRC "${CMAKE_BINARY_DIR}/windows-resources/kabuledger.qrc")
file(GLOB _kabuledger_pngs RELATIVE "${KABULEDGER_WINDOWS_ARTWORK}"
     "${KABULEDGER_WINDOWS_ARTWORK}/glyphs/*.png" "${KABULEDGER_WINDOWS_ARTWORK}/icons/*.png")
list(SORT _kabuledger_pngs)
set(_kabuledger_qrc "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n")
string(APPEND _kabuledger_qrc "        <file alias=\"styles/Glossy.qss\">"
       "${PROJECT_SOURCE_DIR}/app/resources/Glossy.qss</file>\n")
foreach(png IN LISTS _kabuledger_pngs)
    string(APPEND _kabuledger_qrc
           "        <file alias=\"${png}\">${KABULEDGER_WINDOWS_ARTWORK}/${png}</file>\n")
endforeach()
string(APPEND _kabuledger_qrc "    </qresource>\n</RCC>\n")
file(CONFIGURE OUTPUT "${KABULEDGER_WINDOWS_QRC}" CONTENT "${_kabuledger_qrc}")
