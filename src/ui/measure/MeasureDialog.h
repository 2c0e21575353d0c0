#pragma once
// Measures a folder's real disk use against a drive's cluster size, a chosen
// size or all six sizes. The walk runs on worker threads while this dialog
// keeps answering, shows the counts so far, and stops the walk on Stop,
// Close, Escape or the close box. It stops waiting for the walk at once: a
// walk held in the kernel by a stalled mount is left to end on its own, and
// its result goes nowhere.

#include "core/settings/Settings.h"
#include "ui/dialogs/TemplateDialog.h"
#include "core/volume/DriveTable.h"

#include <chrono>
#include <memory>

class QCheckBox;
class QEventLoop;
struct WalkRun;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReadOnlyEdit;

class MeasureDialog : public TemplateDialog {
    Q_OBJECT
public:
    MeasureDialog(const NumberOptions& options, std::shared_ptr<DriveSource> drives, QWidget* parent = nullptr);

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
    void showCounts(uint64_t folders, uint64_t files, uint64_t totalBytes);
    void clearCounts();
    // The reference drive's figures, or none when it does not answer in time.
    std::optional<VolumeFigures> askReference(const std::string& root);
    // Stop or close: the walk is told to stop, and nobody waits for it.
    void stopWaiting();

    NumberOptions numberOptions;
    std::shared_ptr<DriveSource> driveSource;   // shared with the reference query
    std::vector<std::string> driveRoots;   // the drive items of the reference list
    std::shared_ptr<WalkRun> walk;   // the walk under way, shared with its thread
    QEventLoop* waiting = nullptr;   // while the walk runs
    bool closed = false;
    bool busy = false;
    bool validating = false;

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
