# No test reads or writes the user's own data folder ($XDG_DATA_HOME/orvex
# or ~/.local/share/orvex): every test gets a default data root of its own
# (XDG_DATA_HOME under the build folder, unless the test sets its own), and
# the folder is recorded before the first test and compared after the last
# (Tools/Checks/check_user_data.py).
#
# add_test is wrapped so the setting reaches every test of every folder;
# the wrapper's call runs at the end of the test's folder, after the
# folder's own set_tests_properties.
function(add_test)
  _add_test(${ARGV})
  if(ARGV0 STREQUAL "NAME" AND NOT ARGV1 MATCHES "^user_data_")
    # A deferred call's arguments are read when it runs: the name goes in as text.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _orvex_guard_test [==[${ARGV1}]==])")
  endif()
endfunction()

function(_orvex_guard_test name)
  get_test_property("${name}" ENVIRONMENT environment)
  if(NOT environment MATCHES "(^|;)XDG_DATA_HOME=")
    set_property(TEST "${name}" APPEND PROPERTY ENVIRONMENT
                 "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/TestDataHomes/${name}")
  endif()
  set_property(TEST "${name}" APPEND PROPERTY FIXTURES_REQUIRED user_data)
endfunction()

function(orvex_user_data_guard_tests)
  set(record "${CMAKE_BINARY_DIR}/user_data_before.json")
  set(script "${CMAKE_SOURCE_DIR}/Tools/Checks/check_user_data.py")
  _add_test(NAME user_data_record COMMAND python3 "${script}" --record "${record}")
  _add_test(NAME user_data_untouched COMMAND python3 "${script}" --compare "${record}")
  set_tests_properties(user_data_record PROPERTIES FIXTURES_SETUP user_data)
  set_tests_properties(user_data_untouched PROPERTIES FIXTURES_CLEANUP user_data)
endfunction()
