// The GLUT header; it brings the GL and GLU declarations too. On macOS, where the framework
// names it GLUT/glut.h, the build puts platform/macos first on the include path.
#pragma once

#include <GL/glut.h>
