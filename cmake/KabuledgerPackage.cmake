# The Debian package "kabuledger" (bash scripts/package.sh): whatever cmake --install
# lays out under /usr, packed by CPack's DEB generator.
#
# The install runs with DESTDIR into CPack's staging folder and /usr as the prefix, so
# that what is written at install time (the menu entry) names the installed paths, not
# the staging folder's. The dependencies are those that dpkg-shlibdeps finds for the two
# executables, and what they load without linking it: the SVG icon engine (the toolbar's
# glyphs), Qt's Japanese translations and a Japanese font.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kabuledger)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # kabuledger_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kabuledger Developers <dev@kabuledger.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dividend ledger for Japanese stock holdings")
# The extended description, which CPack puts below the summary: it starts each line with
# a blank and turns an empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Kabuledger keeps a table of the Japanese stocks a private investor holds
(security code, name, shares, acquisition price and forecast dividend per
share), fills it from the holdings export of the broker SBI and calculates
each holding's expected dividend, its yield and its share of the total.

The package holds the window, Kabuledger, whose texts are all Japanese, and
kabuledger-cli, which runs the same operations from a shell. Both keep the
table in ~/.local/share/kabuledger/ and the settings in ~/.config/kabuledger/.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
