// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive table as a Qt model: owns the core DriveTable and the number
// options it is shown with, and answers each cell from them. Any view shows
// it; the main window's is DriveListView.
//
// The volume queries never run on the UI thread (a stalled network or FUSE
// mount would freeze the window): they run in VolumeQueries, and their
// answers come back as queued calls. A drive that has not answered within
// kVolumeQueryLate shows "…" until it does.

#include "core/settings/Settings.h"
#include "core/volume/DriveTable.h"
#include "core/volume/VolumeQueries.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <vector>

class DriveTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DriveTableModel(std::shared_ptr<DriveSource> source, QObject* parent = nullptr);
    // Waits for a listing under way (reading the mount table never blocks).
    ~DriveTableModel() override;

    // Lists the drives the filter admits and asks each for its figures,
    // waiting a moment for the answers, then rebuilds the rows from scratch
    // (the selection and the totals start over).
    void rebuild(const DriveFilter& filter);
    // Lists the drives again after the mount table changed, on a thread of
    // its own (the window keeps answering while it reads the mount table).
    // Rows of drives that are still there stay (with their selection); new
    // drives get a row when they answer; gone ones lose theirs.
    void followMounts();
    // Asks every listed drive again; cells repaint only where figures changed.
    void refreshFigures();
    // Rewrites the totals row from the selected rows (all when none). The
    // same drives stay the totals' scope while rows come and go.
    void updateTotals(const RowSelection& selection);
    // Every cell shows in the new options at once.
    void setNumberOptions(const NumberOptions& options);

    const DriveTable& table() const { return drives; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A listing taken on the listing thread has come back.
    void listingArrived(std::vector<Drive> found);
    void askAll();
    void collectAnswers();
    void markLateDrives();
    // Takes the answers that have come into `known`.
    void storeAnswers();
    // `table` made of the listed drives and what is known of them.
    void assembleInto(DriveTable& table) const;
    RowSelection scopeRows(const DriveTable& table) const;
    // Brings the rows to what `next` shows, row by row: removes, inserts and
    // repaints only what differs.
    void follow(const DriveTable& next);

    std::shared_ptr<DriveSource> source;   // shared with the query and listing threads
    DriveTable drives;
    NumberOptions numberOptions;
    DriveFilter filter;
    std::vector<Drive> listed;   // the last listing, all kinds
    std::map<std::string, DriveFigures> known;   // by mount point
    // The drives the totals sum: every drive while nothing is selected, else
    // the selected ones by mount point (none: the totals row alone).
    bool totalsOverAll = true;
    std::set<std::string> totalsScope;
    VolumeQueries queries;
    std::atomic<bool> answerPosted{false};
    QTimer lateCheck;
    std::thread listingThread;
    bool listingRuns = false;
    bool listAgain = false;   // the mounts changed again while a listing ran
};
