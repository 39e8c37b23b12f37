# Runs at install time: writes kabuledger.desktop for the prefix being installed to (under
# DESTDIR, when it is set, as for the package).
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

# Under /usr and /usr/local the desktop finds both by name: the programs' folder is on
# every user's PATH and the icon is in the hicolor theme that it searches (a theme icon
# also comes in the sizes that a theme adds later). Any other prefix, such as one under
# the home folder, is neither, so the entry names both by their full paths there.
if((prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local") AND KABULEDGER_BINDIR STREQUAL "bin"
   AND KABULEDGER_DATADIR STREQUAL "share")
    set(KABULEDGER_EXEC Kabuledger)
    set(KABULEDGER_ICON kabuledger)
else()
    desktop_exec(KABULEDGER_EXEC "${prefix}/${KABULEDGER_BINDIR}/Kabuledger")
    desktop_string(KABULEDGER_ICON
                   "${prefix}/${KABULEDGER_DATADIR}/icons/hicolor/scalable/apps/kabuledger.svg")
endif()
configure_file("${KABULEDGER_DESKTOP_TEMPLATE}" "${KABULEDGER_DESKTOP_STAGING}" @ONLY)
file(INSTALL DESTINATION "${prefix}/${KABULEDGER_DATADIR}/applications" TYPE FILE
     FILES "${KABULEDGER_DESKTOP_STAGING}")
