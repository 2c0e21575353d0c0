// SPDX-License-Identifier: GPL-3.0-or-later
// The window program, started by `brimvale` for a window (installed in
// libexec): Qt's options, a folder to open measured, or nothing.
#include "cli/CommandLine.h"
#include "core/measure/FolderSource.h"
#include "platform/TerminationSignals.h"
#include "ui/app/Application.h"
#include "ui/widgets/PathText.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {
// While Qt starts, its complaints about the display platform are kept, and a
// platform that cannot start ends the program with one line that says why,
// instead of Qt's abort.
QtMessageHandler qtHandler = nullptr;
bool starting = true;
QString missingPlatform;
QString unreachableDisplay;

void startMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (starting && context.category != nullptr && qstrcmp(context.category, "qt.qpa.plugin") == 0) {
        const QRegularExpressionMatch found =
            QRegularExpression("Could not (?:find|load) the Qt platform plugin \"([^\"]*)\"").match(message);
        if (found.hasMatch())
            missingPlatform = found.captured(1);
        return;
    }
    if (starting && context.category != nullptr && qstrcmp(context.category, "qt.qpa.xcb") == 0) {
        unreachableDisplay = message;
        return;
    }
    if (starting && type == QtFatalMsg) {
        const QString available =
            QRegularExpression("Available platform plugins are: ([^\\n]*)").match(message).captured(1).trimmed();
        QString line = message.section('\n', 0, 0);
        int status = kExitCannotMeasure;
        if (!unreachableDisplay.isEmpty()) {
            line = unreachableDisplay.simplified();
        } else if (!missingPlatform.isEmpty()) {
            // A platform asked for by name that this Qt does not have.
            line = QString("no display platform \"%1\"").arg(missingPlatform);
            if (!available.isEmpty())
                line += QString(" (available: %1)").arg(available.endsWith('.') ? available.chopped(1) : available);
            status = kExitUsage;
        }
        std::fprintf(stderr, "brimvale: %s\n", qPrintable(line));
        std::fflush(stderr);
        std::_Exit(status);
    }
    qtHandler(type, context, message);
}
}   // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    const QtOptionSplit split = splitQtOptions(args);
    const std::optional<WindowTarget> target = windowTargetOf(split.rest);
    if (!split.rest.empty() && !target) {
        // Commands are the command-line program's (brimvale), which starts
        // this one only for a window.
        std::fprintf(stderr,
                     "brimvale-window: opens the window (with a FOLDER, or --open SCAN); commands are "
                     "brimvale's\n");
        return kExitUsage;
    }
    // From here on a SIGTERM, SIGHUP or Ctrl+C closes the window normally,
    // saving the settings, even while the start-up is still under way.
    reserveDescriptorTable();
    watchTerminationSignals();
    const bool platformGiven = std::any_of(split.qtOptions.begin(), split.qtOptions.end(),
                                           [](const std::string& o) { return o == "-platform" || o == "--platform"; });
    if (const std::optional<std::string> reason = missingDisplay(); reason && !platformGiven) {
        std::fprintf(stderr, "brimvale: %s\n", reason->c_str());
        return 1;
    }
    // Qt reads its own options (-style, -platform, -reverse, ...); the window's
    // folder is not one of them.
    std::vector<char*> qtArgv{argc > 0 ? argv[0] : nullptr};
    std::vector<std::string> qtOptions = split.qtOptions;
    for (std::string& option : qtOptions)
        qtArgv.push_back(option.data());
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    qtHandler = qInstallMessageHandler(startMessages);
    Application app(qtArgc, qtArgv.data());
    starting = false;
    return app.run(target ? pathText(target->path) : QString(), target && target->scan);
}
