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
configure_file(${CMAKE_CURRENT_LIST_DIR}/harness/scene.h.in ${CMAKE_CURRENT_BINARY_DIR}/harness/scene.h @ONLY)

set(harness_sources bare_screen.cpp delivered_presses.cpp desktop_screen.cpp framed_screen.cpp i3_screen.cpp
    native_target.cpp nested_compositor.cpp pc_target.cpp pictures.cpp process.cpp
    process_stats.cpp qemu_target.cpp run_mode.cpp screen.cpp session_screen.cpp shared_screen.cpp
    sway_screen.cpp target.cpp tiling_screen.cpp veltrand.cpp waits.cpp wine_target.cpp
    x_windows.cpp xvfb.cpp)
list(TRANSFORM harness_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/harness/)
add_library(e2e_harness STATIC ${harness_sources})
target_include_directories(e2e_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..
                                            ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/harness)
target_link_libraries(e2e_harness PUBLIC X11::X11 X11::Xtst PRIVATE PNG::PNG veltrand_warnings)
target_compile_definitions(e2e_harness PRIVATE
  XVFB_PROGRAM="${XVFB_PROGRAM}"
  # The tests find these; the picture tool needs none.
  SETXKBMAP_PROGRAM="${SETXKBMAP_PROGRAM}"
  WESTON_PROGRAM="${WESTON_PROGRAM}"
  XFWM4_PROGRAM="${XFWM4_PROGRAM}"
  MUTTER_PROGRAM="${MUTTER_PROGRAM}"
  KWIN_X11_PROGRAM="${KWIN_X11_PROGRAM}"
  DBUS_DAEMON_PROGRAM="${DBUS_DAEMON_PROGRAM}"
  I3_PROGRAM="${I3_PROGRAM}"
  I3_MSG_PROGRAM="${I3_MSG_PROGRAM}"
  SWAY_PROGRAM="${SWAY_PROGRAM}"
  SWAYMSG_PROGRAM="${SWAYMSG_PROGRAM}"
  SETPRIV_PROGRAM="${SETPRIV_PROGRAM}"
  XHOST_PROGRAM="${XHOST_PROGRAM}"
  VELTRAND_PROGRAM="$<TARGET_FILE:veltrand>"
  # Where a failing check keeps its pictures.
  VELTRAND_TEST_OUTPUT="${CMAKE_BINARY_DIR}/tests/failures"
)

add_executable(window_shot ${CMAKE_CURRENT_LIST_DIR}/window_shot.cpp)
target_link_libraries(window_shot PRIVATE e2e_harness veltrand_warnings)
set_target_properties(window_shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
