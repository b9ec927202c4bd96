# Which test suites this machine can run. A suite whose tool is missing is left out, with one
# message naming the Debian package that brings it back; with VELTRAND_REQUIRE_ALL_TESTS, as
# scripts/test and CI configure, a missing tool stops the configure instead, so that no suite
# is ever skipped there without a word.

# Wine's own programs are outside PATH on Debian.
list(APPEND CMAKE_PROGRAM_PATH /usr/lib/wine)

# The Debian packages that this release's package lists lack, as scripts/test finds them on Debian
# testing or a system built on Debian: a suite that needs one is left out even where every suite
# must run.
set(VELTRAND_ABSENT_PACKAGES ""
    CACHE STRING "Debian packages this release lacks, whose suites are left out")

# Says that SUITE is left out, since it needs WHAT (from the Debian PACKAGE, when named); or stops,
# where every suite must run and the release has that package.
function(veltrand_suite_off suite what)
  set(package "${ARGV2}")
  if(package AND package IN_LIST VELTRAND_ABSENT_PACKAGES)
    message(STATUS "${suite}: off; they need ${what}, which this release lacks")
    return()
  endif()
  if(VELTRAND_REQUIRE_ALL_TESTS)
    message(
      FATAL_ERROR "${suite} need ${what}, and VELTRAND_REQUIRE_ALL_TESTS asks for every suite")
  endif()
  message(STATUS "${suite}: off; they need ${what}")
endfunction()

# veltrand_suite(VARIABLE SUITE VAR:program:package...) finds each program into the cache
# variable VAR and sets VARIABLE to whether all of them are there; the first one missing is named
# in SUITE's one message. A program of two names, as program,other, is found by either, the first
# where both are there.
function(veltrand_suite variable suite)
  foreach(tool IN LISTS ARGN)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program_variable)
    list(GET tool 1 program)
    list(GET tool 2 package)
    string(REPLACE "," ";" names ${program})
    list(GET names 0 program)
    find_program(${program_variable} NAMES ${names})
    if(NOT ${program_variable})
      veltrand_suite_off("${suite}" "${program}, from the Debian package ${package}" ${package})
      set(${variable} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} TRUE PARENT_SCOPE)
endfunction()

# veltrand_screen(SCREEN SUITE [SINCE_DEBIAN N] [PROGRAMS VAR:program:package...]) declares a screen that the
# end-to-end tests run the program on, from which everything else about it follows: the harness
# builds tests/e2e/harness/SCREEN_screen.cpp, whose makeScreenScreen the run mode's word
# screen=SCREEN names, and passes that file alone each program's path as the macro VAR; the
# scripts install each package (scripts/common.sh, checked by the test screens_installed_and_documented). The
# variable SCREEN says whether all its programs are there, as veltrand_suite does. A desktop that
# Debian carries since release N only (its first program's package) is left out on an older one,
# with one message naming both.
function(veltrand_screen screen suite)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SINCE_DEBIAN" PROGRAMS)
  set_property(GLOBAL APPEND PROPERTY VELTRAND_SCREENS ${screen})
  foreach(tool IN LISTS arg_PROGRAMS)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program_variable)
    list(GET tool 2 package)
    set_property(GLOBAL APPEND PROPERTY VELTRAND_SCREEN_PROGRAMS_${screen} ${program_variable})
    set_property(GLOBAL APPEND PROPERTY VELTRAND_SCREEN_PACKAGES_${screen} ${package})
  endforeach()
  if(arg_SINCE_DEBIAN)
    set_property(GLOBAL PROPERTY VELTRAND_SCREEN_SINCE_${screen} ${arg_SINCE_DEBIAN})
    cmake_host_system_information(RESULT host QUERY DISTRIB_INFO)
    if(host_ID STREQUAL debian AND host_VERSION_ID MATCHES "^[0-9]+$" AND host_VERSION_ID LESS
                                                                          arg_SINCE_DEBIAN)
      message(STATUS "${suite}: off; ${host_PRETTY_NAME} has no ${screen}, "
                     "which Debian carries since Debian ${arg_SINCE_DEBIAN}")
      set(${screen} FALSE PARENT_SCOPE)
      return()
    endif()
  endif()
  veltrand_suite(found "${suite}" ${arg_PROGRAMS})
  set(${screen} ${found} PARENT_SCOPE)
endfunction()

# veltrand_screen_tests(EXECUTABLE SCREEN[:ARGUMENT] [NAME NAME] [LABEL LABEL] [FILTER FILTER]
#   [TIMEOUT SECONDS] [RUN WORD...] [PROPERTIES PROPERTY VALUE...]) runs the GoogleTest
# EXECUTABLE's tests that FILTER matches (all unless told) on that screen, where its programs are
# there: each test is NAME:Suite.Case and labelled LABEL (both the screen's name unless told), and
# runs with VELTRAND_RUN=screen=SCREEN[:ARGUMENT] and the RUN words, within TIMEOUT (120 s unless
# told), with the PROPERTIES.
function(veltrand_screen_tests executable screen)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "NAME;LABEL;FILTER;TIMEOUT" "RUN;PROPERTIES")
  string(REGEX REPLACE ":.*" "" screen_name ${screen})
  if(NOT ${screen_name})
    return()
  endif()
  if(NOT arg_NAME)
    set(arg_NAME ${screen_name})
  endif()
  if(NOT arg_LABEL)
    set(arg_LABEL ${arg_NAME})
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(filter)
  if(arg_FILTER)
    set(filter TEST_FILTER ${arg_FILTER})
  endif()
  list(JOIN arg_RUN " " run_words)
  string(STRIP "screen=${screen} ${run_words}" run)
  gtest_discover_tests(
    ${executable} NO_PRETTY_VALUES TEST_PREFIX ${arg_NAME}: ${filter} PROPERTIES LABELS ${arg_LABEL}
    TIMEOUT ${arg_TIMEOUT} ${arg_PROPERTIES} ENVIRONMENT "VELTRAND_RUN=${run}")
endfunction()
