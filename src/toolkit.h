// The GLUT header, from wherever the platform keeps it; it brings the GL and GLU declarations too.
#pragma once

#ifdef __APPLE__
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif
