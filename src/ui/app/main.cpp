// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"
#include "core/volume/DriveTable.h"
#include "ui/app/Application.h"
#include "ui/app/QtProfileStore.h"
#include "ui/dialogs/StringTable.h"
#include "platform/Console.h"
#include "platform/TerminationSignals.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const std::optional<std::string> folder = folderToOpen(args);
    if (!args.empty() && !folder) {
        // A command: no window and no display, the profile only read.
        endQuietlyOnClosedPipe();
        QCoreApplication::setOrganizationName("Tarnwick Software");
        QCoreApplication::setApplicationName(strings::appTitle);
        QtProfileStore profile(QtProfileStore::Mode::ReadOnly);
        return runCommandLine(args, profile, std::make_shared<SystemDriveSource>(), std::cout, std::cerr);
    }
    // From here on a SIGTERM, SIGHUP or Ctrl+C closes the window normally,
    // saving the settings, even while the start-up is still under way.
    watchTerminationSignals();
    if (const std::optional<std::string> reason = missingDisplay()) {
        std::fprintf(stderr, "brimvale: %s\n", reason->c_str());
        return 1;
    }
    // Qt reads options of its own from the command line; the window takes
    // none (its command line is the one above), so Qt sees only the name.
    int qtArgc = argc > 0 ? 1 : 0;
    char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
    Application app(qtArgc, qtArgv);
    return app.run(folder ? QFile::decodeName(QByteArray::fromStdString(*folder)) : QString());
}
