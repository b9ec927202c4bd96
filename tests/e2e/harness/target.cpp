// What the targets share: the program's memory and its waits for a CPU from /proc, and the place it
// asks for.
#include "target.h"

#include "process_stats.h"
#include "scene.h"

long Target::residentKiB(const Process& program) const { return ::residentKiB(program.pid()); }

double Target::waitingSeconds(const Process& program) const
{
    return drawingProgramWaitingSeconds(program.pid());
}

WindowPlacement Target::designedPlacement() const { return {50, 100, scene::width, scene::height}; }
