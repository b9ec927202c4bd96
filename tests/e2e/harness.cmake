# The end-to-end harness (harness/), and the tool that saves a picture of the program's window
# with it: part of the tests, and built on its own where the program runs with no display
# (scripts/run).
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
find_program(XVFB_PROGRAM Xvfb REQUIRED)

# The scene as the tests expect it, from the file the web tests read too.
set(scene_file ${CMAKE_CURRENT_LIST_DIR}/../scene.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${scene_file})
file(READ ${scene_file} scene)
foreach(value IN ITEMS width height squareColumn barColumn)
  string(JSON scene_${value} GET ${scene} ${value})
endforeach()
foreach(value IN ITEMS left size firstTop)
  string(JSON scene_square_${value} GET ${scene} square ${value})
endforeach()
foreach(value IN ITEMS left width height)
  string(JSON scene_bar_${value} GET ${scene} bar ${value})
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/harness/scene.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/harness/scene.h @ONLY)

# The screens the tests declare (veltrand_screen, in tests/CMakeLists.txt), with the bases they
# share, and the bare Xvfb, the default, which is all the picture tool uses. Each is a file of its
# own whose maker the run mode's table names, and gets the paths of the programs it declares, and
# no other's: a program it starts undeclared fails its build. The bare screen's programs are the
# whole harness's. Each screen's packages are written down for the tests that check the scripts
# and the docs against them (screens.txt).
get_property(screens GLOBAL PROPERTY VELTRAND_SCREENS)
set(harness_sources
    delivered_presses.cpp native_target.cpp pc_target.cpp pictures.cpp process.cpp
    process_stats.cpp qemu_target.cpp run_mode.cpp screen.cpp target.cpp veltrand.cpp waits.cpp
    wine_target.cpp x_windows.cpp xvfb.cpp)
if(screens)
  list(APPEND harness_sources framed_screen.cpp nested_compositor.cpp tiling_screen.cpp
       x11_session_screen.cpp)
endif()
list(PREPEND screens bare)
list(REMOVE_DUPLICATES screens)
set(screen_makers "")
set(screen_table "")
set(screen_list "")
foreach(screen IN LISTS screens)
  get_property(programs GLOBAL PROPERTY VELTRAND_SCREEN_PROGRAMS_${screen})
  get_property(packages GLOBAL PROPERTY VELTRAND_SCREEN_PACKAGES_${screen})
  list(REMOVE_DUPLICATES packages)
  get_property(since GLOBAL PROPERTY VELTRAND_SCREEN_SINCE_${screen})
  if(since)
    list(TRANSFORM packages APPEND :${since} AT 0)
  endif()
  list(JOIN packages " " packages)
  string(STRIP "${screen} ${packages}" line)
  string(APPEND screen_list "${line}\n")
  if(NOT screen STREQUAL bare)
    set(program_paths "")
    foreach(program_variable IN LISTS programs)
      list(APPEND program_paths ${program_variable}="${${program_variable}}")
    endforeach()
    set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/harness/${screen}_screen.cpp
                                PROPERTIES COMPILE_DEFINITIONS "${program_paths}")
  endif()
  string(SUBSTRING ${screen} 0 1 initial)
  string(SUBSTRING ${screen} 1 -1 rest)
  string(TOUPPER ${initial} initial)
  set(maker ${initial}${rest})
  string(APPEND screen_makers
         "std::unique_ptr<VirtualScreen> make${maker}Screen(const std::string& argument);\n")
  string(APPEND screen_table "    {\"${screen}\", make${maker}Screen},\n")
  list(APPEND harness_sources ${screen}_screen.cpp)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/harness/screen_makers.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/harness/screen_makers.h @ONLY)
# Each screen, then its Debian packages, one screen a line; PACKAGE:N for one Debian carries since
# release N only.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/screens.txt "${screen_list}")

list(TRANSFORM harness_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/harness/)
add_library(e2e_harness STATIC ${harness_sources})
target_include_directories(
  e2e_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..
                     ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/harness)
target_link_libraries(e2e_harness PUBLIC X11::X11 X11::Xtst PRIVATE PNG::PNG veltrand_warnings)
target_compile_definitions(
  e2e_harness
  PRIVATE XVFB_PROGRAM="${XVFB_PROGRAM}"
          # The tests find these; the picture tool needs none.
          SETXKBMAP_PROGRAM="${SETXKBMAP_PROGRAM}"
          VELTRAND_PROGRAM="$<TARGET_FILE:veltrand>"
          # Where a failing check keeps its pictures.
          VELTRAND_TEST_OUTPUT="${CMAKE_BINARY_DIR}/tests/failures")

add_executable(window_shot ${CMAKE_CURRENT_LIST_DIR}/window_shot.cpp)
target_link_libraries(window_shot PRIVATE e2e_harness veltrand_warnings)
set_target_properties(window_shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
