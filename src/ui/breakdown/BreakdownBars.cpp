// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownBars.h"
#include "core/settings/BreakdownChoices.h"
#include "ui/app/QtProfileStore.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownSession.h"
#include "ui/breakdown/FolderTreeView.h"

#include "core/scan/ScanCache.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/PathText.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

#include <algorithm>

namespace {
// The Colour by list's entries, in their order; Growth is there after a
// comparison.
enum ColourChoice { ByType, BySlack, ByAge, ByGrowth };

// Where the scan dialogs start: the folder of the last scan saved or
// opened (in this run), else the user's documents, else the home folder;
// each only while it is a folder the user may write to (or, to open, read).
QString& lastScanFolder()
{
    // One value for the whole program run, shared by every ScanButtons and returned by reference
    // so that openScan() and saveScan() can assign to it. It is empty until one of them has had a
    // path chosen, which is why scanFolder() tests for empty.
    static QString folder;
    return folder;
}

// `save` picks the test: a folder that can be read but not written is good enough to open from,
// yet is passed over for saving. The home folder is also the last resort when no candidate passes,
// so the result may then be a folder that failed the test.
QString scanFolder(bool save)
{
    for (const QString& folder :
         {lastScanFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath()}) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && (save ? info.isWritable() : info.isReadable()))
            return folder;
    }
    return QDir::homePath();
}

QHBoxLayout* rowOf(QWidget* owner, std::initializer_list<QWidget*> widgets)
{
    // Giving the layout its owner installs it there, and each widget added becomes the owner's
    // child. The constructors below create labels, lists and buttons without a parent and rely on
    // this to have them deleted with the row.
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        row->addWidget(widget);
    return row;
}
}   // namespace

ProgressRow::ProgressRow(QWidget* parent)
    : QWidget(parent), bar(new QProgressBar), label(new QLabel), button(new QPushButton(tr("S&top")))
{
    setObjectName("progressRow");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage, since the total work is not
    // known.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumWidth(fontMetrics().horizontalAdvance(QString(16, 'x')));
    label->setObjectName("progressLabel");
    button->setObjectName("stopButton");
    layout->addWidget(bar);
    layout->addWidget(label, 1);
    layout->addWidget(button);
    // Hidden until showProgress() is first called; an explicit hide() keeps it so when the parent
    // is shown.
    hide();
    connect(button, &QPushButton::clicked, this, &ProgressRow::buttonClicked);
}

// Undoes whatever showEnded() changed (bar hidden, button renamed or hidden), so the row can go
// from ended back to running. It may be called repeatedly while a job runs.
void ProgressRow::showProgress(const QString& text)
{
    bar->show();
    button->setText(tr("S&top"));
    button->show();
    label->setText(text);
    show();
}

// Does not show the row itself: it counts on an earlier showProgress() having done that. The
// button sends the same buttonClicked() whether it reads Stop or `again`, so the receiver has to
// know which state the job is in.
void ProgressRow::showEnded(const QString& why, const QString& again)
{
    bar->hide();
    label->setText(why);
    button->setText(again);
    button->setVisible(!again.isEmpty());
}

// The lists are filled before their signals are connected, so the first entry becoming current at
// this point announces nothing. Entry positions carry meaning: figure() casts a position to
// Figure, and the colour list is read through ColourChoice, so entries must keep those orders.
FigureChoices::FigureChoices(QWidget* parent) : QWidget(parent), sizeByList(new QComboBox), colourByList(new QComboBox)
{
    sizeByList->setObjectName("sizeByList");
    // The same words as the figures' headings.
    sizeByList->addItems({BreakdownModel::tr("Disk Use"), BreakdownModel::tr("Allocated"), BreakdownModel::tr("Size"),
                          BreakdownModel::tr("Frees")});
    sizeByList->setAccessibleName(tr("Size by"));
    sizeByList->setToolTip(
        tr("Disk Use: what the files take at the cluster size, cluster by cluster.\n"
           "Allocated: the blocks they hold on this disk now, each name counted, as du -l counts them.\n"
           "Size: their apparent size.\n"
           "Frees: what deleting them would give back: each file's blocks once, and nothing for a "
           "file that keeps a name elsewhere."));
    auto* sizeByLabel = new QLabel(tr("Si&ze by:"));
    sizeByLabel->setBuddy(sizeByList);
    colourByList->setObjectName("colourByList");
    // It gains "Growth" after a comparison: as wide as what it holds then.
    colourByList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    colourByList->addItems({tr("Type"), BreakdownModel::tr("Slack"), tr("Age")});
    colourByList->setAccessibleName(tr("Colour by"));
    auto* colourByLabel = new QLabel(tr("Colou&r by:"));
    colourByLabel->setBuddy(colourByList);
    rowOf(this, {sizeByLabel, sizeByList, colourByLabel, colourByList});
    // currentIndexChanged comes for changes made by the user and by code alike, so setFigure() and
    // chooseAsLastTime() also reach the listeners; activated, used for saving below, comes for the
    // user's picks only.
    connect(sizeByList, &QComboBox::currentIndexChanged, this, [this] { emit figureChosen(figure()); });
    // Only what the user picks is kept, not what a window chose for itself.
    connect(sizeByList, &QComboBox::activated, this, [](int index) {
        // A store made for this one write: it reads the settings file afresh, and its destructor
        // writes the change at the end of the lambda.
        QtProfileStore store;
        BreakdownChoices kept;
        kept.sizeBy = index;
        saveBreakdownChoices(store, kept);
    });
    connect(colourByList, &QComboBox::activated, this, [](int index) {
        if (index == ByGrowth)
            return;   // only while a comparison lasts
        QtProfileStore store;
        BreakdownChoices kept;
        kept.colourBy = index;
        saveBreakdownChoices(store, kept);
    });
    connect(colourByList, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A position other than the three named, including -1 for no entry, counts as Type.
        emit colouringChosen(index == ByGrowth      ? Colouring::Growth
                                 : index == BySlack ? Colouring::Slack
                                 : index == ByAge   ? Colouring::Age
                                                    : Colouring::Type);
    });
}

Figure FigureChoices::figure() const
{
    // A list without a current entry gives -1, which the clamp turns into the first figure rather
    // than an invalid Figure.
    return static_cast<Figure>(std::clamp(sizeByList->currentIndex(), 0, kFigureCount - 1));
}

// Emits figureChosen() through the list when the figure differs from the current one, and nothing
// when it is the same.
void FigureChoices::setFigure(Figure figure)
{
    sizeByList->setCurrentIndex(static_cast<int>(figure));
}

// A negative stored value means that nothing was chosen. Signals come only for a list whose entry
// really changes: with the first figure current and the same one kept, figureChosen() is not sent,
// so a caller needing the starting figure must ask figure().
void FigureChoices::chooseAsLastTime(Figure fallback)
{
    QtProfileStore store;
    // ByGrowth is 3, the number of colourings ahead of it, so it serves as the limit here: Growth
    // is not in the list when a window starts.
    const BreakdownChoices kept = loadBreakdownChoices(store, kFigureCount, ByGrowth);
    setFigure(kept.sizeBy >= 0 ? static_cast<Figure>(kept.sizeBy) : fallback);
    colourByList->setCurrentIndex(kept.colourBy >= 0 ? kept.colourBy : ByType);
}

void FigureChoices::offerGrowth(bool offered)
{
    if (offered) {
        // ByGrowth is position 3, so a count of 3 means that Growth is missing and 4 that it is
        // there. The test keeps a second comparison from adding it twice.
        if (colourByList->count() <= ByGrowth)
            colourByList->addItem(tr("Growth"));
        colourByList->setCurrentIndex(ByGrowth);
    } else if (colourByList->count() > ByGrowth) {
        // Type is chosen before the entry goes; removing the current entry first would leave the
        // list to pick a replacement itself and announce that colouring.
        if (colourByList->currentIndex() == ByGrowth)
            colourByList->setCurrentIndex(ByType);
        colourByList->removeItem(ByGrowth);
    }
}

ScanButtons::ScanButtons(BreakdownSession* work, const FolderTreeView* treeView, QWidget* owner)
    : QWidget(owner), session(work), view(treeView), window(owner), saveButton(new QPushButton(tr("Sa&ve Scan..."))),
      compareButton(new QPushButton(tr("Compare with &Last Time")))
{
    // Scans: this tree saved, or another opened (ncdu's and gdu's too).
    auto* openButton = new QPushButton(tr("O&pen Scan..."));
    openButton->setObjectName("openScanButton");
    openButton->setToolTip(tr("Open a saved scan (Brimvale's, ncdu's or gdu's) in a window of its own"));
    saveButton->setObjectName("saveScanButton");
    saveButton->setToolTip(tr("Save what is shown as a scan that Brimvale, ncdu and gdu can open"));
    compareButton->setObjectName("compareButton");
    compareButton->setToolTip(tr("What grew since this folder was last measured here"));
    rowOf(this, {openButton, saveButton, compareButton});
    // The buttons only start jobs. Results come back through the session's signals, which also
    // re-enable the buttons that compare() and saveScan() disable.
    connect(openButton, &QPushButton::clicked, this, &ScanButtons::openScan);
    connect(saveButton, &QPushButton::clicked, this, &ScanButtons::saveScan);
    connect(compareButton, &QPushButton::clicked, this, &ScanButtons::compare);
    connect(session, &BreakdownSession::saved, this, &ScanButtons::scanWritten);
    connect(session, &BreakdownSession::remembered, this, &ScanButtons::updateCompare);
    connect(session, &BreakdownSession::compared, this, &ScanButtons::updateCompare);
    connect(session, &BreakdownSession::compareFailed, this, [this](const QString& why) {
        updateCompare();
        showMessageBox(window, tr("Cannot read the last scan of this folder: %1").arg(why));
        emit compareFailed();
    });
}

void ScanButtons::setFromScan(bool fromScan)
{
    // A scan is compared with another scan the user chooses; a walk with
    // its folder's last one.
    scan = fromScan;
    if (scan) {
        compareButton->setText(tr("Compare with Sc&an..."));
        compareButton->setToolTip(tr("What grew since an older scan of this folder"));
    }
    updateCompare();
}

// The session's state is read afresh each time, so this can be called after any event. A scan
// needs no earlier one to exist, because the user picks it, but the tree must have finished
// loading; a walk is looked up by its root's name.
void ScanButtons::updateCompare()
{
    if (scan)
        compareButton->setEnabled(!session->isComparing() && !session->isLoading());
    else
        compareButton->setEnabled(!session->isComparing() && !previousScanOf(session->tree()->nodes[0].name).empty());
}

void ScanButtons::openScan()
{
    // An empty path means the dialog was cancelled, and the remembered folder then stays as it
    // was. The scan is not opened here: openChosen() hands the path on.
    const QString path = chooseScanFile(window, false, scanFolder(false));
    if (path.isEmpty())
        return;
    lastScanFolder() = QFileInfo(path).absolutePath();
    emit openChosen(path);
}

void ScanButtons::saveScan()
{
    if (session->isLoading() || session->isSaving())
        return;
    // The name comes from the root's last path part: "/srv/data" suggests "data.json.zst". The
    // path "/" has no last part and becomes "root.json.zst".
    QString suggested = QFileInfo(pathText(session->tree()->nodes[0].name)).fileName();
    if (suggested.isEmpty())
        suggested = "root";
    // Kept in a member because the save's outcome arrives later, in scanWritten(), whose messages
    // name the file. The isSaving() test above keeps a second save from replacing it meanwhile.
    savingTo = chooseScanFile(window, true, QDir(scanFolder(true)).filePath(suggested + ".json.zst"));
    if (savingTo.isEmpty())
        return;
    lastScanFolder() = QFileInfo(savingTo).absolutePath();
    session->saveScan(pathBytes(savingTo));
    saveButton->setEnabled(false);
}

// An empty `error` means success. The button is enabled again on both outcomes, so a failed save
// can be tried once more.
void ScanButtons::scanWritten(const QString& error)
{
    saveButton->setEnabled(true);
    if (error.isEmpty())
        emit told(tr("Saved the scan as %1.").arg(savingTo));
    else
        showMessageBox(window, tr("Cannot save the scan as %1: %2").arg(savingTo, error));
    emit saved();
}

void ScanButtons::compare()
{
    if (session->isComparing())
        return;
    // Both sources report "none" as an empty string, a cancelled dialog as well as a folder
    // without an earlier scan, so the one test below covers them.
    const std::string previous = scan ? pathBytes(chooseScanFile(window, false, scanFolder(false)))
                                      : previousScanOf(session->tree()->nodes[0].name);
    if (previous.empty())
        return;
    const BreakdownModel* shown = view->breakdownModel();
    // Size and figure are taken from the view at this moment; choosing others later does not alter
    // the arguments of a comparison already started.
    session->compareWith(previous, shown->sizeIndex(), shown->figure());
    compareButton->setEnabled(false);
}
