# Precompiled headers. Much of the time a file of ours takes to compile goes on parsing
# Qt's headers (and GoogleTest's, in a test); precompiled, they are parsed once for the
# whole build instead of once for each file.
#
# Each file then starts as if it included the headers below first. Nothing in them may
# depend on a macro that a file defines before its own includes: QTest is left out for
# that reason, since a test may define QTEST_QPA_MOUSE_HANDLING first
# (tests/app/import_by_keyboard_test.cpp). The compiler uses a precompiled header only
# when the file is compiled with the options it was made with, and CMake passes
# -Winvalid-pch: with warnings as errors, a header that cannot be used fails the build
# instead of slowing it down unseen. A file that forgets to include one of these headers
# still compiles so; -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without any, as before.

set(KABULEDGER_PCH_CORE
    <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QString> <QStringList> <QStringView>
    <algorithm> <array> <functional> <memory> <optional> <string> <string_view> <utility>
    <vector>)
set(KABULEDGER_PCH_WIDGETS ${KABULEDGER_PCH_CORE}
    <QApplication> <QKeyEvent> <QLabel> <QLineEdit> <QMessageBox> <QPainter> <QTimer>
    <QToolButton> <QWidget>)

# The headers are made by targets of nothing, one for each set, and reused by every target
# of its kind: the files of our libraries and tests are compiled with the options of the
# build, the macros of the Qt modules they link and macros of their own, which the headers
# do not use. A holder is built only where a target reuses its headers.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/pch_holder.cpp
     CONTENT "// The file of a target that only holds precompiled headers.\n")
# kabuledger_pch_holder(<name> <library> <headers...>)
function(kabuledger_pch_holder name library)
    add_library(${name} STATIC EXCLUDE_FROM_ALL ${PROJECT_BINARY_DIR}/pch_holder.cpp)
    target_link_libraries(${name} PRIVATE ${library})
    target_precompile_headers(${name} PRIVATE ${ARGN})
endfunction()
kabuledger_pch_holder(kabuledger_core_pch Qt6::Core ${KABULEDGER_PCH_CORE})
kabuledger_pch_holder(kabuledger_widgets_pch Qt6::Widgets ${KABULEDGER_PCH_WIDGETS})

# kabuledger_precompile_headers(): every library of the build with more than one file of
# its own reuses the Qt Widgets headers where it links Qt6::Widgets itself, the QtCore
# headers otherwise. Targets that already have some (the tests take theirs in
# KabuledgerTesting.cmake) or that opt out (DISABLE_PRECOMPILE_HEADERS) are left alone;
# a program of one file would gain nothing.
function(kabuledger_precompile_headers)
    kabuledger_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        get_target_property(own ${target} PRECOMPILE_HEADERS)
        get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
        get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        if(type MATCHES "^(STATIC|SHARED|OBJECT)_LIBRARY$" AND NOT (own OR reused OR disabled)
           AND count GREATER 1)
            get_target_property(links ${target} LINK_LIBRARIES)
            if(links AND "Qt6::Widgets" IN_LIST links)
                target_precompile_headers(${target} REUSE_FROM kabuledger_widgets_pch)
            else()
                target_precompile_headers(${target} REUSE_FROM kabuledger_core_pch)
            endif()
            set(reused ON)
        endif()
        kabuledger_skip_pch_for_moc(${target})
    endforeach()
endfunction()

# kabuledger_skip_pch_for_moc(<target>): the file that AUTOMOC compiles for a target is
# empty where the target's sources include their moc output themselves, as all but the
# GUI library's do; loading the headers for it would take longer than compiling it.
function(kabuledger_skip_pch_for_moc target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
    if(NOT autogen_dir)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(autogen_dir ${binary_dir}/${target}_autogen)
    endif()
    set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# kabuledger_targets_below(<dir> <out>): the targets defined in <dir> and its subdirectories.
function(kabuledger_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        kabuledger_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()
