# Which test suites this machine can run. A suite whose tool is missing is left out, with one
# message naming the Debian package that brings it back; with VELTRAND_REQUIRE_ALL_TESTS, as
# scripts/test and CI configure, a missing tool stops the configure instead, so that no suite
# is ever skipped there without a word.

# Wine's own programs are outside PATH on Debian.
list(APPEND CMAKE_PROGRAM_PATH /usr/lib/wine)

# The Debian packages that this release's package lists lack, as scripts/test finds them on Debian
# testing or a system built on Debian: a suite that needs one is left out even where every suite
# must run.
set(VELTRAND_ABSENT_PACKAGES "" CACHE STRING "Debian packages this release lacks, whose suites are left out")

# Says that SUITE is left out, since it needs WHAT (from the Debian PACKAGE, when named); or stops,
# where every suite must run and the release has that package.
function(veltrand_suite_off suite what)
  set(package "${ARGV2}")
  if(package AND package IN_LIST VELTRAND_ABSENT_PACKAGES)
    message(STATUS "${suite}: off; they need ${what}, which this release lacks")
    return()
  endif()
  if(VELTRAND_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "${suite} need ${what}, and VELTRAND_REQUIRE_ALL_TESTS asks for every suite")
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
