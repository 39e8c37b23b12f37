# cmake --install lays out both programs, a menu entry and the icon under the prefix.
# The entry names the installed executable by its full path, which is known only at
# install time (cmake --install --prefix may differ from the configured prefix), so it
# is written then, by InstallDesktopEntry.cmake.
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
