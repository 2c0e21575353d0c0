// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: sets where the profile lives, runs the main dialog
// modally and ends when it returns. A SIGTERM or SIGHUP closes the open
// dialogs normally, so that the main dialog saves what it saves at every
// exit; the session manager's request before a log-out only saves.

#include <QApplication>

#include <optional>
#include <string>

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // Runs the program; the main dialog has saved everything when it returns.
    // Runs the main window; with `folder`, that folder's breakdown instead,
    // walking it at once.
    // The main window; or with `folder`, its breakdown alone, walked there,
    // or with `scan` the saved scan at `folder`.
    int run(const QString& folder = {}, bool scan = false);

    // Ends every open dialog as if by Escape, the innermost first.
    static void closeAllDialogs();
    // The program is asked to end (a signal): close what is open now and
    // whatever opens while that unwinds.
    static void endSession();

    // The interface in `locale`'s language: the program's catalogue and
    // Qt's own (the file pickers, the standard buttons), replacing those
    // installed before; English where a catalogue has no text. The core's
    // texts for the window follow the same catalogues.
    static void installTranslations(const QLocale& locale);

private:
    void watchSignals();
};

// Why Qt cannot reach a display, in one line; none when it can.
std::optional<std::string> missingDisplay();
