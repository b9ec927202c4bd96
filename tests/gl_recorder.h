// A recording stand-in for the GL, GLU and GLUT functions that the program calls. Each call is
// appended to a log as one line of text with its arguments, for example "glRectf(200, 50, 300,
// 150)".
#pragma once

#include <string>
#include <vector>

std::vector<std::string>& recordedCalls();
