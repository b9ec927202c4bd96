// The start-up sequence: main.cpp built with the recording stand-in runs as a program of its own,
// whose log, written when it reaches the event loop, is compared here call by call.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "toolkit.h"

namespace {

struct ProgramRun {
    // Standard output split at newlines, without them.
    std::vector<std::string> lines;
    // The raw waitpid status, to be decoded with WIFEXITED and WEXITSTATUS.
    int status;
};

// Runs arguments[0] with its output sent into a pipe, reads that to the end, then reaps the child.
// The arguments come by value because argv needs writable pointers, which stay valid while this
// copy lives.
ProgramRun runStartupProgram(std::vector<std::string> arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    // posix_spawn finds the end of argv by this null pointer; an empty argument does not end it.
    argv.push_back(nullptr);

    int output[2];
    if (pipe(output) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would never see end of file.
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return {};
    }

    std::string text;
    char buffer[4096];
    // Reading comes before waitpid: a child that filled the pipe would block, and neither side
    // would finish. Zero or an error ends the loop.
    for (ssize_t count; (count = read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(count));
    }
    close(output[0]);
    // The -1 remains if waitpid fails.
    ProgramRun run{{}, -1};
    waitpid(child, &run.status, 0);
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        run.lines.push_back(line);
    }
    return run;
}

}  // namespace

TEST(Startup, OpensTheWindowSetsUpTheViewWiresTheCallbacksAndEntersTheLoop)
{
    const std::string program = STARTUP_PROGRAM;
    // Seven arguments with the program's own name, hence glutInit(7, ...) below. The empty one,
    // the one with a space and the bytes that are not UTF-8 must arrive unchanged.
    const ProgramRun run = runStartupProgram(
        {program, "-geometry", "200x150+5+5", "", "two words", "-display", "\xff\xfe not utf-8"});

    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    EXPECT_EQ(run.lines,
        (std::vector<std::string>{
            "glutInit(7, [\"" + program
                + "\", \"-geometry\", \"200x150+5+5\", \"\", \"two words\", "
                  "\"-display\", \"\xff\xfe not utf-8\"])",
            "glutInitDisplayMode(" + std::to_string(GLUT_DOUBLE | GLUT_RGB) + ")",
            "glutInitWindowPosition(50, 100)",
            "glutInitWindowSize(640, 480)",
            "glutCreateWindow(\"Veltrand\")",
            "adaptToWindowSystem()",
            "glClearColor(0, 0, 1, 0)",
            "glMatrixMode(GL_PROJECTION)",
            "gluOrtho2D(0, 640, 480, 0)",
            "glMatrixMode(GL_MODELVIEW)",
            "glutDisplayFunc(drawScene)",
            "glutReshapeFunc(onReshape)",
            "glutMouseFunc(onMouseButton)",
            "glutMotionFunc(onMouseMotion)",
            "glutKeyboardFunc(onKey)",
            "glutTimerFunc(30, stepFall, 1)",
            "glutMainLoop()",
        }));
}
