// The program the tests run, and how: its command line, its memory, where its window shows and
// what it prints. Which one a run uses is the run mode's choice (run_mode.h); each kind lives in a
// file of its own: native_target.cpp, wine_target.cpp, pc_target.cpp, qemu_target.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "x_windows.h"

class Target {
public:
    virtual ~Target() = default;

    // The command line that starts the program with these arguments.
    virtual std::vector<std::string> command(const std::vector<std::string>& arguments) const = 0;
    // Called before each start: waits until what an earlier run left behind where the program
    // runs has ended, so that each run starts as the first one did.
    virtual void awaitEarlierRuns() const {}
    // The program's resident memory in KiB.
    virtual long residentKiB(const Process& program) const;
    // How long so far the program was ready to run but waited for a CPU (s).
    virtual double waitingSeconds(const Process& program) const;
    // Where the window's client area shows with no window manager. The program asks for
    // (50, 100), 640 by 480.
    virtual WindowPlacement designedPlacement() const;
    // What the program printed, less what only this way of running it brings about.
    virtual std::string output(const Process& program) const { return program.output(); }
    // Whether this is the Windows build, whose toolkit takes other command-line options.
    virtual bool isWindowsBuild() const { return false; }
    // Whether the program's window takes a size that another client gives its X window, as a
    // window manager that maximizes or tiles it does; managed says that one runs on the screen.
    virtual bool followsOutsideResizes(bool /*managed*/) const { return true; }
};

// This run's target.
const Target& target();

// The kinds of target, each made from the run mode's argument for it (see run_mode.h).
std::unique_ptr<Target> makeNativeTarget(const std::string& path);
std::unique_ptr<Target> makeWineTarget(const std::string& folder);
std::unique_ptr<Target> makePcTarget(const std::string& folder);
std::unique_ptr<Target> makeQemuTarget(const std::string& folder);
