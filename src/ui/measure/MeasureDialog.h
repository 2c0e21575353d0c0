#pragma once
// Measures a folder's real disk use against a drive's cluster size, a chosen
// size or all six sizes. The walk runs on this thread; between folders the
// dialog lets pending events run, so Stop and Close keep working.

#include "core/settings/Settings.h"
#include "ui/dialogs/TemplateDialog.h"
#include "core/volume/DriveTable.h"

#include <chrono>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReadOnlyEdit;

class MeasureDialog : public TemplateDialog {
    Q_OBJECT
public:
    MeasureDialog(const NumberOptions& options, DriveSource& drives, QWidget* parent = nullptr);

    // Lets pending events run (at most every few milliseconds, so that a walk
    // of many small folders does not spend its time in the event loop) and
    // tells whether the walk must stop.
    bool processPendingEvents();
    bool isBusy() const { return busy; }

public slots:
    void reject() override;   // Close, Escape, the close box

protected:
    void initDialog() override;

private:
    void onMeasure();
    void onBrowse();
    void clearResults();
    void setBusy(bool on);

    NumberOptions numberOptions;
    DriveSource& driveSource;
    std::vector<std::string> driveRoots;   // the drive items of the reference list
    bool stop = false;
    bool closed = false;
    bool busy = false;
    bool validating = false;
    std::chrono::steady_clock::time_point lastPump;

    QLineEdit* folderBox = nullptr;
    QPushButton* browseButton = nullptr;
    QCheckBox* subfoldersBox = nullptr;
    QComboBox* referenceList = nullptr;
    QPushButton* measureButton = nullptr;
    QLabel* clusterSizeLabel = nullptr;
    QLabel* measureTimeLabel = nullptr;
    ReadOnlyEdit* foldersBox = nullptr;
    ReadOnlyEdit* filesBox = nullptr;
    ReadOnlyEdit* totalSizeBox = nullptr;
    ReadOnlyEdit* totalDiskUseBox = nullptr;
};
