// The Windows build, unpacked from its zip, under Wine on this machine.
#include "wine_target.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "failure.h"
#include "process_stats.h"
#include "scene.h"

WineTarget::WineTarget(std::string folder) : folder_(std::move(folder))
{
    // "wine-8.0 (Debian 8.0~repack-4)"
    std::ifstream file(folder_ + "/wine_version");
    std::string version;
    file >> version;
    static const std::regex major("^wine-([0-9]+)\\.");
    std::smatch found;
    if (!std::regex_search(version, found, major)) {
        fail("no Wine version in " + folder_ + "/wine_version: \"" + version + "\"");
    }
    wineMajor_ = std::stoi(found[1]);
}

std::vector<std::string> WineTarget::command(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> line{folder_ + "/veltrand"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

// On Windows the place asked for is the window's outer frame, and Wine with no window manager
// puts the client area inside it, 4 px right and 23 px down under Wine 8, 30 px down under Wine
// 10, as measured under each.
WindowPlacement WineTarget::designedPlacement() const
{
    if (wineMajor_ != 8 && wineMajor_ != 10) {
        fail("the window's place under Wine " + std::to_string(wineMajor_) + " is not known yet");
    }
    return {54, wineMajor_ == 8 ? 123 : 130, scene::width, scene::height};
}

// freeglut reads DISPLAY on Windows too, and Wine hands the X display's name to the Windows
// process, where it names no display device: exactly those two lines of notice, first, are
// taken out.
std::string WineTarget::output(const Process& program) const
{
    static const std::regex wineNotice(
        "^freeglut \\([^)\r\n]*\\): fgPlatformInitialize: CreateDC failed, Screen size info may be "
        "incorrect\r?\n"
        "This is quite likely caused by a bad '-display' parameter\r?\n");
    return std::regex_replace(
        program.output(), wineNotice, "", std::regex_constants::format_first_only);
}

// Each test's screen is an X server of its own, while the programs of one prefix share one
// Windows desktop, drawn by an explorer.exe on the X display where the first of them ran. That
// explorer.exe dies with its screen, and a program that starts while Wine's server still holds
// the dying desktop loads no display driver: Wine says "The explorer process failed to start",
// and the program exits with status 1 before it makes a window. The server ends by itself about
// 2 s after the prefix's last program, with the desktop.
void WineTarget::awaitEarlierRuns() const
{
    const pid_t server = prefixServer();
    const auto ended = [server] {
        const std::optional<TaskStat> task = readTaskStat("/proc/" + std::to_string(server));
        return !task || task->state == 'Z';
    };
    if (server != 0 && !pollUntil(ended, scaled(waits::processEnd), 10ms)) {
        fail("Wine's server for " + folder_ + "/prefix, process " + std::to_string(server)
            + ", was still running " + inSeconds(scaled(waits::processEnd))
            + " after the last run");
    }
    wineserver_ = 0;
    serverWaited_ = 0;
}

pid_t WineTarget::prefixServer() const
{
    const std::string prefix = "WINEPREFIX=" + folder_ + "/prefix";
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream command(entry.path() / "comm");
        std::string name;
        // Debian's is named for its word size: wineserver64.
        if (!(command >> name) || name.rfind("wineserver", 0) != 0) {
            continue;
        }
        std::ifstream environment(entry.path() / "environ");
        for (std::string variable; std::getline(environment, variable, '\0');) {
            if (variable == prefix) {
                return std::stoi(entry.path().filename().string());
            }
        }
    }
    return 0;
}

// Wine's server takes part in each Windows call that waits or passes on a message: the program
// waits on it as on the X server. The server ends about 2 s after the program, and what it was
// held back until then stays counted.
double WineTarget::waitingSeconds(const Process& program) const
{
    if (wineserver_ == 0) {
        wineserver_ = prefixServer();
    }
    if (wineserver_ != 0) {
        try {
            serverWaited_ = ::waitingSeconds(wineserver_);
        } catch (const std::runtime_error&) {
            wineserver_ = 0;  // it has ended since, and its last reading holds
        }
    }
    return Target::waitingSeconds(program) + serverWaited_;
}

std::unique_ptr<Target> makeWineTarget(const std::string& folder)
{
    return std::make_unique<WineTarget>(folder);
}
