// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures a folder's real disk use against a drive's cluster size, a chosen
// size or all six sizes. The dialog is a small state machine: idle; asking
// the reference drive for its cluster size (off the UI thread: a stalled
// mount must not freeze it); measuring, through a MeasureJob whose counts
// show as they come. Stop, Close, Escape and the close box drop what is under
// way at once: a query or a walk held in the kernel by a stalled mount ends
// on its own, and its answer goes nowhere.

#include "core/settings/Settings.h"
#include "core/volume/DriveTable.h"
#include "ui/breakdown/ScanJob.h"
#include "ui/dialogs/Dialog.h"
#include "ui/measure/MeasureJob.h"
#include "ui/widgets/BusyCursor.h"

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class BreakdownWindow;
class QPushButton;
class ReadOnlyEdit;
class VolumeQueries;

class MeasureDialog : public Dialog {
    Q_OBJECT
public:
    MeasureDialog(const NumberOptions& options, std::shared_ptr<DriveSource> drives, QWidget* parent = nullptr);
    ~MeasureDialog() override;

    // A walk is under way (the button reads Stop).
    bool isBusy() const { return stage == Stage::Measuring; }
    // Neither asking the reference drive nor measuring.
    bool isIdle() const { return stage == Stage::Idle; }
    // The breakdown of the last measurement, while it is open.
    BreakdownWindow* breakdownWindow() const;

public slots:
    void reject() override;   // Close, Escape, the close box

protected:
    void initDialog() override;

private:
    // The controls' signals to what they do, once the dialog is laid out.
    void connectControls();
    enum class Stage { Idle, AskingReference, Measuring };
    // What one press of Measure asked for, kept until its result shows.
    struct Pending {
        std::chrono::steady_clock::time_point start;
        std::string folder;   // as shown in the folder box
        QString reference;   // the reference list's item, for the messages
        bool allSizes = false;
        std::string driveType;   // the reference drive's filesystem type, if a drive
        std::string driveDevice;   // and what is mounted there
        std::optional<TargetFit> fit;   // what a copy would take there, once known
    };

    void onMeasure();
    void onBrowse();
    void onBreakdown();
    // Validates the folder box and the reference; false after saying why.
    bool readRequest(int& index);
    void askReference(const std::string& root);
    void referenceAnswered();
    // The reference drive's figures, or none when it did not answer in time.
    void takeReference(const std::optional<VolumeFigures>& figures);
    void startWalk(uint32_t clusterSize, std::optional<TargetFs> target = std::nullopt);
    // "A copy onto /media/stick (exfat, 128 KB clusters) would take ...: fits, ..."
    QString fitSentence() const;
    void walkFinished(const MeasureJob::Result& result);
    // "contains at least" when something below could not be read, with
    // what and why in its tooltip.
    void showUnread(const MeasureJob::Result& result);
    // Drops the query or walk under way; the dialog is idle again.
    void abandon();
    void clearResults();
    void setBusy(bool on);
    void showCounts(uint64_t folders, uint64_t files, uint64_t totalBytes);
    void clearCounts();

    NumberOptions numberOptions;
    std::shared_ptr<DriveSource> driveSource;   // shared with the reference query
    std::vector<std::string> driveRoots;   // the drive items of the reference list
    std::vector<std::string> driveTypes;   // their filesystem types
    std::vector<std::string> driveDevices;   // and what is mounted on each
    Stage stage = Stage::Idle;
    Pending pending;
    std::unique_ptr<VolumeQueries> referenceQuery;
    QTimer referenceLate;
    std::unique_ptr<MeasureJob> job;
    std::shared_ptr<const FolderTree> lastTree;   // of the result shown
    std::unique_ptr<ScanJob> remembering;   // keeping it as the folder's last scan
    QPointer<BreakdownWindow> breakdown;
    std::optional<BusyCursor> busyCursor;

    QLineEdit* folderBox = nullptr;
    QPushButton* browseButton = nullptr;
    QCheckBox* subfoldersBox = nullptr;
    QComboBox* referenceList = nullptr;
    QPushButton* measureButton = nullptr;
    QPushButton* breakdownButton = nullptr;
    QLabel* clusterSizeLabel = nullptr;
    QLabel* measureTimeLabel = nullptr;
    QLabel* containsLabel = nullptr;
    ReadOnlyEdit* foldersBox = nullptr;
    ReadOnlyEdit* filesBox = nullptr;
    ReadOnlyEdit* totalSizeBox = nullptr;
    ReadOnlyEdit* totalDiskUseBox = nullptr;
};
