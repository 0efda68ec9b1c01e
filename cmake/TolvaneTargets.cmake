# Shared build rules: our own code builds with warnings as errors; sources are collected per folder
# so that a new file in an area needs no edit of a CMake list.

function(tolvane_strict target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# tolvane_test(NAME <name> LABEL <label> SOURCES <files...> LIBS <libs...> [QT])
# QT: the test gets the Qt test main (QApplication on the offscreen platform, private HOME).
function(tolvane_test)
    cmake_parse_arguments(T "QT" "NAME;LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    tolvane_strict(${T_NAME})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    if(T_QT)
        target_link_libraries(${T_NAME} PRIVATE tolvane_test_support ${T_LIBS} GTest::gmock)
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
                   ENVIRONMENT "${T_ENV}" FIXTURES_REQUIRED test_processes)
endfunction()

# tolvane_x11_test(NAME <name> SOURCES <files...>)
# A test that needs a real X display: the Qt test main on a private Xvfb that the wrapper script
# starts, registered as one ctest "<name>_e2e" that counts as skipped where Xvfb or xdotool is missing.
function(tolvane_x11_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    tolvane_strict(${T_NAME})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${T_NAME} PRIVATE tolvane_test_support tolvane_app Qt6::Test PkgConfig::XCB GTest::gmock)
    add_test(NAME ${T_NAME}_e2e
        COMMAND ${PROJECT_SOURCE_DIR}/tests/support/run-under-xvfb.sh $<TARGET_FILE:${T_NAME}>)
    set_tests_properties(${T_NAME}_e2e PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT 180 FIXTURES_REQUIRED test_processes)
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
