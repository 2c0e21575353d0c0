/*
 * Names the application so that its settings have a place, runs the main dialog to its end and
 * then writes the settings out. HaveDisplay has to be asked before construction, because
 * QApplication ends the process when it finds no display.
 */
#include "app/BrimvaleApp.h"

#include "app/QtProfileStore.h"
#include "mainwnd/MainDlg.h"
#include "res/StringTable.h"

#include <cstdlib>

CBrimvaleApp::CBrimvaleApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Every setting lives below this organisation and application name.
    setOrganizationName("Tarnwick Software");
    setApplicationName(QString::fromStdString(LoadResString(IDS_APP_TITLE)));
}

int CBrimvaleApp::InitInstance()
{
    QtProfileStore store;
    SystemDriveSource drives;
    {
        // The inner block destroys the dialog before Sync, so anything stored on its way out is
        // included.
        CMainDlg dialog(store, drives);
        dialog.exec();
    }
    store.Sync();
    return 0;
}

bool HaveDisplay(std::string& reason)
{
    // An empty variable counts as unset.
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
