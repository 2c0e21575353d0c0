// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/breakdown/ItemActions.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownSession.h"
#include "ui/breakdown/FolderTreeView.h"

#include "core/actions/Removal.h"
#include "ui/dialogs/SystemServices.h"
#include "ui/widgets/NumberText.h"
#include "ui/widgets/PathText.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

// Turns what is chosen in the tree view into work on files: opening them, starting a terminal,
// copying paths, moving to the trash, deleting and measuring again. The trash and delete actions
// sit on the window and the context menu's entries trigger those same actions, so keys and menu
// end in the same two methods. Whatever opens or changes something passes mayAct() first, which
// tells the reason when acting is switched off; copying paths does not need it. Both removals get
// their items from selectionToRemove() and hand them to the session, and neither they nor
// measuring again run while the session is loading.
ItemActions::ItemActions(FolderTreeView* treeView, BreakdownSession* work, const NumberOptions& options, QWidget* owner)
    : QObject(owner), view(treeView), session(work), numbers(options), window(owner),
      trashAction(new QAction(tr("Move to &Trash"), owner)), deleteAction(new QAction(tr("&Delete..."), owner))
{
    // The desktop's keys for these, from the tree and the map alike.
    trashAction->setObjectName("trashAction");
    trashAction->setShortcut(QKeySequence::Delete);
    trashAction->setShortcutContext(Qt::WindowShortcut);
    deleteAction->setObjectName("deleteAction");
    deleteAction->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    deleteAction->setShortcutContext(Qt::WindowShortcut);
    // Being the action's parent does not make its shortcut work: the action has to be added to a
    // widget of the window as well.
    window->addAction(trashAction);
    window->addAction(deleteAction);
    connect(trashAction, &QAction::triggered, this, &ItemActions::moveSelectionToTrash);
    connect(deleteAction, &QAction::triggered, this, &ItemActions::deleteSelection);
}

void ItemActions::setActsHere(bool actsOnFiles, const QString& why)
{
    acts = actsOnFiles;
    whyNot = why;
    // Greyed with the reason, before anyone asks: their keys do nothing.
    for (QAction* action : {trashAction, deleteAction}) {
        action->setEnabled(acts);
        // With an empty tooltip QAction falls back to its own text, so no reason lingers once
        // acting is allowed again.
        action->setToolTip(acts ? QString() : whyNot);
    }
}

bool ItemActions::mayAct()
{
    if (!acts)
        emit told(whyNot);
    // Asking has a side effect, the message, so ask once for each request and after the checks
    // that should stay silent.
    return acts;
}

QMenu* ItemActions::contextMenu(QWidget* parent)
{
    const BreakdownModel* folders = view->breakdownModel();
    const QModelIndex current = view->currentIndex();
    const bool file = folders->isFile(current);
    // The paths are taken now and captured by value, so opening, the terminal and measuring again
    // keep to this item even if the current row changes while the menu is up. Copying, trashing
    // and deleting read the selection when they run.
    const QString path = folders->pathOf(current);
    const QString folderPath = folders->pathOf(folders->nodeOf(current));
    const bool measuring = session->isLoading();
    auto* menu = new QMenu(parent);
    menu->setObjectName(file ? "fileMenu" : "folderMenu");
    if (file)
        menu->addAction(tr("&Open"), this, [this, path] { open(path, true); });
    // A file's folder is what a file manager opens.
    menu->addAction(file ? tr("Open Containing &Folder") : tr("&Open in File Manager"), this,
                    [this, folderPath] { open(folderPath, false); });
    menu->addAction(tr("Open Ter&minal Here"), this, [this, folderPath] { openTerminal(folderPath); });
    menu->addAction(tr("&Copy Path"), this, &ItemActions::copyPaths);
    if (!file) {
        QAction* measure = menu->addAction(tr("Measure A&gain"), this, [this, path] { measureAgain(path); });
        measure->setEnabled(!measuring && acts);
    }
    menu->addSeparator();
    // Node 0 is the measured folder, which cannot be removed. With it as the current item and at
    // most one row selected there is nothing to remove; with it and one subfolder selected the
    // count is 2, so the entries stay enabled for the subfolder.
    const bool onlyRoot = !file && folders->nodeOf(current) == 0 && view->selectionModel()->selectedRows().size() <= 1;
    // The window's keys for these work wherever the focus is; the menu
    // shows them.
    for (QAction* windowAction : {trashAction, deleteAction}) {
        // A separate entry rather than the window's own action, so greying it for this item leaves
        // the window's keys as they are.
        QAction* action = menu->addAction(windowAction->text(), windowAction, &QAction::trigger);
        action->setObjectName(windowAction->objectName());
        action->setShortcut(windowAction->shortcut());
        action->setEnabled(!measuring && !onlyRoot && acts);
    }
    menu->addSeparator();
    view->addSortMenu(menu);
    return menu;
}

void ItemActions::popUpMenu(QWidget* parent, const QPoint& globalPos)
{
    QMenu* menu = contextMenu(parent);
    // popup() returns at once, while the menu is still open, so the menu has to delete itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void ItemActions::open(const QString& path, bool isFile)
{
    if (!mayAct())
        return;
    // The path goes through its raw bytes and Qt's file name decoding, so the URL is built from
    // the name as the file system has it and not from the text shown.
    const QString local = QFile::decodeName(QByteArray::fromStdString(pathBytes(path)));
    // The answer comes through a callback. If this object is destroyed before that, the guarded
    // pointer is null and nothing is told.
    QPointer<ItemActions> self(this);
    openUrl(QUrl::fromLocalFile(local).toString(QUrl::FullyEncoded), [self, path, isFile](bool opened) {
        if (self && !opened)
            emit self->told(isFile ? tr("No application opened %1: none is set up for files of its type.").arg(path)
                                   : tr("No file manager opened %1.").arg(path));
    });
}

void ItemActions::openTerminal(const QString& folderPath)
{
    if (!mayAct())
        return;
    if (!startTerminal(QFile::decodeName(QByteArray::fromStdString(pathBytes(folderPath)))))
        emit told(tr("No terminal could be started in %1: set TERMINAL or install one that provides "
                     "x-terminal-emulator.")
                      .arg(folderPath));
}

void ItemActions::copyPaths()
{
    // The paths' own bytes, which a name that is not UTF-8 keeps: a paste
    // into a terminal reaches the same folder.
    const BreakdownModel* folders = view->breakdownModel();
    QModelIndexList rows = view->selectionModel()->selectedRows();
    // Nothing selected: the current row stands in, the one the context menu is about.
    if (rows.isEmpty())
        rows = {view->currentIndex()};
    QByteArray bytes;
    // Several paths each end in a newline, the last one too: /a and /b give "/a\n/b\n". A single
    // path gets none, so pasting it into a shell does not run the line.
    for (const QModelIndex& row : rows)
        bytes += QByteArray::fromStdString(pathBytes(folders->pathOf(row))) + (rows.size() > 1 ? "\n" : "");
    auto* copied = new QMimeData;
    // Set as raw data because setText() would take a QString and encode it as UTF-8, losing bytes
    // that are not. Both names of the format carry the same bytes, whichever one the receiver asks
    // for. The clipboard takes ownership of the object.
    copied->setData("text/plain", bytes);
    copied->setData("text/plain;charset=utf-8", bytes);
    QApplication::clipboard()->setMimeData(copied);
}

RemovalSelection ItemActions::selectionToRemove(const QString& ifOnlyTheRoot)
{
    // The order matters: during a load the test ends before mayAct(), so the empty answer comes
    // without a message. With acting switched off, mayAct() has already told why.
    if (session->isLoading() || !mayAct())
        return {};
    const BreakdownModel* folders = view->breakdownModel();
    RemovalSelection selection =
        removalSelection(folders->tree(), view->selectedKeys(), folders->sizeIndex(), folders->figure());
    // The callers look just at whether items is empty and then do nothing, so the explanation has
    // to be given here.
    if (selection.items.empty())
        emit told(ifOnlyTheRoot);
    return selection;
}

void ItemActions::moveSelectionToTrash()
{
    RemovalSelection selection =
        selectionToRemove(tr("The measured folder itself stays: measure the folder above it to move it."));
    if (!selection.items.empty())
        session->trash(std::move(selection.items));
}

void ItemActions::deleteSelection()
{
    RemovalSelection selection =
        selectionToRemove(tr("The measured folder itself stays: measure the folder above it to delete it."));
    // A reference into the selection, which is moved away at the end: whatever needs the items,
    // such as the question's text, has to be built before that.
    const std::vector<RemovalItem>& items = selection.items;
    if (items.empty())
        return;
    const QString amount = sizeText(numbers, selection.amount);
    const QString what = items.size() == 1
        ? tr("Delete %1 (%2) for good?").arg(pathText(items.front().path), amount)
        : tr("Delete these %1 items (%2) for good?").arg(countText(numbers, items.size()), amount);
    // What the disk gets back if every item goes: a file with a name left
    // elsewhere gives nothing.
    RemovalOutcome gone;
    // The gain is worked out before anything is removed, by giving each item the outcome it would
    // have if its removal succeeded. It can differ from the amount in the question, which is the
    // selection's total in the figure shown.
    gone.state = RemovalOutcome::Removed;
    const std::vector<RemovalOutcome> allGone(items.size(), gone);
    const uint64_t frees = resultOfRemovals(Removal::Delete, view->breakdownModel()->tree(), items, allGone).freed;
    const QString gain = tr("This frees %1 on the disk.").arg(sizeText(numbers, frees));
    if (!askToProceed(window, what + "\n" + gain + "\n\n" + tr("They do not go to the trash: this cannot be undone."),
                      tr("&Delete")))
        return;
    session->remove(std::move(selection.items));
}

void ItemActions::measureAgain(const QString& folderPath)
{
    // Checked again although the menu greys its entry: that was decided when the menu was built,
    // and a load may have begun since.
    if (session->isLoading() || !mayAct())
        return;
    session->measureAgain(pathBytes(folderPath));
}
