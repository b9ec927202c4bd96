// What the targets share: the program's memory from /proc, and the place it asks for.
#include "target.h"

#include "process_stats.h"
#include "scene.h"

long Target::residentKiB(const Process& program) const { return ::residentKiB(program.pid()); }

WindowPlacement Target::designedPlacement() const { return {50, 100, scene::width, scene::height}; }
