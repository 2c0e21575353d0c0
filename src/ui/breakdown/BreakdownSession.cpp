// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownSession.h"

#include "core/format/SizeFormatter.h"
#include "core/measure/Measurement.h"
#include "core/measure/TreeEdit.h"
#include "platform/FileRemoval.h"
#include "ui/breakdown/RemovalJob.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

namespace {

// A comparison's rows past this are not read by anyone.
constexpr size_t kMostChangeRows = 2000;
}   // namespace

// The pieces of work read the tree without checking for null, so one must be set, here, by
// setTree() or by a finished load, before anything is queued. walk() and readScan() need none.
BreakdownSession::BreakdownSession(std::shared_ptr<const FolderTree> tree, const NumberOptions& options,
                                   QObject* parent)
    : QObject(parent), shown(std::move(tree)), numbers(options)
{
}

// Defined here because the header only declares RemovalJob, and the unique_ptr that owns it needs
// the complete type to delete it.
BreakdownSession::~BreakdownSession() = default;

// Emits nothing, unlike edit() or a finished load, so the caller has to refresh whatever shows the
// tree. A comparison still running against the previous tree notices the swap when it ends and
// starts over.
void BreakdownSession::setTree(std::shared_ptr<const FolderTree> tree)
{
    shown = std::move(tree);
}

void BreakdownSession::trash(std::vector<RemovalItem> items)
{
    enqueue({Piece::Trash, std::move(items), {}});
}

void BreakdownSession::remove(std::vector<RemovalItem> items)
{
    enqueue({Piece::Delete, std::move(items), {}});
}

void BreakdownSession::measureAgain(const std::string& folder)
{
    enqueue({Piece::MeasureAgain, {}, folder});
}

void BreakdownSession::stop()
{
    // A removal is only asked to stop; the piece ends later, through removalFinished(), with the
    // outcomes so far. A walk is ended here and now by an empty result. Either way only the
    // running piece ends, and those waiting in pending still get their turn.
    if (removal)
        removal->stop();
    else if (again)
        againFinished({});
}

bool BreakdownSession::isBusy() const
{
    // Waiting pieces count too, so this can be true while isWorking() is false. Loading, saving
    // and comparing run beside the queue and do not count.
    return removal || again || !pending.empty();
}

void BreakdownSession::enqueue(Piece piece, bool first)
{
    if (first)
        pending.push_front(std::move(piece));
    else
        pending.push_back(std::move(piece));
    runNext();
}

void BreakdownSession::runNext()
{
    // Makes the call harmless at any time: enqueue() calls it even while a job runs, and the piece
    // then waits until pieceFinished() calls it again.
    if (removal || again || pending.empty())
        return;
    // Kept in a member because the finish handlers need the items, the folder and the kind long
    // after this function has returned.
    running = std::move(pending.front());
    pending.pop_front();
    if (running.kind == Piece::MeasureAgain) {
        MeasureJob::Request request;
        request.path = running.folder;
        // The folder is measured at the same sizes as the tree it goes back into. A tree with six
        // cluster sizes asks for all of them and passes 0; one with the single size 4096 asks for
        // 4096 alone. The list must not be empty, since front() is read unchecked.
        request.allSizes = shown->clusterSizes.size() > 1;
        request.clusterSize = request.allSizes ? 0 : shown->clusterSizes.front();
        again = std::make_unique<MeasureJob>(std::move(request));
        connect(again.get(), &MeasureJob::progressed, this,
                [this](uint64_t folderCount, uint64_t files, uint64_t bytes) {
                    emit progressed(
                        tr("Measuring again: %1 files in %2 folders, %3 so far")
                            .arg(countText(numbers, files), countText(numbers, folderCount), sizeText(numbers, bytes)));
                });
        connect(again.get(), &MeasureJob::finished, this, &BreakdownSession::againFinished);
        emit progressed(tr("Measuring %1 again...").arg(pathText(running.folder)));
        // Started last, with the signals connected and the opening progress line already out.
        again->start();
        return;
    }
    const bool toTrash = running.kind == Piece::Trash;
    removal =
        std::make_unique<RemovalJob>(toTrash ? Removal::Trash : Removal::Delete, running.items, shown->nodes[0].name);
    connect(removal.get(), &RemovalJob::progressed, this, [this, toTrash](uint64_t removed) {
        emit progressed((toTrash ? tr("Moving to the trash: %1 items so far") : tr("Deleting: %1 items removed so far"))
                            .arg(countText(numbers, removed)));
    });
    connect(removal.get(), &RemovalJob::finished, this, &BreakdownSession::removalFinished);
    emit progressed(toTrash ? tr("Moving to the trash...") : tr("Deleting..."));
    removal->start();
}

void BreakdownSession::removalFinished(const std::vector<RemovalOutcome>& outcomes)
{
    // Letting go of the pointer also empties removal, without which runNext() would refuse the
    // next piece.
    removal.release()->deleteLater();   // inside its own signal
    // Worked out before edit() below, while shown is still the tree without these removals.
    const RemovalResult result = resultOfRemovals(running.kind == Piece::Trash ? Removal::Trash : Removal::Delete,
                                                  *shown, running.items, outcomes);
    QStringList failures;
    // An outcome belongs to the item at the same position, so the loop ends with the shorter list.
    for (size_t i = 0; i < outcomes.size() && i < running.items.size(); ++i) {
        const RemovalOutcome& outcome = outcomes[i];
        const QString item = pathText(running.items[i].path);
        switch (outcome.state) {
        case RemovalOutcome::Removed:
            break;
        case RemovalOutcome::Refused:
            failures << tr("%1: not touched, %2").arg(item, QString::fromStdString(outcome.reason));
            break;
        case RemovalOutcome::Partly:
            // Falls through to list the single failures as well: a stopped deletion with two
            // failures gives three lines, one that was not stopped gives two.
            if (outcome.stopped)
                failures << tr("%1: deleted in part, %2 entries of it removed before Stop")
                                .arg(item, countText(numbers, outcome.removed));
            [[fallthrough]];
        case RemovalOutcome::Failed:
            // The state is tested again because a partly removed item also arrives here, and
            // without failures it must not be called "not removed".
            if (outcome.failures.empty() && outcome.state == RemovalOutcome::Failed)
                failures << (outcome.stopped ? tr("%1: stopped before it was reached").arg(item)
                                             : tr("%1: not removed").arg(item));
            for (const RemovalFailure& failure : outcome.failures)
                failures << QString("%1: %2").arg(pathText(failure.path), QString::fromStdString(failure.reason));
            break;
        }
    }
    const bool toTrash = running.kind == Piece::Trash;
    // Done before the messages, so whoever receives them already finds the new tree in tree().
    edit(result.edit);
    if (result.removedItems > 0) {
        const QString items =
            result.removedItems == 1 ? tr("1 item") : tr("%1 items").arg(countText(numbers, result.removedItems));
        QString said = toTrash ? tr("Moved to the trash: %1, %2. The space is freed when the trash is emptied.")
                                     .arg(items, sizeText(numbers, result.freed))
                               : tr("Deleted: %1, %2 freed.").arg(items, sizeText(numbers, result.freed));
        if (toTrash && !result.trashInMemory.empty())
            said += " " +
                tr("That trash, %1, is in memory (tmpfs): the desktop's trash does not show it, and it is gone at "
                   "the next start.")
                    .arg(pathText(result.trashInMemory));
        emit told(said);
    }
    // What a deletion left of a folder is walked again, before anything else.
    for (auto it = result.walkAgain.rbegin(); it != result.walkAgain.rend(); ++it)
        pending.push_front({Piece::MeasureAgain, {}, *it, true});
    if (!failures.isEmpty())
        emit failed(toTrash ? tr("Not everything was moved to the trash:") : tr("Not everything was deleted:"),
                    failures);
    // Comes last because it clears running, which is read above. The folders to walk again went
    // into pending directly and are started from here; pushed in reverse, A and B of a list {A, B}
    // run in that order.
    pieceFinished();
}

void BreakdownSession::againFinished(const MeasureJob::Result& result)
{
    if (again) {
        // Inside its own signal, or stopped: a result still on its way goes nowhere.
        again->disconnect(this);
        again.release()->deleteLater();
    }
    // Looked up by path only now, because an edit since the piece was queued may have renumbered
    // the nodes. A folder no longer in the tree changes nothing, but the piece still ends.
    const uint32_t node = shown->folderAt(running.folder);
    if (node != FolderTree::kNotFound) {
        // A new tree replaces the folder's part. Without one, a folder gone from the disk is taken
        // out, except the root, node 0, which has to stay; otherwise the problem is reported, if
        // there is one.
        TreeEdit change;
        change.namesGone = running.afterDeletion;
        if (result.tree)
            change.replaced.push_back({node, result.tree});
        else if (node != 0 && !statusOf(running.folder).exists)
            change.removedFolders.push_back(node);   // gone since: nothing of it is left to count
        else if (!result.problem.empty())
            emit failed(tr("Cannot measure %1 again:").arg(pathText(running.folder)),
                        {QString::fromStdString(result.problem)});
        edit(change);
    }
    pieceFinished();
}

void BreakdownSession::pieceFinished()
{
    // The order matters: pieceDone() goes out before the next piece starts, and isBusy() is asked
    // after runNext(). With two pieces queued, listeners get pieceDone(), then pieceDone() and
    // workDone().
    running = {};
    emit pieceDone();
    runNext();
    if (!isBusy())
        emit workDone();
}

void BreakdownSession::edit(const TreeEdit& change)
{
    // No new tree and no signal for an empty change, so a running comparison stays valid.
    if (change.empty())
        return;
    // Holds the old tree for as long as edited() is being delivered, since its listeners may still
    // read it. The tree is never changed in place; an edited one takes its place.
    const std::shared_ptr<const FolderTree> before = shown;
    shown = std::make_shared<const FolderTree>(editedTree(*before, change));
    emit edited(before);
}

void BreakdownSession::walk(const std::string& path)
{
    MeasureJob::Request request;
    request.path = path;
    request.clusterSize = 0;   // the drive's, found on the walk's thread
    // A walk still running is destroyed by this assignment, and its result never arrives.
    walking = std::make_unique<MeasureJob>(std::move(request));
    connect(walking.get(), &MeasureJob::progressed, this, [this](uint64_t folderCount, uint64_t files, uint64_t bytes) {
        emit progressed(tr("Measuring: %1 files in %2 folders, %3 so far")
                            .arg(countText(numbers, files), countText(numbers, folderCount), sizeText(numbers, bytes)));
    });
    connect(walking.get(), &MeasureJob::finished, this, [this, path](const MeasureJob::Result& result) {
        walking.release()->deleteLater();   // inside its own signal
        if (!result.tree) {
            emit loadFailed(
                tr("Cannot measure %1: %2")
                    .arg(pathText(path),
                         result.problem.empty() ? tr("out of memory") : QString::fromStdString(result.problem)));
            // The tree shown before stays as it was.
            return;
        }
        // Set before loaded() goes out, because its listeners read tree(). A walk has no scan
        // details, hence the empty info.
        shown = result.tree;
        emit loaded({});
    });
    emit progressed(tr("Measuring..."));
    walking->start();
}

void BreakdownSession::readScan(const std::string& path)
{
    // At every size of the table: a scan made elsewhere has no drive here.
    std::vector<uint32_t> sizes(std::begin(kTableClusterSizes), std::end(kTableClusterSizes));
    reading.reset(ScanJob::read(path, sizes));
    connect(reading.get(), &ScanJob::finished, this, [this, path](const ScanJob::Result& result) {
        reading.release()->deleteLater();   // inside its own signal
        if (!result.tree) {
            emit loadFailed(tr("Cannot open the scan %1: %2").arg(pathText(path), result.error));
            return;
        }
        shown = result.tree;
        emit loaded(result.info);
    });
    emit progressed(tr("Reading the scan %1...").arg(pathText(path)));
}

void BreakdownSession::stopLoading()
{
    // Neither loaded() nor loadFailed() follows. The finish handlers release their job before
    // emitting, so a listener may call this without destroying the sender.
    walking.reset();
    reading.reset();
}

void BreakdownSession::saveScan(const std::string& path)
{
    // A second request during a save is dropped without a signal; callers can ask isSaving()
    // first.
    if (saving)
        return;
    saving.reset(ScanJob::save(shown, path));
    connect(saving.get(), &ScanJob::finished, this, [this](const ScanJob::Result& result) {
        saving.release()->deleteLater();
        emit saved(result.error);
    });
}

bool BreakdownSession::remember()
{
    // Unlike saveScan(), a new call replaces a job still running. No job comes back when nothing
    // is to be kept, and remembered() then never follows.
    remembering.reset(ScanJob::remember(shown));
    if (!remembering)
        return false;
    connect(remembering.get(), &ScanJob::finished, this, [this](const ScanJob::Result&) {
        remembering.release()->deleteLater();
        emit remembered();
    });
    return true;
}

void BreakdownSession::compareWith(const std::string& path, size_t sizeIndex, Figure figure)
{
    // A request made during a comparison is dropped, not queued.
    if (comparing)
        return;
    // Read and compared off the UI thread: a large tree's comparison takes
    // a quarter of a second and a hundred megabytes.
    comparing.reset(ScanJob::compare(path, shown, figure, sizeIndex, kMostChangeRows));
    connect(comparing.get(), &ScanJob::finished, this, [this, path, sizeIndex, figure](const ScanJob::Result& result) {
        // Has to come before the repeated compareWith() below, which would return at once if
        // comparing were still set.
        comparing.release()->deleteLater();
        // Tested first, so a failed comparison is reported and not tried again, even if the tree
        // has changed meanwhile.
        if (!result.changes) {
            emit compareFailed(result.error);
        } else if (result.newer != shown) {
            // The tree changed while it was compared (an item removed, a
            // folder walked again): its items are numbered anew.
            compareWith(path, sizeIndex, figure);
        } else {
            // Reached only when the compared tree is the very object still shown, so the item keys
            // in the changes fit tree().
            emit compared(result.changes, result.info);
        }
    });
}
