#include "ui/app/Application.h"

#include "ui/app/QtProfileStore.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/dialogs/StringTable.h"

#include <QDialog>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Written by the signal handler, read by the event loop.
int signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every setting lives below this organisation and application name.
    setOrganizationName("Tarnwick Software");
    setApplicationName(strings::appTitle);
    Q_INIT_RESOURCE(resources);   // the icon, from a static library
    setWindowIcon(QIcon(":/brimvale.png"));
    setQuitOnLastWindowClosed(false);
    connect(this, &QGuiApplication::commitDataRequest, this, &Application::endSession);
    watchTerminationSignals();
}

Application::~Application()
{
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
}

void Application::watchTerminationSignals()
{
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        endSession();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void Application::endSession()
{
    closeAllDialogs();
    // A dialog that opens while these unwind (the main window after a
    // start-up tip) is closed as soon as its own loop runs.
    QTimer::singleShot(0, [] { closeAllDialogs(); });
}

void Application::closeAllDialogs()
{
    // Hiding a modal dialog takes it off the modal stack at once, so this
    // walks outward; the nested runs unwind once control returns to them.
    for (int guard = 0; guard < 64; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            break;
        dialog->reject();
    }
}

int Application::run()
{
    QtProfileStore store;
    SystemDriveSource drives;
    {
        MainWindow dialog(store, drives);
        dialog.run();
    }
    store.flush();
    return 0;
}

bool haveDisplay(std::string& reason)
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // A platform chosen by hand (offscreen, vnc, ...) needs no display server.
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return true;
    reason = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (start it from a desktop session, "
             "or under xvfb-run)";
    return false;
}
