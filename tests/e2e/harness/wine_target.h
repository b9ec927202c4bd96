// The Windows build under Wine, for the targets that run it so (wine_target.cpp, pc_target.cpp).
#pragma once

#include <sys/types.h>

#include "target.h"

// The argument is a folder holding `veltrand`, a command that runs the program under Wine with
// the arguments it is given, and `wine_version`, what Wine said it is.
class WineTarget : public Target {
public:
    explicit WineTarget(std::string folder);

    std::vector<std::string> command(const std::vector<std::string>& arguments) const override;
    void awaitEarlierRuns() const override;
    WindowPlacement designedPlacement() const override;
    std::string output(const Process& program) const override;
    double waitingSeconds(const Process& program) const override;
    bool isWindowsBuild() const override { return true; }
    // HACK: Wine 10: with no window manager, Wine 10 (Debian 13's) gives the X window the new size
    // and leaves the Windows window inside it at the old one, where Wine 8 (Debian 12's) resizes
    // both; through a window manager both resize.
    bool followsOutsideResizes(bool managed) const override { return managed || wineMajor_ < 10; }

protected:
    const std::string& folder() const { return folder_; }

private:
    // The prefix's Wine server, the one whose environment names it; 0 if none runs.
    pid_t prefixServer() const;

    std::string folder_;
    int wineMajor_ = 0;
    mutable pid_t wineserver_ = 0;     // found the first time it is asked for after a start
    mutable double serverWaited_ = 0;  // its time held back when last read (s)
};
