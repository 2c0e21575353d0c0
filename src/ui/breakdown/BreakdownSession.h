// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a breakdown shows and does to it, without a widget: the tree (from a
// walk of its own or a saved scan), saving it as a scan and remembering it
// as its folder's last, and the work on it (moving to the trash, deleting,
// walking a folder again, comparing with an older scan), one piece at a
// time off the UI thread, a
// piece asked for meanwhile waiting its turn; what a deletion left of a
// folder is walked again before anything else. The window shows what the
// session says and keeps its view across an edit; a test drives the
// session alone.

#include "core/actions/Removal.h"
#include "core/measure/FolderTree.h"
#include "core/scan/TreeDiff.h"
#include "core/settings/Settings.h"
#include "ui/breakdown/ScanJob.h"
#include "ui/measure/MeasureJob.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class RemovalJob;

class BreakdownSession : public QObject {
    Q_OBJECT
public:
    BreakdownSession(std::shared_ptr<const FolderTree> tree, const NumberOptions& numbers, QObject* parent = nullptr);
    ~BreakdownSession() override;

    const std::shared_ptr<const FolderTree>& tree() const { return shown; }
    // Another tree of the folder (a walk's, a scan's) in place of this one.
    void setTree(std::shared_ptr<const FolderTree> tree);

    // What they free is told when they are done: the blocks of the files
    // whose every name went.
    void trash(std::vector<RemovalItem> items);
    void remove(std::vector<RemovalItem> items);
    void measureAgain(const std::string& folder);
    // Stops the piece running (a deletion between two entries; a walk
    // again at once, its result going nowhere).
    void stop();
    bool isBusy() const;
    bool isWorking() const { return removal != nullptr || again != nullptr; }

    // The tree from a walk of `path` at its drive's cluster size, or read
    // from the saved scan at `path` at the size table's six sizes; stopped,
    // nothing comes.
    void walk(const std::string& path);
    void readScan(const std::string& path);
    void stopLoading();
    bool isLoading() const { return walking != nullptr || reading != nullptr; }
    // The tree saved as a scan at `path`; kept as its folder's last scan
    // (unless the settings say not to: then false, and nothing comes).
    void saveScan(const std::string& path);
    bool isSaving() const { return saving != nullptr; }
    bool remember();

    // The older scan at `path` against the tree, as the window shows it.
    void compareWith(const std::string& path, size_t sizeIndex, Figure figure);
    bool isComparing() const { return comparing != nullptr; }

signals:
    // A walk or a scan's reading ended with the tree (now tree()), or
    // without it for the reason given.
    void loaded(const ScanInfo& info);
    void loadFailed(const QString& why);
    // A scan saved (`error` empty) or not; the tree remembered.
    void saved(const QString& error);
    void remembered();
    // A walk, a scan's reading or a piece of work began or went on: what it
    // says so far (the progress line).
    void progressed(const QString& text);
    // The tree changed by an edit (items gone, a folder walked again);
    // `before` is the tree it was, tree() the one it is now.
    void edited(const std::shared_ptr<const FolderTree>& before);
    // One line of what was done (what was freed).
    void told(const QString& text);
    // What could not be done, a line each.
    void failed(const QString& heading, const QStringList& lines);
    // A piece ended; all asked for have.
    void pieceDone();
    void workDone();
    // A comparison ended: shown (against tree(), as it still is), or not.
    void compared(std::shared_ptr<const DisplayedChanges> changes, const ScanInfo& info);
    void compareFailed(const QString& why);

private:
    struct Piece {
        enum Kind { Trash, Delete, MeasureAgain } kind = Trash;
        std::vector<RemovalItem> items;   // Trash, Delete
        std::string folder;   // MeasureAgain
        bool afterDeletion = false;   // MeasureAgain of what a deletion left
    };
    void enqueue(Piece piece, bool first = false);
    void runNext();
    void removalFinished(const std::vector<RemovalOutcome>& outcomes);
    void againFinished(const MeasureJob::Result& result);
    void pieceFinished();
    void edit(const TreeEdit& edit);

    std::shared_ptr<const FolderTree> shown;
    NumberOptions numbers;
    std::deque<Piece> pending;
    Piece running;   // what removal or again does
    std::unique_ptr<RemovalJob> removal;
    std::unique_ptr<MeasureJob> again;
    std::unique_ptr<ScanJob> comparing;
    std::unique_ptr<MeasureJob> walking;
    std::unique_ptr<ScanJob> reading, saving, remembering;
};
