// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/MainWindow.h"

#include "core/settings/ColumnWidths.h"
#include "core/volume/MountWatch.h"
#include "ui/about/AboutDialog.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/dialogs/StringTable.h"
#include "ui/format/NumberOptionsDialog.h"
#include "ui/format/SizeDefinitionDialog.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/DriveTableModel.h"
#include "ui/mainwindow/WindowCommand.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/tips/TipDialog.h"
#include "ui/widgets/PathText.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWindow>

namespace {
// Largest column width taken from the profile; wider ones would only push the
// other columns out of reach. A wider stored width is used capped, and the
// capped width is what is written back at exit.
constexpr int kMaxColumnWidth = 4096;
}   // namespace

MainWindow::MainWindow(ProfileStore& profile, std::shared_ptr<DriveSource> drives, QWidget* parent)
    : Dialog(parent, true), store(profile), driveSource(std::move(drives)),
      driveModel(new DriveTableModel(driveSource, this)), driveList(new DriveListView),
      sizeDefinitionBox(new ReadOnlyEdit), placement(std::make_unique<WindowPlacement>(profile, *this))
{
    setWindowTitle(QString::fromUtf8(strings::appTitle));
    removableBox = addCheckBox("removableBox", tr("Include &removable disks or drives."));
    networkBox = addCheckBox("networkBox", tr("Include &network drives."));
    cdDvdBox = addCheckBox("cdDvdBox", tr("Include &CD/DVD drives."));
    ramDiskBox = addCheckBox("ramDiskBox", tr("Include R&AM disks."));
    add("driveList", driveList);
    QLabel* drivesLabel = addLabel(tr("&Drive Information:"), driveList);
    driveList->setModel(driveModel);
    setBaseSize(driveList, 72, 11);
    add("sizeDefinitionBox", sizeDefinitionBox);
    QLabel* definitionLabel = addLabel(tr("Size Definition:"), sizeDefinitionBox);
    definitionLabel->setObjectName("sizeDefinitionLabel");
    sizeDefinitionBox->setAlignment(Qt::AlignCenter);
    sizeDefinitionBox->setFocusPolicy(Qt::ClickFocus);   // a figure to read, not a stop on the way
    sizeDefinitionBox->setFixedWidth(columnsWidth(13));
    QLabel* definitionNote = addNamedLabel("sizeDefinitionNote", tr("bytes per kilobyte  (Set with Ctrl+D.)"));
    QPushButton* refresh = addButton("refreshButton", tr("R&efresh"));
    QPushButton* measure = addButton("measureButton", tr("&Measure..."));
    QPushButton* close = addButton("closeButton", tr("Close"), ButtonRole::Accept);
    close->setDefault(true);

    // The options two by two; the list takes the room a larger window
    // gives; the size definition and the buttons keep to the bottom, the
    // buttons to the left, the middle and the right.
    auto* options = new QGridLayout;
    options->addWidget(removableBox, 0, 0);
    options->addWidget(networkBox, 0, 1);
    options->addWidget(cdDvdBox, 1, 0);
    options->addWidget(ramDiskBox, 1, 1);
    auto* definition = new QHBoxLayout;
    definition->addWidget(definitionLabel);
    definition->addWidget(sizeDefinitionBox);
    definition->addWidget(definitionNote, 1);
    auto* layout = new QVBoxLayout;
    layout->addLayout(options);
    layout->addWidget(drivesLabel);
    layout->addWidget(driveList, 1);
    layout->addLayout(definition);
    layout->addSpacing(fontMetrics().height() / 2);
    layout->addLayout(centredRow(refresh, measure, close));
    setDialogLayout(layout, true);

    connect(refresh, &QPushButton::clicked, this, &MainWindow::onRefresh);
    for (QCheckBox* box : {removableBox, networkBox, cdDvdBox, ramDiskBox})
        connect(box, &QCheckBox::clicked, this, &MainWindow::onRefresh);
    connect(driveList, &QAbstractItemView::doubleClicked, this, &MainWindow::openBreakdownOf);
    connect(driveList, &DriveListView::selectionChosen, this,
            [this] { driveModel->updateTotals(driveList->selectedRows()); });
    // Selected rows that went with their mounts leave the totals' scope.
    connect(driveModel, &QAbstractItemModel::rowsRemoved, this,
            [this] { driveModel->updateTotals(driveList->selectedRows()); });
    connect(measure, &QPushButton::clicked, this, [this] { openMeasure(); });

    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, this, [this] { showWindowMenu(mapToGlobal(QPoint(0, 0))); });

    // The list follows the mounts, and the free space, on its own.
    mountSettle = new QTimer(this);
    mountSettle->setSingleShot(true);
    mountSettle->setInterval(kMountSettle);
    connect(mountSettle, &QTimer::timeout, this, [this] { driveModel->followMounts(); });
    mountWatch =
        watchMounts([this] { QMetaObject::invokeMethod(this, &MainWindow::mountsChanged, Qt::QueuedConnection); });
    figuresRefresh = new QTimer(this);
    figuresRefresh->setInterval(kFiguresRefresh);
    connect(figuresRefresh, &QTimer::timeout, this, [this] {
        if (isVisible() && !isMinimized())
            driveModel->refreshFigures();
    });
    figuresRefresh->start();

    // Ctrl+key commands reach us whichever control has the focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    mountWatch.reset();   // no more calls from its thread
    qApp->removeEventFilter(this);
    saveOnExit();
}

Settings loadWindowSettings(ProfileStore& store)
{
    // With no separator stored, the locale's (a stored one wins).
    const QString localSeparator = QLocale().groupSeparator();
    return loadSettings(store, localSeparator.size() == 1 ? char32_t(localSeparator.front().unicode()) : U',');
}

void MainWindow::initDialog()
{
    const Settings loaded = loadWindowSettings(store);
    startup = loaded.startup;
    numbers = loaded.numbers;
    buildWindowMenu();

    driveModel->setNumberOptions(numbers);
    rebuildDriveTable();
    showSizeDefinition();

    // A window that is placed (by the stored placement, or centred because
    // recalling is off) shows before the start-up tip, which centres on it;
    // with nothing to place it by, it stays hidden until the tip is done.
    const bool inPlace = !startup.recallsWindowPosition() || placement->restore(false);
    layout()->activate();   // the restored size, before the widths below

    const std::optional<std::vector<int>> widths =
        startup.recallsColumnWidths() ? loadColumnWidths(store, kColumnWidthsSection, kDriveColumnCount) : std::nullopt;
    automaticWidths = !widths;
    if (automaticWidths) {
        fitColumns();
    } else {
        fittingColumns = true;
        for (int column = 0; column < kDriveColumnCount; ++column)
            driveList->setColumnWidth(column, std::min((*widths)[column], kMaxColumnWidth));
        fittingColumns = false;
    }
    connect(driveList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!fittingColumns)
            automaticWidths = false;
    });
    // Rows come and go (filters, mounts): the Drive column keeps fitting.
    const auto refit = [this] {
        if (automaticWidths)
            fitColumns();
    };
    connect(driveModel, &QAbstractItemModel::modelReset, this, refit);
    connect(driveModel, &QAbstractItemModel::rowsInserted, this, refit);
    connect(driveModel, &QAbstractItemModel::rowsRemoved, this, refit);

    if (inPlace && startup.showsDayTip()) {
        setModal(true);   // as the modal run that follows would show it
        show();
    }

    if (startup.showsDayTip())
        showTipOfTheDay();

    removableBox->setFocus();
}

void MainWindow::openBreakdownOf(const QModelIndex& index)
{
    // A drive's row double-clicked: where its space goes, walked in a
    // breakdown window of its own (the totals row is no drive).
    const DriveTable& table = driveModel->table();
    if (!index.isValid() || index.row() >= table.rowCount() || table.row(index.row()).rootPath.empty())
        return;
    BreakdownWindow::measuring(pathText(table.row(index.row()).rootPath), numbers)->show();
}

void MainWindow::openMeasure()
{
    MeasureDialog dialog(numbers, driveSource, this);
    dialog.run();
}

void MainWindow::showEvent(QShowEvent* event)
{
    Dialog::showEvent(event);
    // The window manager frames the window a moment after it shows.
    for (int delay : {0, 250})
        QTimer::singleShot(delay, this, [this] {
            if (placement)
                placement->settleFrame();
        });
}

void MainWindow::fitColumns()
{
    // Room for the vertical scroll bar when the rows need one, so that the
    // fitted columns never bring a horizontal one that hides the last column.
    int room = driveList->contentsRect().width();
    const int rowsHeight = driveList->horizontalHeader()->height() + driveList->verticalHeader()->length();
    if (driveList->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
        rowsHeight > driveList->contentsRect().height())
        room -= driveList->verticalScrollBar()->sizeHint().width();
    const std::array<int, 5> widths = defaultColumnWidths(
        room, driveList->driveColumnWidthNeeded(),
        {driveList->columnWidthNeeded(DriveColumn::ClusterSize), driveList->columnWidthNeeded(DriveColumn::UsedSpace),
         driveList->columnWidthNeeded(DriveColumn::FreeSpace), driveList->columnWidthNeeded(DriveColumn::TotalSpace)});
    fittingColumns = true;
    for (int column = 0; column < kDriveColumnCount; ++column)
        driveList->setColumnWidth(column, widths[column]);
    fittingColumns = false;
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    Dialog::moveEvent(event);
    // A window manager that frames the window moves it (or resizes it) then.
    if (placement)
        placement->settleFrame();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    Dialog::resizeEvent(event);
    if (placement)
        placement->settleFrame();
    if (automaticWidths)
        fitColumns();
}

void MainWindow::buildWindowMenu()
{
    menu = new QMenu(this);
    QAction* restore = menu->addAction(tr("&Restore"), this, [this] { showNormal(); });
    restore->setEnabled(false);
    menu->addAction(tr("&Move"), this, [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    });
    menu->addAction(tr("Mi&nimize"), this, [this] { showMinimized(); });
    menu->addSeparator();
    menu->addAction(tr("&Close"), this, [this] { reject(); });

    const auto add = [this](WindowCommand command, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(static_cast<int>(command));
        connect(action, &QAction::triggered, this, [this, command] { runWindowCommand(command); });
        return action;
    };
    menu->addSeparator();
    add(WindowCommand::NumberOptions, tr("&Set Number Options...\tCtrl+N"));
    add(WindowCommand::SizeDefinition, tr("Set Size &Definition...\tCtrl+D"));
    menu->addSeparator();
    QAction* widths = add(WindowCommand::RecallWidths, tr("Recall Column &Widths\tCtrl+W"));
    widths->setCheckable(true);
    widths->setChecked(startup.recallsColumnWidths());
    QAction* position = add(WindowCommand::RecallPosition, tr("Recall Window &Position\tCtrl+P"));
    position->setCheckable(true);
    position->setChecked(startup.recallsWindowPosition());
    menu->addSeparator();
    add(WindowCommand::TipOfTheDay, tr("Show &Tip of the Day...\tCtrl+T"));
    add(WindowCommand::About, tr("&About Brimvale...\tCtrl+A"));
}

QAction* MainWindow::menuCommand(WindowCommand command) const
{
    if (menu == nullptr)
        return nullptr;
    for (QAction* action : menu->actions())
        if (action->data().isValid() && action->data().toInt() == static_cast<int>(command))
            return action;
    return nullptr;
}

QAction* MainWindow::menuItemAt(int position) const
{
    if (menu == nullptr || position < 0 || position >= menu->actions().size())
        return nullptr;
    return menu->actions().at(position);
}

void MainWindow::showWindowMenu(const QPoint& globalPos)
{
    if (menu != nullptr)
        menu->popup(globalPos);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key opens it wherever the focus is; a right-click only on the
    // window's background (its static texts included), not over a control.
    if (event->reason() == QContextMenuEvent::Mouse) {
        QWidget* under = childAt(event->pos());
        if (under != nullptr && qobject_cast<QLabel*>(under) == nullptr)
            return;
    }
    showWindowMenu(event->globalPos());
}

void MainWindow::changeEvent(QEvent* event)
{
    Dialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && menu != nullptr) {
        const bool minimized = isMinimized();
        menuItemAt(0)->setEnabled(minimized);
        menuItemAt(2)->setEnabled(!minimized);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (widget != nullptr && widget->window() == this && modifiers == Qt::ControlModifier) {
            for (const Accelerator& accelerator : kAccelerators) {
                if (key->key() != Qt::Key_A + (accelerator.key - 'A'))
                    continue;
                // Claim the key before any control's own shortcut (Ctrl+A in a
                // list or box), then run the command when it is pressed.
                event->accept();
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                    runWindowCommand(accelerator.command);
                return true;
            }
        }
    }
    return Dialog::eventFilter(watched, event);
}

void MainWindow::runWindowCommand(WindowCommand command)
{
    switch (command) {
    case WindowCommand::About: {
        AboutDialog about(this);
        about.run();
        break;
    }
    case WindowCommand::NumberOptions:
        onNumberOptions();
        break;
    case WindowCommand::SizeDefinition:
        onSizeDefinition();
        break;
    case WindowCommand::RecallWidths:
        startup.recallColumnWidths = startup.recallsColumnWidths() ? 0 : 1;
        menuCommand(WindowCommand::RecallWidths)->setChecked(startup.recallsColumnWidths());
        break;
    case WindowCommand::RecallPosition:
        startup.recallWindowPosition = startup.recallsWindowPosition() ? 0 : 1;
        menuCommand(WindowCommand::RecallPosition)->setChecked(startup.recallsWindowPosition());
        break;
    case WindowCommand::TipOfTheDay:
        showTipOfTheDay();
        break;
    }
}

DriveFilter MainWindow::readFilter() const
{
    return {removableBox->isChecked(), networkBox->isChecked(), cdDvdBox->isChecked(), ramDiskBox->isChecked()};
}

void MainWindow::mountsChanged()
{
    // Not restarted by later changes: a long burst still shows as it goes.
    if (!mountSettle->isActive())
        mountSettle->start();
}

void MainWindow::onRefresh()
{
    rebuildDriveTable();
}

void MainWindow::rebuildDriveTable()
{
    driveModel->rebuild(readFilter());
    driveList->clearSelection();
}

void MainWindow::onNumberOptions()
{
    NumberOptionsDialog dialog(this);
    dialog.decimalPlaces = numbers.decimalPlaces;
    dialog.groupThousands = numbers.groupsThousands();
    dialog.thousandsSeparator = numbers.thousandsSeparator;
    if (dialog.run() != QDialog::Accepted)
        return;
    numbers.decimalPlaces = dialog.decimalPlaces;
    numbers.useThousandsSep = dialog.groupThousands ? 1 : 0;
    numbers.thousandsSeparator = dialog.thousandsSeparator;
    driveModel->setNumberOptions(numbers);
    rebuildDriveTable();
}

void MainWindow::onSizeDefinition()
{
    SizeDefinitionDialog dialog(this);
    dialog.definitionIndex = numbers.sizeDefinition;
    if (dialog.run() != QDialog::Accepted)
        return;
    numbers.sizeDefinition = dialog.definitionIndex;
    driveModel->setNumberOptions(numbers);
    showSizeDefinition();
}

void MainWindow::showSizeDefinition()
{
    sizeDefinitionBox->setText(numbers.kilo1024() ? "1024" : "1000");
}

void MainWindow::showTipOfTheDay()
{
    TipDialog dialog(this);
    dialog.showAtStartup = startup.showsDayTip();
    dialog.index = startup.dayTipIndex;
    dialog.run();
    // However it ended, the next showing starts after the tip seen last. The
    // stored switch changes only when the box did (a 5 there stays 5).
    if (dialog.showAtStartup != startup.showsDayTip())
        startup.showDayTip = dialog.showAtStartup ? 1 : 0;
    startup.dayTipIndex = dialog.index + 1;
    saveSettings(store, startup, numbers);
    store.flush();
}

void MainWindow::done(int result)
{
    saveOnExit();
    Dialog::done(result);
}

void MainWindow::saveOnExit()
{
    if (saved)
        return;
    saveAll();
    saved = true;
    placement.reset();
}

void MainWindow::saveAll()
{
    if (saved)
        return;
    saveSettings(store, startup, numbers);
    std::vector<int> widths;
    for (int column = 0; column < kDriveColumnCount; ++column)
        widths.push_back(driveList->columnWidth(column));
    saveColumnWidths(store, kColumnWidthsSection, widths);
    if (placement)
        placement->save();
    store.flush();
}
