// Drags beyond the window, which the slider is made for: thousands of them, leaving at every edge
// and corner, fast and slow, some released outside, must neither grow the program nor leave the
// bar stuck.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/veltrand.h"

namespace {

struct Exit {
    int x, y;           // where the pointer goes outside the window, in window coordinates
    bool releaseThere;  // whether the button goes up out there
};

// Each exit releases only where the bar's top ends within reach (near the top), so that the
// next drag can grab it again at the same place.
constexpr Exit exits[] = {
    {scene::barColumn, -40, false},
    {700, 10, true},
    {scene::barColumn, 560, false},
    {-60, 10, true},
    {-60, -40, false},
    {700, -40, false},
    {700, 560, false},
    {-60, 560, false},
};

// One drag: grab the bar at the top, go out through the exit in one jump or in a few steps, and
// come back, so that the bar's top ends at endTop (10 or 12; the grab at 15 hits either).
void dragOutAndBack(Veltrand& program, const Exit& exit, int steps, int endTop)
{
    program.moveTo(scene::barColumn, 15);
    program.press(1);
    for (int step = 1; step <= steps; ++step) {
        program.moveTo(scene::barColumn + (exit.x - scene::barColumn) * step / steps,
            15 + (exit.y - 15) * step / steps);
    }
    if (exit.releaseThere) {
        program.release(1);
        program.moveTo(scene::barColumn, 15);
        program.press(1);
    }
    program.moveTo(scene::barColumn, endTop);
    program.release(1);
}

// The drags in batches of 100, each batch ending at another height, which the test waits to
// see: the program has then handled every event so far, and the input never runs ahead of it.
// A batch is some 600 events, which an emulated PC starved of time may take a while to work
// through: the wait is as long as for a start.
void drag(Veltrand& program, int count)
{
    for (int i = 0; i < count; ++i) {
        const int endTop = (i / 100) % 2 == 0 ? 10 : 12;
        dragOutAndBack(
            program, exits[static_cast<size_t>(i) % std::size(exits)], i % 3 == 0 ? 4 : 1, endTop);
        if ((i + 1) % 100 == 0 || i + 1 == count) {
            program.waitForBarAt(endTop, waits::startup);
        }
    }
}

}  // namespace

TEST(DragsBeyondTheWindow, ThousandsLoseNoMemoryAndLeaveTheBarWorking)
{
    // Freed memory goes back to the system at once, so resident memory follows what is in use.
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=65536:glibc.malloc.top_pad=0", 1);
    Veltrand program;

    drag(program, 300);  // the toolkit's and the driver's buffers settle first
    // Where the program runs several times slower (emulated, each drag takes it a tenth of a
    // second), as many times fewer: 750 drags still show a loss of 90 bytes each. A stretch of
    // drags may take the heap's top or a drawing thread's stack to a new high-water mark once,
    // which a busy machine can put off until then (68 KiB: 32 of heap, 4 in each of seven
    // threads' stacks): a stretch that grew more is followed by one more. A loss grows both.
    const int count = static_cast<int>(3000 / timeScale());
    long before = target().residentKiB(program.process());
    drag(program, count);
    long after = target().residentKiB(program.process());
    if (after - before > 64) {
        before = after;
        drag(program, count);
        after = target().residentKiB(program.process());
    }
    EXPECT_LE(after - before, 64) << "resident memory grew from " << before << " KiB to " << after
                                  << " KiB";

    program.moveTo(scene::barColumn, 15);
    program.press(1);
    program.moveTo(scene::barColumn, 240);
    program.waitForBarAt(240);
    program.release(1);
    EXPECT_EQ(program.output(), "");
}
