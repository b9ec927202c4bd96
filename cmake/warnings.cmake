# Compiler warnings shared by every target of the project, in each compiler family's own words,
# and what keeps a build's output free of where it was built.
add_library(veltrand_warnings INTERFACE)

if(MSVC)
  target_compile_options(
    veltrand_warnings
    INTERFACE /W4 # the common mistakes, unused parameters, narrowing conversions
              /permissive- # standard C++ only, so that other compilers take the sources
              $<$<BOOL:${VELTRAND_WARNINGS_AS_ERRORS}>:/WX>)
else()
  target_compile_options(
    veltrand_warnings
    INTERFACE
      -Wall # the common mistakes
      -Wextra # unused parameters, suspicious comparisons
      -Wpedantic # stay within standard C++, so that other compilers take the sources
      -Wshadow # a local that hides a scene variable is almost always a bug
      -Wconversion # the scene mixes int pointer coordinates with float positions: make each cast visible
      $<$<BOOL:${VELTRAND_WARNINGS_AS_ERRORS}>:-Werror>)
  # Where the sources and the build tree lie stays out of what is built, so that a build
  # elsewhere gives the same bytes.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()

# Apple marks every GL and GLUT call deprecated; the program is written against them on purpose.
if(APPLE)
  target_compile_definitions(veltrand_warnings INTERFACE GL_SILENCE_DEPRECATION)
endif()
