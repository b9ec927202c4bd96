# The end-to-end harness, and the tool that saves a picture of the program's window with it: part
# of the tests, and built on its own where the program runs with no display (scripts/run).
find_package(X11 REQUIRED)
find_package(PNG REQUIRED)
find_program(XVFB_PROGRAM Xvfb REQUIRED)

add_library(x_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/process_stats.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/x_harness.cpp)
target_include_directories(x_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(x_harness PUBLIC X11::X11 X11::Xtst PRIVATE veltrand_warnings)
target_compile_definitions(x_harness PRIVATE
  XVFB_PROGRAM="${XVFB_PROGRAM}"
  WESTON_PROGRAM="${WESTON_PROGRAM}"  # the tests find it; the picture tool needs none
  VELTRAND_PROGRAM="$<TARGET_FILE:veltrand>"
)

add_executable(window_shot ${CMAKE_CURRENT_LIST_DIR}/window_shot.cpp)
target_link_libraries(window_shot PRIVATE x_harness PNG::PNG veltrand_warnings)
set_target_properties(window_shot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
