// macOS keeps the GLUT header in its framework as GLUT/glut.h; the program includes GL/glut.h,
// as every other platform names it, and this file hands that on.
#pragma once

#include <GLUT/glut.h>
