#pragma once
// The main window. It owns the settings records for the whole run, shows the
// drive table, opens every other dialog, and saves the settings, the column
// widths and its placement when it ends.

#include "core/settings/Settings.h"
#include "ui/dialogs/TemplateDialog.h"
#include "ui/mainwindow/WindowPlacement.h"
#include "core/volume/DriveTable.h"

#include <memory>

class DriveListView;
class ReadOnlyEdit;
class QAction;
class QMenu;

class MainWindow : public TemplateDialog {
    Q_OBJECT
public:
    MainWindow(ProfileStore& store, DriveSource& drives, QWidget* parent = nullptr);
    ~MainWindow() override;

    // A window-menu command (the low four bits are ignored).
    void OnSysCommand(int command);

    const NumberOptions& GetNumberOptions() const { return numberOptions; }
    const StartupOptions& GetStartupOptions() const { return startupOptions; }
    DriveListView* DriveList() const { return driveList; }
    QMenu* WindowMenu() const { return windowMenu; }
    // The window-menu item of a command, or of Restore, Move, Minimize, Close
    // by position (0, 1, 2, 4).
    QAction* MenuCommand(int command) const;
    QAction* MenuItemAt(int position) const;

public slots:
    void done(int result) override;

protected:
    void OnInitDialog() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindowMenu();
    void ShowWindowMenu(const QPoint& globalPos);
    DriveFilter ReadFilter() const;
    void OnRefresh();
    void OnNumberOptions();
    void OnSizeDefinition();
    void ShowTipOfTheDay();
    void ShowSizeDefinition();
    void SaveOnExit();

    ProfileStore& store;
    DriveSource& driveSource;
    StartupOptions startupOptions;
    NumberOptions numberOptions;
    DriveListView* driveList = nullptr;
    ReadOnlyEdit* sizeDefinitionBox = nullptr;
    QMenu* windowMenu = nullptr;
    std::unique_ptr<WindowPlacement> placement;
    bool saved = false;
};
