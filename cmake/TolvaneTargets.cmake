# Shared build rules: our own code builds with warnings as errors; sources are collected per folder
# so that a new file in an area needs no edit of a CMake list.

function(tolvane_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Precompiled headers: most of our sources include the same few dozen Qt headers (and every test
# gtest and gmock), and parsing them again for each file was a large part of a clean build. A small
# owner target compiles each set once; the targets that include them reuse that result. Reuse needs
# the same compiler flags, and every define the owner had must be defined alike where it is reused,
# so an owner carries nothing but the flags its libraries bring: a target's own defines (added after
# the headers) do not matter. A header set here is seen by every source of those targets, so a
# source still includes what it uses: a build with -DTOLVANE_PCH=OFF shows one that forgot. Should
# the flags of a reusing target ever differ, GCC says so (invalid-pch) and reads the headers as
# usual: slower, never wrong. (Clang, used for the fuzz build, stops with an error instead.)
option(TOLVANE_PCH "Precompile the Qt and test framework headers most sources include" ON)
set(TOLVANE_QT_PCH_HEADERS
    <QtCore/QByteArray> <QtCore/QCoreApplication> <QtCore/QDir> <QtCore/QEvent> <QtCore/QFile>
    <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QtCore/QList> <QtCore/QObject> <QtCore/QPointer> <QtCore/QRegularExpression> <QtCore/QSet>
    <QtCore/QStandardPaths> <QtCore/QString> <QtCore/QStringList> <QtCore/QTimer> <QtCore/QUrl>
    <QtCore/QVariant>
    <QtGui/QAction> <QtGui/QColor> <QtGui/QGuiApplication> <QtGui/QIcon> <QtGui/QImage>
    <QtGui/QKeyEvent> <QtGui/QKeySequence> <QtGui/QMouseEvent> <QtGui/QPainter> <QtGui/QPainterPath>
    <QtGui/QScreen> <QtGui/QWindow>
    <QtWidgets/QAbstractButton> <QtWidgets/QApplication> <QtWidgets/QComboBox> <QtWidgets/QFrame>
    <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMenu>
    <QtWidgets/QPlainTextEdit> <QtWidgets/QPushButton> <QtWidgets/QStyle> <QtWidgets/QVBoxLayout>
    <QtWidgets/QWidget>)
set(TOLVANE_TEST_PCH_HEADERS ${TOLVANE_QT_PCH_HEADERS} <QtCore/QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

if(TOLVANE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Lets ccache see which precompiled header a source was compiled against (see the top-level list).
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
endif()

# tolvane_test_code(<target>): the target is test code. Under RelWithDebInfo (what CI builds) its
# debug information is line tables only, enough for a backtrace with file and line; full debug
# information made about a third of a test source's compile time. A Debug build keeps everything,
# for stepping through a test.
function(tolvane_test_code target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
endfunction()

# tolvane_pch_owner(<name> HEADERS <headers...> LIBS <libs...> [TEST]): a target that only compiles
# <headers> with the flags <libs> bring, for tolvane_precompile(... FROM <name>); TEST: for test code.
function(tolvane_pch_owner name)
    cmake_parse_arguments(P "TEST" "" "HEADERS;LIBS" ${ARGN})
    if(NOT TOLVANE_PCH)
        return()
    endif()
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp" CONTENT "// Only compiles the precompiled headers.\n")
    add_library(${name} OBJECT "${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp")
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${name} PRIVATE ${P_LIBS})
    target_precompile_headers(${name} PRIVATE ${P_HEADERS})
    tolvane_strict(${name})
    if(P_TEST)
        tolvane_test_code(${name})
    endif()
endfunction()

# tolvane_precompile(<target> FROM <owner>): <target>'s sources start from what <owner> compiled.
function(tolvane_precompile target)
    cmake_parse_arguments(P "" "FROM" "" ${ARGN})
    if(NOT TOLVANE_PCH)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${P_FROM})
    # A header that cannot be reused is a slower build, not a broken one.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-error=invalid-pch>)
endfunction()

# tolvane_test(NAME <name> LABEL <label> SOURCES <files...> LIBS <libs...> [QT])
# QT: the test gets the Qt test main (QApplication on the offscreen platform, private HOME).
function(tolvane_test)
    cmake_parse_arguments(T "QT" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    tolvane_strict(${T_NAME})
    tolvane_test_code(${T_NAME})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(T_QT)
        target_link_libraries(${T_NAME} PRIVATE tolvane_test_support ${T_LIBS} GTest::gmock)
        tolvane_precompile(${T_NAME} FROM tolvane_test_pch)
    else()
        target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
    endif()
    # The discovered tests take one ENVIRONMENT value only (a list would be split into keys), so the
    # offscreen platform and the web engine's flags are set by the Qt test main; ENV adds one more.
    if(NOT T_ENV)
        set(T_ENV "TOLVANE_TEST=1")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${T_LABEL}" TIMEOUT ${T_TIMEOUT}
                   ENVIRONMENT "${T_ENV}" FIXTURES_REQUIRED ${TOLVANE_TEST_RUN_FIXTURE})
endfunction()

# tolvane_x11_test(NAME <name> SOURCES <files...>)
# A test that needs a real X display: the Qt test main on a private Xvfb that the wrapper script
# starts, registered as one ctest "<name>_e2e" that counts as skipped where Xvfb or xdotool is missing.
function(tolvane_x11_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    tolvane_strict(${T_NAME})
    tolvane_test_code(${T_NAME})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE tolvane_test_support tolvane_app Qt6::Test PkgConfig::XCB GTest::gmock)
    tolvane_precompile(${T_NAME} FROM tolvane_test_pch)
    add_test(NAME ${T_NAME}_e2e
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-under-xvfb.sh $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME}_e2e PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 180)
endfunction()

# Qt's moc step (AUTOMOC) of a target runs again only when one of its known inputs changes, and a
# header just added to a globbed folder is none of them: it would get no meta-object code. Each
# target's source list is written beside the target's moc folder, to a file that changes exactly when
# the list does (CMake runs again by itself when a folder gains a file); scripts/build makes the moc
# step of a target whose list is newer than its last run run again. Called once, at the end of the
# top-level list, for every target below `dir`.
function(tolvane_watch_autogen_sources dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(NOT automoc)
            continue()
        endif()
        get_target_property(sources ${target} SOURCES)
        get_target_property(binary_dir ${target} BINARY_DIR)
        list(SORT sources)
        list(JOIN sources "\n" listed)
        # Written only when the text differs, so an unchanged list keeps its time and moc stays idle.
        file(CONFIGURE OUTPUT "${binary_dir}/${target}_autogen_sources.txt" CONTENT "${listed}\n" @ONLY)
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tolvane_watch_autogen_sources("${sub}")
    endforeach()
endfunction()
