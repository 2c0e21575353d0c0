#pragma once
// The main window: the drive list with its totals row, Refresh and Close. It
// owns the settings records for the whole run: loaded when it is built, saved
// when it goes away.

#include "app/Settings.h"
#include "volume/DriveTable.h"

#include <QDialog>

class DriveTableModel;
class QTableView;

class CMainDlg : public QDialog {
    Q_OBJECT
public:
    CMainDlg(ProfileStore& store, DriveSource& drives, QWidget* parent = nullptr);
    ~CMainDlg() override;

    const NumberOptions& GetNumberOptions() const { return numberOptions; }
    const StartupOptions& GetStartupOptions() const { return startupOptions; }
    QTableView* DriveList() const { return list; }

private:
    void OnRefresh();
    void OnListClicked();

    ProfileStore& store;
    StartupOptions startupOptions;
    NumberOptions numberOptions;
    DriveTableModel* model = nullptr;
    QTableView* list = nullptr;
};
