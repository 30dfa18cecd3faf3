# Helpers shared by every subsystem's CMakeLists.txt.
#
#   orvex_library(<name> [SCRIPT] [SCRIPT_CLASSES] [FOLDERS_ONLY]
#                 [FOLDERS <folders>...] [EXCLUDE <subfolders>...] [DEPS <targets>...])
#       Static library orvex_<name> from every .cpp under the calling folder,
#       and under FOLDERS (from the repository root), less the EXCLUDE
#       subfolders of the calling folder. FOLDERS_ONLY: the FOLDERS alone,
#       nothing of the calling folder (the second library of a folder, whose
#       own library EXCLUDEs those subfolders).
#       SCRIPT marks script-side code (script runtime, scripting API, game):
#       integers wrap and null checks are never optimised away.
#       SCRIPT_CLASSES marks a library of script classes: every test and
#       benchmark that names it links it whole, since its classes register
#       from static initialisers and may be found only by name. A
#       script-class library in DEPS is not linked from the library: every
#       program links it whole itself, and a second, plain link beside that
#       one would fail.
#   orvex_test(<name> [DEPS <targets>...])
#       One GoogleTest program test_<name> from every .cpp under the calling
#       folder, registered with CTest as one test.
#   orvex_benchmark(<name> [DEPS <targets>...])
#       One Google Benchmark program bench_<name>; never run as a test.

# The project's own code (every target made through _orvex_common: the
# libraries, programs, tests and fuzz harnesses, not the vendored C sources)
# gets -Werror under CI (CI set at configure time) and with ORVEX_WERROR,
# which the clang build of ./orvex test and ./orvex fuzz (build-fuzz/) sets.
option(ORVEX_WERROR "Treat warnings in the project's own code as errors" OFF)
set(ORVEX_WARNINGS -Wall -Wextra)
if(ORVEX_WERROR OR (DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "0"))
  list(APPEND ORVEX_WARNINGS -Werror)
endif()
# Results must be identical on every machine.
set(ORVEX_COMMON_FLAGS -ffp-contract=off -fno-fast-math)
set(ORVEX_SCRIPT_FLAGS -fwrapv -fno-delete-null-pointer-checks)
# The sanitizer and fuzzing builds carry debug information, for which the
# compiler cache also hashes the working folder; with the checkout's own path
# mapped away a fresh clone elsewhere (CI) reuses what an earlier one compiled.
# Reports then name sources from the checkout's root.
if(ORVEX_SANITIZE OR ORVEX_LIBFUZZER)
  add_compile_options("-fdebug-prefix-map=${CMAKE_SOURCE_DIR}/=")
endif()

# Every source under the calling folder, less those of a subfolder with a
# CMakeLists.txt of its own: that subfolder is a library (or program) of its own.
function(_orvex_sources out)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(list IN LISTS lists)
    get_filename_component(folder "${list}" DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${folder}/")
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# _orvex_library_sources(out FOLDERS... EXCLUDE... FOLDERS_ONLY): the library's sources.
function(_orvex_library_sources out folders excluded folders_only)
  set(srcs)
  if(NOT folders_only)
    _orvex_sources(srcs)
  endif()
  foreach(sub IN LISTS excluded)
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
  endforeach()
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE more CONFIGURE_DEPENDS
         "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.c")
    list(APPEND srcs ${more})
  endforeach()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(_orvex_common target)
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${ORVEX_WARNINGS} ${ORVEX_COMMON_FLAGS})
  # ORVEX_ASSERT (Runtime/FilesThreadsJobs/Utilities/Assert.h) is on in Debug builds and test programs.
  target_compile_definitions(${target} PRIVATE $<$<CONFIG:Debug>:ORVEX_ENABLE_ASSERTS>)
endfunction()

# Deps with the script-class libraries among them linked whole.
function(_orvex_whole_script_classes out)
  get_property(script_classes GLOBAL PROPERTY ORVEX_SCRIPT_CLASS_LIBRARIES)
  set(result)
  foreach(dep IN LISTS ARGN)
    if(dep IN_LIST script_classes)
      list(APPEND result "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(orvex_library name)
  cmake_parse_arguments(ARG "SCRIPT;SCRIPT_CLASSES;FOLDERS_ONLY" "" "FOLDERS;EXCLUDE;DEPS" ${ARGN})
  _orvex_library_sources(srcs "${ARG_FOLDERS}" "${ARG_EXCLUDE}" "${ARG_FOLDERS_ONLY}")
  if(NOT srcs)
    message(FATAL_ERROR "orvex_library(${name}): the folder has no sources")
  endif()
  add_library(orvex_${name} STATIC ${srcs})
  _orvex_common(orvex_${name})
  if(ARG_SCRIPT)
    target_compile_options(orvex_${name} PRIVATE ${ORVEX_SCRIPT_FLAGS})
  endif()
  get_property(script_classes GLOBAL PROPERTY ORVEX_SCRIPT_CLASS_LIBRARIES)
  set(deps ${ARG_DEPS})
  if(script_classes)
    list(REMOVE_ITEM deps ${script_classes})
  endif()
  target_link_libraries(orvex_${name} PUBLIC ${deps} Threads::Threads ${CMAKE_DL_LIBS})
  if(ARG_SCRIPT_CLASSES)
    set_property(GLOBAL APPEND PROPERTY ORVEX_SCRIPT_CLASS_LIBRARIES orvex_${name})
  endif()
  # Fuzz harnesses link every library.
  set_property(GLOBAL APPEND PROPERTY ORVEX_LIBRARIES orvex_${name})
endfunction()

# _orvex_test_flags(target [SCRIPT]): what every test program's sources are
# compiled with. GoogleTest's header is a large share of every test file's
# compile time, so it is precompiled; with it precompiled, g++ 12 inlines the
# standard string's moves into the tests' tables of expected strings and then
# reports out-of-bounds copies that cannot happen; the engine's own code keeps
# the warning. In the sanitizer build (-O1) it does the same with the stream
# writer's copy of a test's three-byte array, read as if it were longer.
function(_orvex_test_flags target script)
  _orvex_common(${target})
  # _REENTRANT: most programs get it from a linked package's compile flags,
  # and a precompiled header is only used where the definitions match.
  target_compile_definitions(${target} PRIVATE ORVEX_ENABLE_ASSERTS _REENTRANT)
  if(script)
    target_compile_options(${target} PRIVATE ${ORVEX_SCRIPT_FLAGS})
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()

# The precompiled GoogleTest header, made once for the plain test programs
# and once for the script-side ones (their flags differ), and reused by
# every program: one per program came to over 9 GB of the build folder.
function(_orvex_test_header out script)
  set(host orvex_test_header)
  if(script)
    set(host orvex_test_header_script)
  endif()
  if(NOT TARGET ${host})
    set(source "${CMAKE_BINARY_DIR}/${host}.cpp")
    if(NOT EXISTS "${source}")
      file(WRITE "${source}" "// Only the precompiled header is made from this target.\n")
    endif()
    add_library(${host} STATIC "${source}")
    _orvex_test_flags(${host} "${script}")
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(${host} PRIVATE <gtest/gtest.h>)
  endif()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

function(orvex_test name)
  cmake_parse_arguments(ARG "SCRIPT" "" "DEPS" ${ARGN})
  _orvex_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  _orvex_test_flags(test_${name} "${ARG_SCRIPT}")
  _orvex_whole_script_classes(deps ${ARG_DEPS})
  target_link_libraries(test_${name} PRIVATE ${deps} orvex_testmain GTest::gtest GTest::gmock)
  _orvex_test_header(header "${ARG_SCRIPT}")
  target_precompile_headers(test_${name} REUSE_FROM ${header})
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "MESA_SHADER_CACHE_DISABLE=true;ORVEX_NETWORK_MODE=loopback")
endfunction()

function(orvex_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  _orvex_sources(srcs)
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  _orvex_common(bench_${name})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/Benchmarks")
  # The shared entry point of Google Benchmark; no program brings its own main.
  _orvex_whole_script_classes(deps ${ARG_DEPS})
  target_link_libraries(bench_${name} PRIVATE ${deps} benchmark::benchmark_main)
endfunction()
