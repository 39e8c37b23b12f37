# cmake --install lays out both programs, a menu entry, the icon, the manual pages and
# the documents that the Debian package needs under the prefix.
# The entry names the installed executable and the icon as the prefix asks (by name
# under /usr, by full path elsewhere), which is known only at install time (cmake
# --install --prefix may differ from the configured prefix), so it is written then, by
# InstallDesktopEntry.cmake.
include(GNUInstallDirs)

install(TARGETS Kabuledger kabuledger-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/app/resources/kabuledger.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(CODE "
    set(KABULEDGER_DESKTOP_TEMPLATE \"${PROJECT_SOURCE_DIR}/app/resources/kabuledger.desktop.in\")
    set(KABULEDGER_DESKTOP_STAGING \"${PROJECT_BINARY_DIR}/kabuledger.desktop\")
    set(KABULEDGER_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(KABULEDGER_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallDesktopEntry.cmake)

# The manual pages and the package's documents, compressed as Debian keeps them: gzip
# -9n, without a name or time stamp inside, so that the same text gives the same bytes.
find_program(KABULEDGER_GZIP gzip REQUIRED)
function(kabuledger_gzip source gzipped)
    add_custom_command(OUTPUT ${gzipped}
                       COMMAND ${KABULEDGER_GZIP} -9nc ${source} > ${gzipped}
                       DEPENDS ${source})
endfunction()
set(kabuledger_docs ${PROJECT_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${kabuledger_docs})
foreach(page app/Kabuledger.1 cli/kabuledger-cli.1)
    get_filename_component(name ${page} NAME)
    configure_file(${PROJECT_SOURCE_DIR}/${page}.in ${kabuledger_docs}/${name} @ONLY)
    kabuledger_gzip(${kabuledger_docs}/${name} ${kabuledger_docs}/${name}.gz)
    install(FILES ${kabuledger_docs}/${name}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# The changelog's first entry must be of this version: a new version needs its entry.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^kabuledger \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog begins with \"${changelog_top}\": "
                        "add an entry for version ${PROJECT_VERSION} on top")
endif()
kabuledger_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${kabuledger_docs}/changelog.gz)
add_custom_target(kabuledger_docs ALL DEPENDS
    ${kabuledger_docs}/Kabuledger.1.gz ${kabuledger_docs}/kabuledger-cli.1.gz
    ${kabuledger_docs}/changelog.gz)
install(FILES ${kabuledger_docs}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kabuledger)
