# Which test suites this machine can run. A suite whose tool is missing is left out, with one
# message naming the Debian package that brings it back; with VELTRAND_REQUIRE_ALL_TESTS, as
# scripts/test and CI configure, a missing tool stops the configure instead, so that no suite
# is ever skipped there without a word.

# Wine's own programs are outside PATH on Debian.
list(APPEND CMAKE_PROGRAM_PATH /usr/lib/wine)

# Says that SUITE is left out, since it needs WHAT; or stops, where every suite must run.
function(veltrand_suite_off suite what)
  if(VELTRAND_REQUIRE_ALL_TESTS)
    message(FATAL_ERROR "${suite} need ${what}, and VELTRAND_REQUIRE_ALL_TESTS asks for every suite")
  endif()
  message(STATUS "${suite}: off; they need ${what}")
endfunction()

# veltrand_suite(VARIABLE SUITE VAR:program:package...) finds each program into the cache
# variable VAR and sets VARIABLE to whether all of them are there; the first one missing is named
# in SUITE's one message.
function(veltrand_suite variable suite)
  foreach(tool IN LISTS ARGN)
    string(REPLACE ":" ";" tool ${tool})
    list(GET tool 0 program_variable)
    list(GET tool 1 program)
    list(GET tool 2 package)
    find_program(${program_variable} ${program})
    if(NOT ${program_variable})
      veltrand_suite_off("${suite}" "${program}, from the Debian package ${package}")
      set(${variable} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} TRUE PARENT_SCOPE)
endfunction()
