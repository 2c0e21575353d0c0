// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/BreakdownTexts.h"

#include "core/format/SizeFormatter.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace {
// Puts a tree's figures, a scan's details and a comparison into translated sentences, with no
// state kept between calls. summary() takes the totals of the root from figuresSummary() and adds
// what could not be read; scanOrigin(), whyNotHere() and changesSince() stand alone. Sizes and
// counts are written by the number helpers with the caller's NumberOptions. Times go through
// timeText(), where zero or less counts as not known and gives the caller's own words for that.
QString timeText(int64_t seconds, const QString& unknown)
{
    return seconds > 0 ? QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat) : unknown;
}
}   // namespace

QString BreakdownTexts::summary(const FolderTree& tree, size_t size, Figure figure, const NumberOptions& numbers)
{
    // With 1 folder and 3 files unread, these figures are followed by "1 folder could not be read;
    // 3 files could not be examined: the figures are at least these."
    QString figures = figuresSummary(tree, size, figure, numbers);
    const Unread unread = unreadIn(tree);
    if (unread.folders == 0 && unread.files == 0)
        return figures;
    QStringList what;
    if (unread.folders > 0)
        what << (unread.folders == 1 ? tr("1 folder could not be read")
                                     : tr("%1 folders could not be read").arg(countText(numbers, unread.folders)));
    if (unread.files > 0)
        what << (unread.files == 1 ? tr("1 file could not be examined")
                                   : tr("%1 files could not be examined").arg(countText(numbers, unread.files)));
    return figures + ' ' + tr("%1: the figures are at least these.").arg(what.join("; "));
}

QString BreakdownTexts::figuresSummary(const FolderTree& tree, size_t size, Figure figure, const NumberOptions& numbers)
{
    // Node 0 is the root, so the tree needs at least one node. `size` is an index into diskUse and
    // clusterSizes, not a number of bytes, and matters only to the last sentence.
    const FolderFigures& all = tree.nodes[0].subtree;
    const SizeFormatter formatter = formatterFor(numbers);
    const QString files = countText(numbers, all.files);
    const QString folders = countText(numbers, all.folders);
    switch (figure) {
    case Figure::Allocated:
        return tr("%1 allocated on the disk for %2 in %3 files and %4 folders.")
            .arg(sizeText(numbers, all.allocatedBytes), sizeText(numbers, all.totalBytes), files, folders);
    case Figure::Size:
        return tr("%1 in %2 files and %3 folders.").arg(sizeText(numbers, all.totalBytes), files, folders);
    case Figure::Frees:
        return tr("Deleting it all would free %1 (%2 allocated) in %3 files and %4 folders.")
            .arg(sizeText(numbers, all.freedBytes), sizeText(numbers, all.allocatedBytes), files, folders);
    default:
        break;
    }
    // Slack is set against the disk use, not against the files' sizes: 1,000 bytes of slack in
    // 4,000 of disk use read as 25%. In the text below, the sign after %7 is a plain percent sign.
    const uint64_t slack = tree.slack(all, size);
    const double share = 100 * shareOf(slack, all.diskUse[size]);
    return tr("%1 of disk use at %2 clusters for %3 in %4 files and %5 folders: %6 of slack (%7%).")
        .arg(sizeText(numbers, all.diskUse[size]),
             QString::fromStdString(formatter.formatSize(tree.clusterSizes[size], true, false)),
             sizeText(numbers, all.totalBytes), files, folders, sizeText(numbers, slack),
             QString::fromStdString(formatter.formatDecimal(share)));
}

QString BreakdownTexts::scanOrigin(const FolderTree& tree, const ScanInfo& info, const QString& file)
{
    // With neither a program nor a version this is one blank, trimmed to nothing, which the
    // sentence below takes as unknown.
    const QString program = QString::fromStdString(info.program + " " + info.version).trimmed();
    // One arg() call fills the markers in a single pass, so a folder whose name contains "%2"
    // keeps it.
    QString origin = tr("A scan of %1 made by %2 at %3, from %4.")
                         .arg(pathText(tree.nodes[0].name), program.isEmpty() ? tr("an unknown program") : program,
                              timeText(info.timestamp, tr("an unknown time")), file);
    // Names it gave twice, kept apart: the words are the reader's own.
    for (const std::string& warning : info.warnings)
        origin += "\n" + pathText(warning) + ".";
    return origin;
}

// The empty answer has a meaning for the caller: BreakdownWindow::scanRead() then leaves the
// reason out of its note.
QString BreakdownTexts::whyNotHere(ScanHere here)
{
    switch (here) {
    case ScanHere::Yes:
        return {};
    case ScanHere::NamesNoIdentity:
        return tr("This scan does not say which folders it saw (it names no inodes): its files are not opened, "
                  "moved or deleted from here.");
    default:
        return tr("This scan's folder is not on this machine as it was scanned: its files are not opened, moved or "
                  "deleted from here.");
    }
}

QString BreakdownTexts::changesSince(const DisplayedChanges& shown, const ScanInfo& info, const NumberOptions& numbers)
{
    const uint64_t before = shown.before, after = shown.after;
    // The sizes are unsigned, so the smaller is taken from the larger and the sign written in
    // front: 500 before and 300 after give "-" and 200. No change counts as "+".
    const QString difference =
        after >= before ? "+" + sizeText(numbers, after - before) : "-" + sizeText(numbers, before - after);
    return tr("Since %1: %2 (%3 then, %4 now); %5 items changed.")
        .arg(timeText(info.timestamp, tr("last time")), difference, sizeText(numbers, before), sizeText(numbers, after))
        .arg(shown.changedItems);
}
