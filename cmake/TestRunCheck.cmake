# Included once: a second definition of add_test below would make the first one call itself.
include_guard(GLOBAL)

# The run's last test (test_processes_left) ends whatever a test of the run left running, so it must
# start only once every other test has ended. ctest orders it after each test that requires the
# fixture below; rather than trust every place that adds a test to say so, every test of every
# directory gets it here (tests discovered in a test program at run time take it from tolvane_test),
# and the check itself runs alone (RUN_SERIAL), so even a test that escaped this is never running
# beside it.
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
