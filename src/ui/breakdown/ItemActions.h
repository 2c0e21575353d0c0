// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user can do with the items a breakdown shows: open them, open
// their folder or a terminal there, copy their paths, walk a folder again,
// move them to the trash or delete them (after asking). The work itself is
// the session's; this turns the tree view's selection into it, and holds
// the trash and delete actions whose keys work anywhere in the window.

#include "core/actions/Removal.h"
#include "core/settings/Settings.h"

#include <QObject>
#include <QString>

class BreakdownSession;
class FolderTreeView;
class QAction;
class QMenu;
class QPoint;
class QWidget;

class ItemActions : public QObject {
    Q_OBJECT
public:
    // For the items of `view`, the work of `session`; the window holds the
    // actions (their keys) and owns the dialogs.
    ItemActions(FolderTreeView* view, BreakdownSession* session, const NumberOptions& numbers, QWidget* window);

    // A scan from elsewhere is looked at, not acted on: nothing opens,
    // moves or goes, and `whyNot` says so when asked.
    void setActsHere(bool acts, const QString& whyNot);
    bool actsHere() const { return acts; }
    // The current item's menu (a folder's or a file's), the sorting last.
    QMenu* contextMenu(QWidget* parent);
    // That menu shown at `globalPos`, gone once closed.
    void popUpMenu(QWidget* parent, const QPoint& globalPos);
    void moveSelectionToTrash();
    void deleteSelection();
    void measureAgain(const QString& folderPath);

signals:
    // One line for the user: what failed to open, why nothing was done.
    void told(const QString& text);

private:
    // Whether the actions on files may run now, telling why not when not.
    bool mayAct();
    // The selection to trash or delete, when they may run; none (saying
    // `ifOnlyTheRoot` when the measured folder alone was chosen) otherwise.
    RemovalSelection selectionToRemove(const QString& ifOnlyTheRoot);
    void open(const QString& path, bool isFile);
    void openTerminal(const QString& folderPath);
    void copyPaths();

    FolderTreeView* view;
    BreakdownSession* session;
    NumberOptions numbers;
    QWidget* window;
    QAction* trashAction;
    QAction* deleteAction;
    bool acts = true;
    QString whyNot;
};
