// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/Application.h"
#include "ui/breakdown/BreakdownWindow.h"

#include "core/format/Translate.h"
#include "platform/TerminationSignals.h"
#include "ui/app/QtProfileStore.h"
#include "ui/dialogs/StringTable.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <memory>

#include <cstdlib>

namespace {
std::string translateForCore(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source).toStdString();
}

// The Menu key and Shift+F10 open the context menu where the keyboard is
// (the window menu, a list's or a tree's own menu), on every platform. The
// X11 plugin's own event for the Menu key, placed at the mouse pointer
// wherever that is, is dropped for it.
class ContextMenuKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::ContextMenu)
            return event->spontaneous() &&
                static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (!menuKey && !shiftF10)
            return false;
        // A list or tree gets it on its viewport at its current item, as a
        // click there would; anything else at its middle.
        auto* widget = static_cast<QWidget*>(watched);
        QPoint at = widget->rect().center();
        if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            widget = view->viewport();
            at = view->currentIndex().isValid() ? view->visualRect(view->currentIndex()).center()
                                                : widget->rect().center();
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(widget, &menu);
        return true;
    }
};

// Once the session ends (a SIGTERM, SIGHUP or Ctrl+C): a dialog that shows
// is closed as soon as its own loop runs, wherever the start-up or a click
// had got to.
class ClosesEveryDialog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr && dialog->isWindow())
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        return false;
    }
};
}   // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every setting lives below this organisation and application name.
    setOrganizationName("Tarnwick Software");
    setApplicationName(strings::appTitle);
    Q_INIT_RESOURCE(resources);   // the icon, from a static library
    setWindowIcon(QIcon(":/brimvale.png"));
    // The desktop matches windows to the menu entry by this name (the
    // Wayland app id) and by the window class, "Brimvale" after the name above.
    setDesktopFileName("brimvale");
    installTranslations(QLocale());
    setQuitOnLastWindowClosed(false);
    // The session manager asks before the session ends, and the log-out may
    // still be cancelled: save then, and close only on SIGTERM or SIGHUP
    // (which the end of the session sends) or when the display goes away.
    connect(this, &QGuiApplication::commitDataRequest, this, [] {
        for (QWidget* window : topLevelWidgets())
            if (auto* main = qobject_cast<MainWindow*>(window))
                main->saveAll();
    });
    watchSignals();
    installEventFilter(new ContextMenuKey(this));
}

Application::~Application()
{
    stopWatchingTerminationSignals();
}

void Application::installTranslations(const QLocale& locale)
{
    static QTranslator* own = nullptr;
    static QTranslator* qt = nullptr;
    for (QTranslator** installed : {&own, &qt}) {
        if (*installed != nullptr) {
            removeTranslator(*installed);
            delete *installed;
            *installed = nullptr;
        }
    }
    own = new QTranslator(qApp);
    if (own->load(locale, "brimvale", "_", ":/i18n"))
        installTranslator(own);
    qt = new QTranslator(qApp);
    if (qt->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qt);
    setTextTranslator(translateForCore);
}

void Application::watchSignals()
{
    const int fd = watchTerminationSignals();
    if (fd < 0)
        return;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        acknowledgeTerminationSignal();
        endSession();
    });
}

void Application::endSession()
{
    // From now on every dialog that shows is closed as soon as its own loop
    // runs: the main window after a start-up tip, and the Measure dialog it
    // would open for a folder given at the start.
    static bool ending = false;
    if (!ending) {
        ending = true;
        qApp->installEventFilter(new ClosesEveryDialog(qApp));
    }
    closeAllDialogs();
    QTimer::singleShot(0, [] { closeAllDialogs(); });
}

void Application::closeAllDialogs()
{
    // A breakdown opened on a folder is the program's only window.
    for (QWidget* window : topLevelWidgets())
        if (auto* breakdown = qobject_cast<BreakdownWindow*>(window); breakdown != nullptr && breakdown->isVisible())
            breakdown->close();
    // Hiding a modal dialog takes it off the modal stack at once, so this
    // walks outward; the nested runs unwind once control returns to them.
    for (int guard = 0; guard < 64; ++guard) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            break;
        dialog->reject();
    }
}

int Application::run(const QString& folder, bool scan)
{
    QtProfileStore store;
    if (!folder.isEmpty()) {
        // Opened on a folder (from a file manager's "Open With", or
        // `brimvale FOLDER`): its breakdown, walked there, and nothing first.
        QEventLoop loop;
        const NumberOptions numbers = loadWindowSettings(store).numbers;
        BreakdownWindow* window =
            scan ? BreakdownWindow::openingScan(folder, numbers) : BreakdownWindow::measuring(folder, numbers);
        // Until the last breakdown closes: Open Scan... opens more.
        auto open = std::make_shared<int>(0);
        std::function<void(BreakdownWindow*)> track = [&loop, open, &track](BreakdownWindow* each) {
            ++*open;
            connect(each, &BreakdownWindow::opened, &loop, [&track](BreakdownWindow* more) { track(more); });
            connect(each, &QObject::destroyed, &loop, [&loop, open] {
                if (--*open == 0)
                    loop.quit();
            });
        };
        track(window);
        window->show();
        loop.exec();
        store.flush();
        return 0;
    }
    {
        MainWindow dialog(store, std::make_shared<SystemDriveSource>());
        dialog.run();
    }
    store.flush();
    return 0;
}

std::optional<std::string> missingDisplay()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    // A platform chosen by hand (offscreen, vnc, ...) needs no display server.
    if (set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY"))
        return std::nullopt;
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (start it from a desktop session, "
           "or under xvfb-run)";
}
