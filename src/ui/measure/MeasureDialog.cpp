// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/measure/MeasureDialog.h"
#include "ui/widgets/PathText.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/MeasureInput.h"
#include "core/volume/VolumeQueries.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// Takes one measurement from the press of Measure to the figures on screen. onMeasure puts the
// request into pending; a drive then goes through askReference and takeReference for its cluster
// size, while a fixed size or all sizes goes straight to startWalk. The job's signals bring the
// counts as they grow and, at the end, walkFinished. stage decides what a press does. initDialog
// lists the drives first, then these sizes, then All Sizes, and onMeasure turns an index back into
// a choice by that order, so this array must match kTableClusterSizes item for item.
const char* const kSizeItems[] = {"512 B", "2 KB", "4 KB", "8 KB", "16 KB", "32 KB"};
}   // namespace

// Only builds the controls and their layout; the reference list stays empty until initDialog. By
// default Qt moves Tab in the order widgets are created, so moving a creation line can change the
// Tab order even where the grid stays the same.
MeasureDialog::MeasureDialog(const NumberOptions& options, std::shared_ptr<DriveSource> drives, QWidget* parent)
    : Dialog(parent), numberOptions(options), driveSource(std::move(drives))
{
    setWindowTitle(tr("Measures Folder Disk Use"));
    folderBox = addEdit("folderBox");
    QLabel* intro = addWrappedLabel(tr("Enter the full path of the folder whose disk space you would like to measure "
                                       "accurately relative to the selected reference drive or size."),
                                    70);
    intro->setBuddy(folderBox);
    browseButton = addButton("browseButton", tr("&Browse..."));
    subfoldersBox = addCheckBox("subfoldersBox", tr("&Include subfolders."));
    referenceList = addList("referenceList");
    // As wide as its longest item up to a long mount path (set once filled);
    // the open list and the tooltip show longer ones whole.
    referenceList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    referenceList->setMinimumWidth(columnsWidth(15));
    QLabel* reference = addLabel(tr("&Reference Drive or Size:"), referenceList);
    measureButton = addButton("measureButton", tr("&Measure"));
    // The default button takes Enter, so a folder can be typed and measured without the mouse.
    measureButton->setDefault(true);
    clusterSizeLabel = addNamedLabel("clusterSizeLabel");
    clusterSizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    containsLabel = addNamedLabel("containsLabel", tr("The above folder contains:"));
    QLabel* contains = containsLabel;
    measureTimeLabel = addNamedLabel("measureTimeLabel");
    measureTimeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The result boxes come from one recipe, so they share the grey of a field that cannot be
    // edited and the same base size.
    const auto resultBox = [this](const char* name) {
        auto* box = add(name, new ReadOnlyEdit);
        box->setBackgroundColor(QColor(225, 225, 225));
        setBaseSize(box, 16);
        return box;
    };
    foldersBox = resultBox("foldersBox");
    QLabel* folders = addLabel(tr("&Folders:"), foldersBox);
    totalSizeBox = resultBox("totalSizeBox");
    QLabel* totalSize = addLabel(tr("Total File &Sizes:"), totalSizeBox);
    filesBox = resultBox("filesBox");
    QLabel* files = addLabel(tr("Fi&les:"), filesBox);
    totalDiskUseBox = resultBox("totalDiskUseBox");
    QLabel* totalDiskUse = addLabel(tr("Total Disk &Use:"), totalDiskUseBox);
    QPushButton* close = addButton("closeButton", tr("Close"), ButtonRole::Reject);
    // Where the space of the last measurement goes; enabled once there is one.
    breakdownButton = addButton("breakdownButton", tr("Break&down..."));
    breakdownButton->setEnabled(false);

    // Folder box and Browse; the choices; then the results in two columns,
    // labels before their boxes.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(rowGap());
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->addWidget(folderBox, 0, 0, 1, 3);
    grid->addWidget(browseButton, 0, 3);
    // Rows 1, 5 and 8 hold no widget: half a text line of height makes each the gap between two
    // groups.
    grid->setRowMinimumHeight(1, fontMetrics().height() / 2);
    grid->addWidget(subfoldersBox, 2, 0, 1, 2);
    grid->addWidget(reference, 2, 2, Qt::AlignRight);
    grid->addWidget(referenceList, 2, 3);
    grid->setRowMinimumHeight(5, fontMetrics().height() / 2);
    grid->addWidget(folders, 6, 0);
    grid->addWidget(foldersBox, 6, 1);
    grid->addWidget(totalSize, 6, 2, Qt::AlignRight);
    grid->addWidget(totalSizeBox, 6, 3);
    grid->addWidget(files, 7, 0);
    grid->addWidget(filesBox, 7, 1);
    grid->addWidget(totalDiskUse, 7, 2, Qt::AlignRight);
    grid->addWidget(totalDiskUseBox, 7, 3);
    // Rows 3 and 4 are added after rows 6 and 7 but stand above them: the row number places an
    // item, not the order of the calls.
    grid->addLayout(centredRow(nullptr, measureButton, clusterSizeLabel), 3, 0, 1, 4);
    auto* containsRow = new QHBoxLayout;
    containsRow->addWidget(contains);
    containsRow->addStretch();
    containsRow->addWidget(measureTimeLabel);
    grid->addLayout(containsRow, 4, 0, 1, 4);
    grid->setRowMinimumHeight(8, fontMetrics().height() / 2);
    grid->addLayout(centredRow(nullptr, close, breakdownButton), 9, 0, 1, 4);
    auto* layout = new QVBoxLayout;
    layout->setSpacing(rowGap());
    layout->addWidget(intro);
    layout->addLayout(grid);
    setDialogLayout(layout);
    // Connected last, so that nothing done while building sets off a handler that expects a
    // finished dialog.
    connectControls();
}

void MeasureDialog::connectControls()
{
    folderBox->setMaxLength(static_cast<int>(kMaxFolderText));
    // textChanged also fires when code changes the text, so Browse and the tidying in readRequest
    // clear old figures just as typing does: figures never stand under a folder name that was
    // edited after them.
    connect(folderBox, &QLineEdit::textChanged, this, &MeasureDialog::clearResults);
    connect(browseButton, &QPushButton::clicked, this, &MeasureDialog::onBrowse);
    connect(measureButton, &QPushButton::clicked, this, &MeasureDialog::onMeasure);
    connect(breakdownButton, &QPushButton::clicked, this, &MeasureDialog::onBreakdown);
    // Fires once per question. Running out of time takes the same path as a drive that gave no
    // figures.
    referenceLate.setSingleShot(true);
    connect(&referenceLate, &QTimer::timeout, this, [this] { takeReference(std::nullopt); });
}

// Defined here because the header only forward-declares VolumeQueries, and its unique_ptr needs
// the complete type to delete it.
MeasureDialog::~MeasureDialog() = default;

// Fills the reference list and chooses a first item. With three drives, items 0 to 2 are the
// drives, 3 to 8 the sizes and 9 is All Sizes. The three drive vectors grow together, so one index
// serves them and the list alike.
void MeasureDialog::initDialog()
{
    QComboBox* list = referenceList;
    int selected = -1;
    for (const Drive& drive : driveSource->listDrives()) {
        driveRoots.push_back(drive.rootPath);
        driveTypes.push_back(drive.fsType);
        driveDevices.push_back(drive.device);
        list->addItem(pathText(drive.rootPath));
        // The first fixed drive wins; later ones find selected already set.
        if (selected < 0 && drive.kind == DriveKind::Fixed)
            selected = list->count() - 1;
    }
    for (const char* item : kSizeItems)
        list->addItem(item);
    list->addItem(tr("All Sizes"));
    // Without a fixed drive the first drive of any kind is taken. Without any drive selected stays
    // -1.
    if (selected < 0 && !driveRoots.empty())
        selected = 0;
    // A combo box selects its first item by itself when it is filled, so -1 has to be set as well:
    // the box is then blank and readRequest asks for a reference.
    list->setCurrentIndex(selected);
    // Mount paths are longer than drive letters: the box takes the longest
    // one's width up to 40 characters, the open list shows them whole.
    int widest = 0;
    for (const std::string& root : driveRoots)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(pathText(root)));
    // A minimum, since the grid shares its room between stretching columns
    // whatever a control would like: the path, and room for the arrow.
    const int wanted = std::min(widest, columnsWidth(40)) + 2 * list->fontMetrics().height() + 8;
    // Only ever widens, so short paths keep the 15 columns set in the constructor. A widest path
    // of 200 pixels, if within 40 columns, with a font height of 16 gives 200 + 32 + 8 = 240.
    if (wanted > list->minimumWidth()) {
        list->setMinimumWidth(wanted);
        // Every layout below the dialog's asks again (activating invalidates
        // them all), so the dialog fits the wider box.
        layout()->invalidate();
        layout()->activate();
    }
    // The column's hint covers the items alone, so the frame on both sides and a little slack are
    // added, or the longest path would be cut.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + list->view()->frameWidth() * 2 + 8);
    const auto tellWhole = [list] { list->setToolTip(list->currentText()); };
    connect(list, &QComboBox::currentIndexChanged, this, tellWhole);
    // The selection was made before the signal was connected, so the first tooltip is set by hand.
    tellWhole();
    subfoldersBox->setChecked(true);
    folderBox->setFocus();
}

// Serves both the running counts and the final ones. The disk use is not among them: it is shown
// only from a finished result.
void MeasureDialog::showCounts(uint64_t folders, uint64_t files, uint64_t totalBytes)
{
    const SizeFormatter formatter = formatterFor(numberOptions);
    foldersBox->setText(QString::fromStdString(formatter.formatCount(folders)));
    filesBox->setText(QString::fromStdString(formatter.formatCount(files)));
    totalSizeBox->setText(QString::fromStdString(formatter.formatSize(totalBytes, numberOptions.kilo1024(), true)));
}

// For a walk that ends without figures. It leaves the cluster size label alone, which
// takeReference set for this measurement; the disk use box is still empty from clearResults.
void MeasureDialog::clearCounts()
{
    for (ReadOnlyEdit* box : {foldersBox, filesBox, totalSizeBox})
        box->clear();
}

// Back to the state before any measurement, on each change of the folder text and at the start of
// a new request. The tree goes with the figures, so the breakdown button cannot open one for
// another folder.
void MeasureDialog::clearResults()
{
    for (ReadOnlyEdit* box : {foldersBox, filesBox, totalSizeBox, totalDiskUseBox})
        box->clear();
    measureTimeLabel->clear();
    // An empty result has no unread items, which brings back the plain heading and removes its
    // tooltip.
    showUnread({});
    clusterSizeLabel->clear();
    totalDiskUseBox->setToolTip(QString());
    lastTree.reset();
    breakdownButton->setEnabled(false);
}

// Locks the controls the request is made from while a walk runs. The Measure button stays enabled,
// since it is now the way to stop. Turning busy off also makes the dialog idle.
void MeasureDialog::setBusy(bool on)
{
    stage = on ? Stage::Measuring : Stage::Idle;
    measureButton->setText(on ? tr("S&top") : tr("&Measure"));
    // The list's type is spelled out because the four pointers are of different classes and none
    // could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{folderBox, browseButton, subfoldersBox, referenceList})
        control->setEnabled(!on);
}

void MeasureDialog::onBrowse()
{
    const QString folder = browseForFolder(this, tr("Select a folder to measure."), QString());
    // An empty answer keeps the folder already in the box.
    if (!folder.isEmpty())
        folderBox->setText(folder);
}

// Empty unless takeReference found a model for the drive. Its size is a placeholder 0 until
// walkFinished fills it in, so this is to be called only after that.
QString MeasureDialog::fitSentence() const
{
    if (!pending.fit)
        return {};
    const SizeFormatter formatter = formatterFor(numberOptions);
    // One arg call with all four strings replaces the markers in a single pass, so a %1 inside a
    // mount path is left as it is.
    return tr("A copy onto %1 (%2) would take %3: %4.")
        .arg(pending.reference, QString::fromStdString(targetTitle(pending.fit->fs, formatter)),
             QString::fromStdString(formatter.formatSize(pending.fit->bytes, numberOptions.kilo1024(), true)),
             QString::fromStdString(fitText(*pending.fit, numberOptions)));
}

// Held in a QPointer, so this turns null by itself once the window is deleted.
BreakdownWindow* MeasureDialog::breakdownWindow() const
{
    return breakdown;
}

void MeasureDialog::onBreakdown()
{
    if (!lastTree)
        return;
    // One breakdown at a time: a second press replaces the open window. The QPointer is null if
    // that window has already been deleted.
    if (breakdown)
        breakdown->close();
    breakdown = new BreakdownWindow(lastTree, numberOptions, this);
    breakdown->setNote(fitSentence());
    breakdown->show();
}

void MeasureDialog::reject()
{
    // Before the dialog closes, so that no answer or result arrives at a dialog that has gone.
    abandon();
    Dialog::reject();
}

// Harmless when idle. Dropping the job sets its stop flag and cancels the delivery of its result.
// The job goes before the busy cursor because its progress handler uses the cursor.
void MeasureDialog::abandon()
{
    referenceLate.stop();
    referenceQuery.reset();
    job.reset();
    busyCursor.reset();
    // Only a walk changed the button and locked the controls. Asking the drive did neither, so for
    // that stage the last line alone is enough.
    if (stage == Stage::Measuring) {
        clearCounts();   // stopped: nothing stays from the walk
        setBusy(false);
    }
    stage = Stage::Idle;
}

void MeasureDialog::onMeasure()
{
    switch (stage) {
    case Stage::Measuring:
        abandon();   // the button reads Stop
        return;
    case Stage::AskingReference:
        return;   // a second press while the drive is asked for is ignored
    case Stage::Idle:
        break;
    }
    // Taken before the drive is asked, so the time shown includes the wait for its answer.
    pending.start = std::chrono::steady_clock::now();
    int index = -1;
    if (!readRequest(index))
        return;
    // Needed even though a changed folder text clears them: measuring the same folder again
    // changes no text and sends no signal.
    clearResults();
    const int driveCount = static_cast<int>(driveRoots.size());
    // The 6 is the number of size items. With three drives, index 9 is All Sizes, and index 5 is
    // the third size, 5 - 3 = 2 in the table.
    pending.allSizes = index >= driveCount + 6;
    pending.driveType = index < driveCount ? driveTypes[index] : std::string();
    pending.driveDevice = index < driveCount ? driveDevices[index] : std::string();
    // Otherwise a size chosen after a drive would still show that drive's prediction.
    pending.fit.reset();
    if (index < driveCount)
        askReference(driveRoots[index]);
    else
        startWalk(pending.allSizes ? 0 : kTableClusterSizes[index - driveCount]);
}

// The box is rewritten twice, first trimmed and then as the full path, so the user sees which
// folder is really measured. A refusal leaves the stage idle, and index counts only when this
// returns true.
bool MeasureDialog::readRequest(int& index)
{
    const std::string text = trimFolderText(pathBytes(folderBox->text()));
    folderBox->setText(pathText(text));
    if (text.empty()) {
        showMessageBox(this, tr("Please select a root (or main) folder."));
        return false;
    }
    const std::optional<std::string> folder =
        makeFullPath(text, QDir::currentPath().toStdString(), QDir::homePath().toStdString());
    if (!folder) {
        showMessageBox(this, tr("Could not understand the folder name."));
        return false;
    }
    folderBox->setText(pathText(*folder));
    pending.folder = *folder;
    index = listIndex(referenceList);
    if (index < 0) {
        showMessageBox(this, tr("Please select a reference drive or size."));
        return false;
    }
    // Kept as text, since the messages and the prediction name the reference after the list may
    // have changed.
    pending.reference = referenceList->itemText(index);
    return true;
}

void MeasureDialog::askReference(const std::string& root)
{
    // A drive unmounted since the list was made would answer for the
    // filesystem below its mount point: it counts as no disk.
    const std::vector<Drive> mounted = driveSource->listDrives();
    if (std::none_of(mounted.begin(), mounted.end(), [&root](const Drive& drive) { return drive.rootPath == root; })) {
        // The same end as a query without an answer: the message asks for a disk and the stage
        // stays idle.
        takeReference(std::nullopt);
        return;
    }
    // Off the UI thread, as the main window asks; the answer comes back as a
    // queued call, and one that has not come in time counts as no disk.
    stage = Stage::AskingReference;
    // Stays until takeReference or abandon removes it.
    busyCursor.emplace(*this);
    // A FUSE driver's block device says nothing of its filesystem: its boot
    // sector is read there too, for the prediction.
    referenceQuery = std::make_unique<VolumeQueries>(
        [source = driveSource, type = pending.driveType, device = pending.driveDevice](const std::string& mountPoint) {
            // Works on its own copies of the source, type and device, so it touches nothing of the
            // dialog and may outlast this measurement.
            std::optional<VolumeFigures> figures = source->queryVolume(mountPoint);
            // When the probe finds nothing the type stays empty, and takeReference falls back on
            // the type the mount reports.
            if (figures && type == "fuseblk")
                figures->probedType = probeFilesystemType(device).value_or("");
            return figures;
        },
        [this] { QMetaObject::invokeMethod(this, &MeasureDialog::referenceAnswered, Qt::QueuedConnection); });
    referenceQuery->ask(root);
    // Answer and timer race: whichever comes first reaches takeReference, which stops the timer
    // and drops the query.
    referenceLate.start(kVolumeQueryLate);
}

void MeasureDialog::referenceAnswered()
{
    if (!referenceQuery)
        return;   // abandoned meanwhile
    const std::vector<VolumeQueries::Answer> answers = referenceQuery->takeAnswers();
    // A queued call from a dropped query can arrive while a newer one waits. It finds no answers,
    // and the newer query goes on waiting. Only one mount point is asked, so the first answer is
    // the one.
    if (!answers.empty())
        takeReference(answers.front().figures);
}

// The end of asking, with or without figures. Everything is put away before any message shows, so
// the timer cannot bring a second one. figures belongs to the caller, so dropping the query does
// not take it away.
void MeasureDialog::takeReference(const std::optional<VolumeFigures>& figures)
{
    referenceLate.stop();
    referenceQuery.reset();
    busyCursor.reset();
    stage = Stage::Idle;
    const QString& item = pending.reference;
    if (!figures) {
        showMessageBox(this, tr("Please insert a disk into %1 and try again.").arg(item));
        return;
    }
    // Zero must not go on to the walk, which takes it to mean the cluster size of the measured
    // folder's own filesystem, not the chosen drive's.
    if (figures->clusterSize == 0) {
        showMessageBox(this,
                       tr("The cluster size for drive %1 was not determined.  Please select another "
                          "drive or a size.")
                           .arg(item));
        return;
    }
    const SizeFormatter formatter = formatterFor(numberOptions);
    // Passes true where the totals pass the user's setting, so a cluster size is always counted in
    // units of 1024.
    clusterSizeLabel->setText(
        tr("Cluster size: %1").arg(QString::fromStdString(formatter.formatSize(figures->clusterSize, true, false))));
    // A drive whose filesystem has a model: what a copy would take there too.
    std::optional<TargetFs> target;
    // The probed type comes before the reported one. Without a model, or with a cluster size the
    // model does not allow, the walk still runs, only without a prediction.
    if (const std::optional<TargetKind> kind =
            targetKindOfType(figures->probedType.empty() ? pending.driveType : figures->probedType);
        kind && allowsClusterSize(*kind, figures->clusterSize)) {
        target = TargetFs{*kind, figures->clusterSize};
        // The two zeros are filled in by walkFinished; the free space is the drive's at the time
        // it answered.
        pending.fit = TargetFit{*target, 0, 0, figures->freeBytes};
    }
    startWalk(figures->clusterSize, target);
}

void MeasureDialog::startWalk(uint32_t clusterSize, std::optional<TargetFs> target)
{
    lastTree.reset();
    breakdownButton->setEnabled(false);
    if (breakdown)
        breakdown->close();   // it showed the last measurement
    setBusy(true);
    busyCursor.emplace(*this);
    MeasureJob::Request request;
    request.path = pending.folder;
    request.includeSubfolders = subfoldersBox->isChecked();
    request.allSizes = pending.allSizes;
    request.clusterSize = clusterSize;
    request.target = target;
    job = std::make_unique<MeasureJob>(std::move(request));
    connect(job.get(), &MeasureJob::progressed, this, [this](uint64_t folders, uint64_t files, uint64_t bytes) {
        // The cursor must exist whenever this runs: it is set before the job starts and removed
        // only after the job is dropped or its timer has stopped.
        busyCursor->apply();
        showCounts(folders, files, bytes);
    });
    connect(job.get(), &MeasureJob::finished, this, &MeasureDialog::walkFinished);
    job->start();
}

// With 1 unread folder and 12 unexamined files the heading says "at least", and the tooltip gives
// one line for each count, then the paths and reasons known.
void MeasureDialog::showUnread(const MeasureJob::Result& result)
{
    if (result.unreadFolders == 0 && result.unexaminedFiles == 0) {
        containsLabel->setText(tr("The above folder contains:"));
        containsLabel->setToolTip(QString());
        return;
    }
    // What could not be read counts as empty: the figures are the least it holds.
    containsLabel->setText(tr("The above folder contains at least:"));
    const SizeFormatter formatter = formatterFor(numberOptions);
    const auto count = [&](uint64_t n) { return QString::fromStdString(formatter.formatCount(n)); };
    QStringList lines;
    if (result.unreadFolders > 0)
        lines << (result.unreadFolders == 1 ? tr("1 folder could not be read.")
                                            : tr("%1 folders could not be read.").arg(count(result.unreadFolders)));
    if (result.unexaminedFiles > 0)
        lines << (result.unexaminedFiles == 1
                      ? tr("1 file could not be examined.")
                      : tr("%1 files could not be examined.").arg(count(result.unexaminedFiles)));
    // The job names at most five items, so there may be fewer lines here than the counts say.
    for (const MeasureReport::Unreadable& item : result.firstUnread)
        lines << tr("%1: %2").arg(pathText(item.path), QString::fromStdString(item.reason));
    containsLabel->setToolTip(lines.join('\n'));
}

// Where a walk that was not stopped ends. The result holds a table, the figures for one size, or
// neither when the folder could not be measured.
void MeasureDialog::walkFinished(const MeasureJob::Result& result)
{
    // The job is inside its own signal: it goes once control is back.
    job.release()->deleteLater();
    if (pending.allSizes) {
        // The running counts are cleared because the all-sizes result is shown in its own dialog.
        clearCounts();
        if (result.table) {
            SizeTableDialog sizeTable(makeSizeTableTexts(pending.folder, *result.table, numberOptions),
                                      makeSizeTableTexts(pending.folder, *result.table, numberOptions, true), this);
            sizeTable.run();
        }
    } else if (result.use) {
        const SizeFormatter formatter = formatterFor(numberOptions);
        const bool base1024 = numberOptions.kilo1024();
        showCounts(result.use->folders, result.use->files, result.use->totalBytes);
        // One cluster size was asked for, so its figure is the first.
        totalDiskUseBox->setText(QString::fromStdString(formatter.formatSize(result.use->diskUse[0], base1024, true)));
        // A steady clock, so that setting the system time during a walk does not falsify the
        // duration.
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - pending.start;
        measureTimeLabel->setText(QString::fromStdString(measureTimeText(formatter, seconds.count())));
        // Set only if the walk was given a target, so these extras belong to the same drive.
        if (pending.fit) {
            pending.fit->bytes = result.use->extras.targetBytes;
            pending.fit->tooLarge = result.use->extras.targetTooLarge;
        }
        // The box keeps its text; what a copy onto the reference drive would
        // take is its tooltip, and the breakdown's summary.
        totalDiskUseBox->setToolTip(fitSentence());
        showUnread(result);
    } else {
        clearCounts();   // no figure: nothing stays from the walk
    }
    // Null when there are no figures, which leaves the button disabled.
    lastTree = result.tree;
    breakdownButton->setEnabled(lastTree != nullptr);
    // What Compare with Last Time compares against, next time.
    if (lastTree && !remembering) {
        // One at a time: while an earlier tree is still being kept, this one is not.
        remembering.reset(ScanJob::remember(lastTree));
        // The handler runs inside the job's own signal, so it is deleted later; the release also
        // lets the next measurement be kept.
        if (remembering)
            connect(remembering.get(), &ScanJob::finished, this, [this] { remembering.release()->deleteLater(); });
    }
    busyCursor.reset();
    setBusy(false);
    // Last, so the message appears with the normal cursor and the controls usable again.
    if (!result.problem.empty())
        showMessageBox(this,
                       tr("The folder %1 cannot be read: %2.")
                           .arg(pathText(pending.folder), QString::fromLocal8Bit(result.problem)));
}
