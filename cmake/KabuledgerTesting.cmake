# One place that registers every test executable with CTest.
if(WIN32)
    # GoogleTest from its source, and every test run under Wine.
    include(${CMAKE_CURRENT_LIST_DIR}/KabuledgerWindowsTesting.cmake)
else()
    find_package(GTest REQUIRED)
endif()
find_package(Qt6 REQUIRED COMPONENTS Test)

# The tests reuse precompiled headers (KabuledgerPrecompiledHeaders.cmake): those of the
# GUI for the Qt tests, and these, with GoogleTest's, for the others.
kabuledger_pch_holder(kabuledger_gtest_pch "Qt6::Core;GTest::gtest" ${KABULEDGER_PCH_CORE}
                      <gtest/gtest.h>)

# kabuledger_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
function(kabuledger_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
    target_precompile_headers(${name} REUSE_FROM kabuledger_gtest_pch)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# kabuledger_add_qtest(<name> SOURCES <files...> LIBS <targets...> [SCREENS <file.json>])
# GUI tests run on the offscreen platform, so they need no display. Its screens are
# those of the file: by default one of 1280 x 1024, as under Xvfb below (the platform's
# own, 800 x 600, is narrower than the window, which keeps itself within its screen).
set(KABULEDGER_OFFSCREEN_SCREEN "${CMAKE_CURRENT_LIST_DIR}/offscreen_screen.json")
function(kabuledger_add_qtest name)
    cmake_parse_arguments(ARG "" "SCREENS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SCREENS)
        set(ARG_SCREENS "${KABULEDGER_OFFSCREEN_SCREEN}")
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM kabuledger_widgets_pch)
    if(WIN32)
        kabuledger_add_windows_qtest(${name})
    else()
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT
                             "QT_QPA_PLATFORM=offscreen:configfile=${ARG_SCREENS}")
    endif()
endfunction()

# kabuledger_add_xvfb_qtest(<name> SOURCES <files...> LIBS <targets...>)
# A GUI test about real top-level windows (popups, the keyboard focus moving between
# windows, where the window system sends a click), which the offscreen platform only
# imitates: it runs on the xcb platform against an Xvfb server of its own, with no
# window manager (run_with_xvfb.sh).
# On Windows every window test runs on Qt's Windows platform, under Wine and the X
# server that scripts/windows.sh starts.
set(KABULEDGER_XVFB_RUNNER "${CMAKE_CURRENT_LIST_DIR}/run_with_xvfb.sh")
function(kabuledger_add_xvfb_qtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_precompile_headers(${name} REUSE_FROM kabuledger_widgets_pch)
    if(WIN32)
        kabuledger_add_windows_qtest(${name})
    else()
        add_test(NAME ${name} COMMAND bash ${KABULEDGER_XVFB_RUNNER} $<TARGET_FILE:${name}>)
    endif()
endfunction()
