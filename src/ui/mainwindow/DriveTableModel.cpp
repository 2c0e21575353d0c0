// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/DriveTableModel.h"

#include <QMetaObject>

namespace {
Qt::Alignment alignment(int column)
{
    return (static_cast<DriveColumn>(column) == DriveColumn::Drive ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

// Long enough for any healthy filesystem to answer, short enough that a
// Refresh click does not feel slow when one does not.
constexpr std::chrono::milliseconds kRebuildWait{50};

// A drive is its mount point: its number changes when a mount sorts before it.
bool sameRow(const DriveRow& a, const DriveRow& b)
{
    // Number 2 becoming 3 at the same path is still the same row, but a row numbered 0 never
    // matches one with another number.
    return (a.driveNumber == 0) == (b.driveNumber == 0) && a.rootPath == b.rootPath;
}
}   // namespace

// The query function copies the member source, not the parameter, which has been moved from by
// then; source must therefore be declared before queries. The second function runs on another
// thread and touches only the atomic flag and the event queue.
DriveTableModel::DriveTableModel(std::shared_ptr<DriveSource> driveSource, QObject* parent)
    : QAbstractTableModel(parent), source(std::move(driveSource)),
      queries([source = source](const std::string& mountPoint) { return source->queryVolume(mountPoint); },
              [this] {
                  // On a query's thread: one posted call collects all answers
                  // that arrive before it runs.
                  if (!answerPosted.exchange(true))
                      QMetaObject::invokeMethod(this, &DriveTableModel::collectAnswers, Qt::QueuedConnection);
              })
{
    lateCheck.setInterval(250);
    connect(&lateCheck, &QTimer::timeout, this, &DriveTableModel::markLateDrives);
}

// Starts the table over on the caller's thread. It waits at most kRebuildWait; drives that have
// not answered by then are shown without figures, and their answers come in later through
// collectAnswers. The totals go back to covering all drives.
void DriveTableModel::rebuild(const DriveFilter& newFilter)
{
    filter = newFilter;
    listed = source->listDrives();
    askAll();
    queries.waitForAnswers(kRebuildWait);
    storeAnswers();
    totalsOverAll = true;
    totalsScope.clear();
    beginResetModel();
    assembleInto(drives);
    endResetModel();
}

// Destroying a std::thread that is still joinable ends the program, so a listing under way is
// waited for.
DriveTableModel::~DriveTableModel()
{
    if (listingThread.joinable())
        listingThread.join();
}

// Runs one listing at a time. Calls made meanwhile only set listAgain, so three of them lead to
// one further listing, not three.
void DriveTableModel::followMounts()
{
    if (listingRuns) {
        listAgain = true;
        return;
    }
    // Assigning to a joinable std::thread would end the program, so the finished one is joined
    // first.
    if (listingThread.joinable())
        listingThread.join();   // finished: its result has come back
    listingRuns = true;
    // The thread lists through its own share of the source and posts the
    // listing back; the destructor joins it, so the posted call never
    // outlives the model.
    listingThread = std::thread([this, source = source] {
        std::vector<Drive> found = source->listDrives();
        QMetaObject::invokeMethod(
            this, [this, found = std::move(found)]() mutable { listingArrived(std::move(found)); },
            Qt::QueuedConnection);
    });
}

void DriveTableModel::listingArrived(std::vector<Drive> found)
{
    // Must be cleared before followMounts is called below, which would otherwise only set
    // listAgain again. The listing in hand is dropped in that case, because the mounts may have
    // changed since it was taken.
    listingRuns = false;
    if (listAgain) {
        listAgain = false;
        followMounts();
        return;
    }
    listed = std::move(found);
    // Forget drives that are gone: one mounted there later starts afresh.
    std::map<std::string, DriveFigures> stillThere;
    for (const Drive& drive : listed)
        if (auto it = known.find(drive.rootPath); it != known.end())
            stillThere.insert(*it);
    known = std::move(stillThere);
    askAll();
    // Shows the new set of drives at once, without waiting for the queries just asked.
    collectAnswers();
}

// Asks again about the drives already listed, without listing them anew; the old figures stay on
// show until answers replace them.
void DriveTableModel::refreshFigures()
{
    askAll();
}

// Drives the filter leaves out are not queried. Starting the timer again also restarts its
// interval, and markLateDrives stops it once nothing is outstanding.
void DriveTableModel::askAll()
{
    for (const Drive& drive : listed) {
        if (!filter.admits(drive.kind))
            continue;
        known.try_emplace(drive.rootPath);   // Waiting, unless known from before
        queries.ask(drive.rootPath);
    }
    lateCheck.start();
}

void DriveTableModel::storeAnswers()
{
    // Cleared before the answers are taken: an answer that arrives during or after the taking then
    // posts a new call. Cleared afterwards, it could leave such an answer uncollected. The worst
    // case this way is a call that finds nothing new.
    answerPosted = false;
    for (const VolumeQueries::Answer& answer : queries.takeAnswers())
        known[answer.mountPoint] = DriveFigures::answered(answer.figures);
}

void DriveTableModel::assembleInto(DriveTable& table) const
{
    table.assemble(listed, filter, [this](const std::string& rootPath) {
        const auto it = known.find(rootPath);
        return it == known.end() ? DriveFigures{} : it->second;
    });
}

// Builds the new table aside and lets follow turn the differences into row signals, so the view
// keeps its selection and scroll position, which the reset in rebuild would lose.
void DriveTableModel::collectAnswers()
{
    storeAnswers();
    DriveTable next;
    assembleInto(next);
    next.updateTotalsRow(scopeRows(next));
    follow(next);
}

void DriveTableModel::markLateDrives()
{
    if (!queries.anyOutstanding()) {
        lateCheck.stop();
        return;
    }
    // Only a drive that was not yet Late counts as a change, so later ticks of the timer do not
    // reassemble the table for the same silent drive. The state is compared before it is
    // overwritten; a later answer replaces Late through storeAnswers.
    bool changed = false;
    for (const std::string& mountPoint : queries.outstandingFor(kVolumeQueryLate)) {
        DriveFigures& figures = known[mountPoint];
        changed = changed || figures.state != DriveFigures::State::Late;
        figures = {DriveFigures::State::Late, {}};
    }
    if (changed)
        collectAnswers();
}

// An empty result means all drives. The scope is kept as root paths, so it still finds its drives
// after rows have moved. If none of them is left, the result names the totals row, since an empty
// one would sum everything.
RowSelection DriveTableModel::scopeRows(const DriveTable& table) const
{
    RowSelection rows;
    if (totalsOverAll)
        return rows;
    for (int i = 0; i + 1 < table.rowCount(); ++i)
        if (totalsScope.count(table.row(i).rootPath) != 0)
            rows.push_back(i);
    if (rows.empty())
        rows.push_back(table.rowCount() - 1);   // the totals row alone: it sums nothing
    return rows;
}

// Turns drives into next in three steps: remove, insert, then update. Each change sits between its
// begin and end call, as views need to keep their indexes right.
void DriveTableModel::follow(const DriveTable& next)
{
    const auto inNext = [&next](const DriveRow& row) {
        for (int j = 0; j < next.rowCount(); ++j)
            if (sameRow(next.row(j), row))
                return true;
        return false;
    };
    // Going from the bottom up, a removal does not shift the rows still to be checked.
    for (int i = drives.rowCount() - 1; i >= 0; --i) {
        if (inNext(drives.row(i)))
            continue;
        beginRemoveRows({}, i, i);
        drives.eraseRow(i);
        endRemoveRows();
    }
    // What is left is in the order `next` has (both follow the listing).
    for (int j = 0; j < next.rowCount(); ++j) {
        // Rows before j already match. With A, C shown and A, B, C wanted, j = 1 finds C instead
        // of B, inserts B there, and j = 2 then finds C in place.
        if (j < drives.rowCount() && sameRow(drives.row(j), next.row(j)))
            continue;
        beginInsertRows({}, j, j);
        drives.insertRow(j, next.row(j));
        endInsertRows();
    }
    for (int j = 0; j < next.rowCount(); ++j) {
        // Gathers the changed cells into one span: changes in columns 1 and 3 give one signal for
        // 1 to 3. If last stays -1, no cell reads differently and no signal goes out.
        int first = kDriveColumnCount, last = -1;
        for (int column = 0; column < kDriveColumnCount; ++column) {
            const auto c = static_cast<DriveColumn>(column);
            if (driveCellText(drives.row(j), c, numberOptions) != driveCellText(next.row(j), c, numberOptions)) {
                first = std::min(first, column);
                last = column;
            }
        }
        // Replaced even when the texts are equal, because the row can differ in what the cells do
        // not show, and before the signal, because views read the new data on receiving it.
        drives.replaceRow(j, next.row(j));
        if (last >= 0)
            emit dataChanged(index(j, first), index(j, last));
    }
}

// No selected rows means totals over all drives. A selection of the totals row alone is not empty,
// yet adds nothing to the scope, so scopeRows makes the totals sum nothing.
void DriveTableModel::updateTotals(const RowSelection& selection)
{
    if (drives.rowCount() == 0)
        return;
    totalsOverAll = selection.empty();
    totalsScope.clear();
    for (int row : selection)
        if (row >= 0 && row + 1 < drives.rowCount())
            totalsScope.insert(drives.row(row).rootPath);
    drives.updateTotalsRow(scopeRows(drives));
    const int totals = drives.rowCount() - 1;
    emit dataChanged(index(totals, 0), index(totals, kDriveColumnCount - 1));
}

// Cell texts are formatted on request in data, so new options need only a repaint signal, not new
// figures. An empty table has no valid last index to signal.
void DriveTableModel::setNumberOptions(const NumberOptions& options)
{
    numberOptions = options;
    if (drives.rowCount() > 0)
        emit dataChanged(index(0, 0), index(drives.rowCount() - 1, kDriveColumnCount - 1));
}

int DriveTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells in a table have no children.
    return parent.isValid() ? 0 : drives.rowCount();
}

int DriveTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kDriveColumnCount;
}

// Cells without a special tip fall through to the display text, so the order of the two tests
// matters: the mount's tip must be tried first.
QVariant DriveTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= drives.rowCount() || index.column() >= kDriveColumnCount)
        return {};
    const DriveRow& row = drives.row(index.row());
    const auto column = static_cast<DriveColumn>(index.column());
    // A drive's tip names what is mounted there; a number's shows it in full
    // when its column is too narrow for it.
    if (role == Qt::ToolTipRole && column == DriveColumn::Drive && row.driveNumber > 0)
        return QString::fromStdString(row.rootPath + "\n" + row.device + ", " + row.fsType);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QString::fromStdString(driveCellText(row, column, numberOptions));
    if (role == Qt::TextAlignmentRole)
        return int(alignment(index.column()));
    return {};
}

QVariant DriveTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kDriveColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(driveColumnHeading(static_cast<DriveColumn>(section)));
    if (role == Qt::TextAlignmentRole)
        return int(alignment(section));
    return {};
}
