// SPDX-License-Identifier: GPL-3.0-or-later
// `brimvale`: the commands run here, without Qt, so that a script calling
// `brimvale measure` or `brimvale drives` starts as fast as du or df; a
// window (no arguments, a folder, Qt's options) is the window program's,
// started in this process's place with the same arguments.

#include "cli/CommandLine.h"
#include "core/measure/FolderSource.h"
#include "core/settings/IniProfile.h"
#include "core/volume/DriveTable.h"
#include "platform/Console.h"
#include "platform/Process.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {
// Where the window program is: beside this one in a build folder, in
// libexec once installed.
std::string windowProgram()
{
    const std::string folder = ownExecutableFolder();
    const std::string beside = folder + "/brimvale-window";
    return isRunnable(beside) ? beside : folder + "/" BRIMVALE_WINDOW_FROM_BINDIR "/brimvale-window";
}
}   // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const QtOptionSplit split = splitQtOptions(args);
    if (!split.rest.empty() && !windowTargetOf(split.rest)) {
        // A command: no window and no display, the profile only read.
        reserveDescriptorTable();
        endQuietlyOnClosedPipe();
        IniProfile profile(usersProfilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
        return runCommandLine(args, profile, std::make_shared<SystemDriveSource>(), std::cout, std::cerr);
    }
    const std::string window = windowProgram();
    const std::string reason = replaceProcess(window, argv);
    std::fprintf(stderr, "brimvale: cannot start the window program %s: %s\n", window.c_str(), reason.c_str());
    return 1;
}
