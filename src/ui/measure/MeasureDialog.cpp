#include "ui/measure/MeasureDialog.h"

#include "core/volume/VolumeQueries.h"

#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/dialogs/SystemServices.h"
#include "core/format/SizeFormatter.h"
#include "core/measure/MeasureInput.h"
#include "core/measure/Measurement.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/dialogs/DialogTemplates.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QTimer>
#include <QAbstractItemView>

#include <algorithm>
#include <system_error>
#include <functional>
#include <mutex>
#include <thread>

// One walk's state, shared between the dialog and the thread that walks:
// the thread may outlive the dialog when a stalled mount holds it.
struct WalkRun {
    bool includeSubfolders = true;
    std::atomic<bool> stop{false};
    MeasureProgress progress;
    std::mutex mutex;   // guards what follows
    bool done = false;
    std::optional<FolderUse> use;
    std::optional<FolderUseTable> table;
    std::function<void()> finished;   // cleared once the dialog no longer waits
};

namespace {
const char* const kSizeItems[] = {"512 B", "2 KB", "4 KB", "8 KB", "16 KB", "32 KB"};
}   // namespace

MeasureDialog::MeasureDialog(const NumberOptions& options, std::shared_ptr<DriveSource> drives, QWidget* parent)
    : TemplateDialog(templates::measure(), parent), numberOptions(options), driveSource(std::move(drives))
{
    const auto resultBox = [this](const char* name) {
        auto* box = new ReadOnlyEdit;
        attachControl(name, box);
        box->setBackgroundColor(QColor(225, 225, 225));
        return box;
    };
    foldersBox = resultBox("foldersBox");
    filesBox = resultBox("filesBox");
    totalSizeBox = resultBox("totalSizeBox");
    totalDiskUseBox = resultBox("totalDiskUseBox");
    folderBox = find<QLineEdit>("folderBox");
    browseButton = find<QPushButton>("browseButton");
    subfoldersBox = find<QCheckBox>("subfoldersBox");
    referenceList = find<QComboBox>("referenceList");
    measureButton = find<QPushButton>("measureButton");
    clusterSizeLabel = find<QLabel>("clusterSizeLabel");
    measureTimeLabel = find<QLabel>("measureTimeLabel");

    folderBox->setMaxLength(static_cast<int>(kMaxFolderText));
    connect(folderBox, &QLineEdit::textChanged, this, &MeasureDialog::clearResults);
    connect(browseButton, &QPushButton::clicked, this, &MeasureDialog::onBrowse);
    connect(measureButton, &QPushButton::clicked, this, &MeasureDialog::onMeasure);
}

void MeasureDialog::initDialog()
{
    QComboBox* list = referenceList;
    int selected = -1;
    for (const Drive& drive : driveSource->listDrives()) {
        driveRoots.push_back(drive.rootPath);
        list->addItem(QFile::decodeName(drive.rootPath.c_str()));
        if (selected < 0 && drive.kind == DriveKind::Fixed)
            selected = list->count() - 1;
    }
    for (const char* item : kSizeItems)
        list->addItem(item);
    list->addItem("All Sizes");
    if (selected < 0 && !driveRoots.empty())
        selected = 0;
    list->setCurrentIndex(selected);
    // Mount paths are longer than drive letters: let the open list show them whole.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + list->view()->frameWidth() * 2 + 8);
    subfoldersBox->setChecked(true);
    folderBox->setFocus();
}

void MeasureDialog::showCounts(uint64_t folders, uint64_t files, uint64_t totalBytes)
{
    const SizeFormatter formatter = formatterFor(numberOptions);
    foldersBox->setText(QString::fromStdString(formatter.formatCount64(folders)));
    filesBox->setText(QString::fromStdString(formatter.formatCount64(files)));
    totalSizeBox->setText(
        QString::fromStdString(formatter.formatSize(totalBytes, numberOptions.sizeDefinition != 0, true)));
}

void MeasureDialog::clearCounts()
{
    for (ReadOnlyEdit* box : {foldersBox, filesBox, totalSizeBox})
        box->clear();
}

void MeasureDialog::clearResults()
{
    for (ReadOnlyEdit* box : {foldersBox, filesBox, totalSizeBox, totalDiskUseBox})
        box->clear();
    measureTimeLabel->clear();
    clusterSizeLabel->clear();
    // Let the emptied boxes show before the checks that may take a moment.
    QCoreApplication::processEvents();
}

void MeasureDialog::setBusy(bool on)
{
    busy = on;
    measureButton->setText(on ? "S&top" : "&Measure");
    for (QWidget* control : std::initializer_list<QWidget*>{folderBox, browseButton, subfoldersBox, referenceList})
        control->setEnabled(!on);
}

void MeasureDialog::onBrowse()
{
    const QString folder = browseForFolder(this, "Select a folder to measure.", QString());
    if (!folder.isEmpty())
        folderBox->setText(folder);
}

void MeasureDialog::reject()
{
    closed = true;
    stopWaiting();
    TemplateDialog::reject();
}

void MeasureDialog::stopWaiting()
{
    if (walk)
        walk->stop = true;
    if (waiting != nullptr)
        waiting->quit();
}

std::optional<VolumeFigures> MeasureDialog::askReference(const std::string& root)
{
    // Off the UI thread, as the main window asks: a stalled network or FUSE
    // mount must not freeze the dialog. One that has not answered in time
    // counts as no disk.
    QEventLoop answered;
    VolumeQueries query(
        [source = driveSource](const std::string& mountPoint) { return source->queryVolume(mountPoint); },
        [&answered] { QMetaObject::invokeMethod(&answered, &QEventLoop::quit, Qt::QueuedConnection); });
    query.ask(root);
    if (!query.waitForAnswers(std::chrono::milliseconds(50))) {
        QTimer::singleShot(kVolumeQueryLate, &answered, &QEventLoop::quit);
        answered.exec();
    }
    const std::vector<VolumeQueries::Answer> answers = query.takeAnswers();
    return answers.empty() ? std::nullopt : answers.front().figures;
}

void MeasureDialog::onMeasure()
{
    if (busy) {
        stopWaiting();
        return;
    }
    // Validation lets events run (clearing the results repaints); a second
    // press meanwhile is ignored rather than starting a nested measurement.
    if (validating)
        return;
    validating = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } resetValidating{validating};

    const auto start = std::chrono::steady_clock::now();
    BusyCursor cursor(*this);

    const std::string text = trimFolderText(folderBox->text().toStdString());
    folderBox->setText(QString::fromStdString(text));
    if (closed)
        return;
    if (text.empty()) {
        showMessageBox(this, "Please select a root (or main) folder.");
        return;
    }
    std::string folder;
    if (!makeFullPath(text, QDir::currentPath().toStdString(), QDir::homePath().toStdString(), folder)) {
        showMessageBox(this, "Could not understand the folder name.");
        return;
    }
    folderBox->setText(QString::fromStdString(folder));
    const int index = listIndex(referenceList);
    if (index < 0) {
        showMessageBox(this, "Please select a reference drive or size.");
        return;
    }
    clearResults();
    if (closed)
        return;

    const SizeFormatter formatter = formatterFor(numberOptions);
    const int driveCount = static_cast<int>(driveRoots.size());
    const bool allSizes = index >= driveCount + 6;
    uint32_t clusterSize = 0;
    if (index < driveCount) {
        const std::string& root = driveRoots[index];
        const QString item = referenceList->itemText(index);
        // A drive unmounted since the list was made would answer for the
        // filesystem below its mount point: it counts as no disk.
        const std::vector<Drive> mounted = driveSource->listDrives();
        const bool stillMounted =
            std::any_of(mounted.begin(), mounted.end(), [&root](const Drive& drive) { return drive.rootPath == root; });
        const std::optional<VolumeFigures> figures = stillMounted ? askReference(root) : std::nullopt;
        if (closed)
            return;
        if (!figures) {
            showMessageBox(this, QString("Please insert a disk into %1 and try again.").arg(item));
            return;
        }
        clusterSize = figures->clusterSize;
        if (clusterSize == 0) {
            showMessageBox(this,
                           QString("The cluster size for drive %1 was not determined.  Please select another "
                                   "drive or a size.")
                               .arg(item));
            return;
        }
        clusterSizeLabel->setText(
            QString::fromStdString("Cluster size: " + formatter.formatSize(clusterSize, true, false)));
    } else if (!allSizes) {
        clusterSize = kTableClusterSizes[index - driveCount];
    }

    validating = false;
    setBusy(true);
    const std::string path = QFile::encodeName(QString::fromStdString(folder)).toStdString();
    walk = std::make_shared<WalkRun>();
    walk->includeSubfolders = subfoldersBox->isChecked();

    // The walk runs on worker threads; this thread keeps the dialog answering
    // and shows the counts so far about ten times a second.
    QEventLoop loop;
    waiting = &loop;
    walk->finished = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
    QTimer refresh;
    refresh.setInterval(100);
    connect(&refresh, &QTimer::timeout, this, [&] {
        cursor.apply();
        if (!closed && !walk->stop)
            showCounts(walk->progress.folders, walk->progress.files, walk->progress.totalBytes);
    });
    refresh.start();
    const auto run = [path, allSizes, clusterSize](const std::shared_ptr<WalkRun>& shared) {
        MeasureOptions options;
        options.includeSubfolders = shared->includeSubfolders;
        options.threads = 0;
        options.progress = &shared->progress;
        options.shouldStop = [state = shared.get()] { return state->stop.load(); };
        std::optional<FolderUse> use;
        std::optional<FolderUseTable> table;
        if (allSizes)
            table = measureFolderAllSizes(path, options);
        else
            use = measureFolder(path, clusterSize, options);
        const std::lock_guard lock(shared->mutex);
        shared->use = std::move(use);
        shared->table = std::move(table);
        shared->done = true;
        if (shared->finished)
            shared->finished();
    };
    try {
        std::thread(run, walk).detach();
        loop.exec();
    } catch (const std::system_error&) {
        run(walk);   // no thread to be had: walk here, as a plain call
    }
    refresh.stop();
    waiting = nullptr;
    std::optional<FolderUse> use;
    std::optional<FolderUseTable> table;
    {
        // A walk still running was stopped or closed while the kernel held it:
        // from here it answers nobody, and counts as stopped.
        const std::lock_guard lock(walk->mutex);
        walk->finished = nullptr;
        if (walk->done) {
            use = std::move(walk->use);
            table = std::move(walk->table);
        }
    }
    walk.reset();

    if (allSizes) {
        if (!closed)
            clearCounts();
        if (table && !closed) {
            SizeTableDialog sizeTable(makeSizeTableTexts(folder, *table, numberOptions), this);
            sizeTable.run();
        }
    } else if (use && !closed) {
        const bool base1024 = numberOptions.sizeDefinition != 0;
        showCounts(use->folders, use->files, use->totalBytes);
        totalDiskUseBox->setText(QString::fromStdString(formatter.formatSize(use->diskUse, base1024, true)));
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        measureTimeLabel->setText(QString::fromStdString(measureTimeText(formatter, seconds.count())));
    } else if (!closed) {
        clearCounts();   // stopped: nothing stays from the walk
    }
    if (!closed)
        setBusy(false);
}
