# The run's last test (test_processes_left) ends whatever a test of the run left running, so it must
# start only once every other test has ended. ctest orders it after each test that requires the
# fixture below; rather than trust every place that adds a test to say so, every test of every
# directory gets it here, and the check itself runs alone (RUN_SERIAL), so even a test that escaped
# this is never running beside it.
set(TOLVANE_TEST_RUN_FIXTURE test_processes)

# Called once at the end of each directory that added a test, after everything that directory set on
# its tests, so a later set_tests_properties cannot take the fixture away again.
function(tolvane_tests_require_run_check)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} FIXTURES_CLEANUP cleanup)
        if(cleanup AND TOLVANE_TEST_RUN_FIXTURE IN_LIST cleanup)
            continue()
        endif()
        get_test_property(${test} FIXTURES_REQUIRED required)
        if(NOT required)
            set(required "")
        endif()
        if(NOT TOLVANE_TEST_RUN_FIXTURE IN_LIST required)
            list(APPEND required ${TOLVANE_TEST_RUN_FIXTURE})
            set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${required}")
        endif()
    endforeach()
endfunction()

# Every add_test, the project's helpers' and a folder's own alike, goes through here. (Arguments pass
# as a list, so an argument that is empty or holds a semicolon would not reach a test intact; none
# does.)
function(add_test)
    _add_test(${ARGV})
    get_property(deferred DIRECTORY PROPERTY TOLVANE_RUN_CHECK_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY TOLVANE_RUN_CHECK_DEFERRED TRUE)
        cmake_language(DEFER CALL tolvane_tests_require_run_check)
    endif()
endfunction()

# Tests found in a test program when ctest starts never pass through add_test above: they take the
# fixture with the properties every discovered test gets. Finding GTest (again) would bring back the
# module's own gtest_discover_tests, so it is found here, once, before the wrapper.
find_package(GTest REQUIRED)
function(gtest_discover_tests target)
    set_property(GLOBAL APPEND PROPERTY TOLVANE_DISCOVERED_WITH_RUN_CHECK ${target})
    _gtest_discover_tests(${ARGV} PROPERTIES FIXTURES_REQUIRED ${TOLVANE_TEST_RUN_FIXTURE})
endfunction()

# Should the wrapper ever be lost all the same, configuring stops rather than leave tests that the
# check could run beside: every discovery script a folder registers must come from the wrapper.
function(tolvane_check_discovered_tests dir)
    get_property(wrapped GLOBAL PROPERTY TOLVANE_DISCOVERED_WITH_RUN_CHECK)
    get_property(scripts DIRECTORY "${dir}" PROPERTY TEST_INCLUDE_FILES)
    foreach(script IN LISTS scripts)
        if(script MATCHES "/([^/]+)\\[[0-9]+\\]_include[^/]*\\.cmake$" AND NOT CMAKE_MATCH_1 IN_LIST wrapped)
            message(FATAL_ERROR "The tests discovered in ${CMAKE_MATCH_1} would not wait for the run's last "
                                "check: find GTest only through cmake/TestRunCheck.cmake")
        endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        tolvane_check_discovered_tests("${subdir}")
    endforeach()
endfunction()
cmake_language(DEFER CALL tolvane_check_discovered_tests "${PROJECT_SOURCE_DIR}")
