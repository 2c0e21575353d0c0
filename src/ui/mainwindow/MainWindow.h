// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window. It owns the settings records for the whole run, shows the
// drive table, opens every other dialog, and saves the settings, the column
// widths and its placement when it ends.

#include "core/settings/Settings.h"
#include "core/volume/DriveTable.h"
#include "ui/dialogs/Dialog.h"
#include "ui/mainwindow/WindowCommand.h"
#include "ui/mainwindow/WindowPlacement.h"

#include <memory>

class QModelIndex;
class DriveListView;
class DriveTableModel;
class ReadOnlyEdit;
class QAction;
class QCheckBox;
class QMenu;
class QTimer;
class MountWatch;

// The settings as the windows read them: with no thousands separator
// stored, the locale's.
Settings loadWindowSettings(ProfileStore& store);

class MainWindow : public Dialog {
    Q_OBJECT
public:
    MainWindow(ProfileStore& store, std::shared_ptr<DriveSource> drives, QWidget* parent = nullptr);
    ~MainWindow() override;

    void runWindowCommand(WindowCommand command);
    // Writes the settings, column widths and placement now, and stays open
    // (the desktop session may be about to end, or the log-out be cancelled).
    void saveAll();
    void openMeasure();
    // The breakdown of the drive on `index`'s row, walked in a window of its own.
    void openBreakdownOf(const QModelIndex& index);

    const NumberOptions& numberOptions() const { return numbers; }
    const StartupOptions& startupOptions() const { return startup; }
    DriveListView* driveView() const { return driveList; }
    QMenu* windowMenu() const { return menu; }
    // The window-menu item of a command, or of Restore, Move, Minimize, Close
    // by position (0, 1, 2, 4).
    QAction* menuCommand(WindowCommand command) const;
    QAction* menuItemAt(int position) const;

    // The mount table changed: the list follows once the burst is over
    // (kMountSettle after the first change).
    void mountsChanged();
    static constexpr int kMountSettle = 200;   // ms
    static constexpr int kFiguresRefresh = 3000;   // ms, while the window shows

public slots:
    void done(int result) override;

protected:
    void initDialog() override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindowMenu();
    void showWindowMenu(const QPoint& globalPos);
    DriveFilter readFilter() const;
    void onRefresh();
    void rebuildDriveTable();
    // Until the user sizes a column (or sizes come from the profile), the
    // columns fill the list, the Drive column fitting its longest path.
    void fitColumns();
    void onNumberOptions();
    void onSizeDefinition();
    void showTipOfTheDay();
    void showSizeDefinition();
    void saveOnExit();

    ProfileStore& store;
    std::shared_ptr<DriveSource> driveSource;
    StartupOptions startup;
    NumberOptions numbers;
    DriveTableModel* driveModel = nullptr;   // owns the drive table's rows
    DriveListView* driveList = nullptr;
    ReadOnlyEdit* sizeDefinitionBox = nullptr;
    QCheckBox* removableBox = nullptr;
    QCheckBox* networkBox = nullptr;
    QCheckBox* cdDvdBox = nullptr;
    QCheckBox* ramDiskBox = nullptr;
    QMenu* menu = nullptr;
    std::unique_ptr<WindowPlacement> placement;
    std::unique_ptr<MountWatch> mountWatch;
    QTimer* mountSettle = nullptr;
    QTimer* figuresRefresh = nullptr;
    bool saved = false;
    bool automaticWidths = false;
    bool fittingColumns = false;   // our own resizing, not the user's
};
