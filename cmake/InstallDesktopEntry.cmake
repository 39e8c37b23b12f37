# Runs at install time: writes kabuledger.desktop for the prefix being installed to.
# Expects KABULEDGER_DESKTOP_TEMPLATE, KABULEDGER_DESKTOP_STAGING, KABULEDGER_BINDIR and
# KABULEDGER_DATADIR (set by KabuledgerInstall.cmake).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)

# A string value of a desktop entry escapes every backslash.
function(desktop_string out text)
    string(REPLACE "\\" "\\\\" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The program of an Exec line in double quotes, so that any path works: inside them ",
# `, $ and \ take a backslash, and % is doubled (it would start a field code).
function(desktop_exec out path)
    string(REPLACE "\\" "\\\\" path "${path}")
    string(REPLACE "\"" "\\\"" path "${path}")
    string(REPLACE "`" "\\`" path "${path}")
    string(REPLACE "$" "\\$" path "${path}")
    string(REPLACE "%" "%%" path "${path}")
    desktop_string(path "\"${path}\"")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

desktop_exec(KABULEDGER_EXEC "${prefix}/${KABULEDGER_BINDIR}/Kabuledger")
# The icon by its full path: a prefix under the home folder is no icon theme folder.
desktop_string(KABULEDGER_ICON
               "${prefix}/${KABULEDGER_DATADIR}/icons/hicolor/scalable/apps/kabuledger.svg")
configure_file("${KABULEDGER_DESKTOP_TEMPLATE}" "${KABULEDGER_DESKTOP_STAGING}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${KABULEDGER_DATADIR}/applications" TYPE FILE
     FILES "${KABULEDGER_DESKTOP_STAGING}")
