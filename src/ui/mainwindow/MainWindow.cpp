#include "ui/mainwindow/MainWindow.h"

#include "ui/about/AboutDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/format/NumberOptionsDialog.h"
#include "ui/format/SizeDefinitionDialog.h"
#include "core/settings/ColumnWidths.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/dialogs/DialogTemplates.h"
#include "ui/dialogs/StringTable.h"
#include "ui/tips/TipDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QWindow>

namespace {
// Largest column width taken from the profile; wider ones would only push the
// other columns out of reach.
constexpr int kMaxColumnWidth = 4096;

const int kFilterBoxes[] = {IDC_INCLUDE_REMOVABLE, IDC_INCLUDE_NETWORK, IDC_INCLUDE_CDDVD, IDC_INCLUDE_RAMDISKS};
}  // namespace

MainWindow::MainWindow(ProfileStore& profile, DriveSource& drives, QWidget* parent)
    : TemplateDialog(IDD_MAIN, parent), store(profile), driveSource(drives),
      driveList(new DriveListView(drives)), sizeDefinitionBox(new ReadOnlyEdit),
      placement(std::make_unique<WindowPlacement>(profile, *this))
{
    AttachControl(IDC_DRIVE_LIST, driveList);
    AttachControl(IDC_SIZE_DEFINITION_BOX, sizeDefinitionBox);
    sizeDefinitionBox->setAlignment(Qt::AlignCenter);

    connect(Item<QAbstractButton>(IDC_REFRESH), &QAbstractButton::clicked, this, &MainWindow::OnRefresh);
    for (int id : kFilterBoxes)
        connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, &MainWindow::OnRefresh);
    connect(driveList, &DriveListView::MouseClicked, driveList, &DriveListView::UpdateTotalsRow);
    connect(Item<QAbstractButton>(IDC_MEASURE), &QAbstractButton::clicked, this, [this] {
        MeasureDialog dialog(numberOptions, driveSource, this);
        dialog.RunModal();
    });

    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, this, [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });

    // Ctrl+key commands reach us whichever control has the focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    SaveOnExit();
}

void MainWindow::OnInitDialog()
{
    LoadSettings(store, startupOptions, numberOptions);
    BuildWindowMenu();

    int widths[5] = {};
    const bool stored = startupOptions.recallColumnWidths != 0 && LoadColumnWidths(store, kColumnWidthsSection, widths, 5);
    if (!stored) {
        const std::array<int, 5> defaults = DefaultColumnWidths(driveList->contentsRect().width());
        std::copy(defaults.begin(), defaults.end(), widths);
    }
    const char* const headings[] = {"Drive", "Cluster Size", "Used Space", "Free Space", "Total Space"};
    for (int column = 0; column < 5; ++column)
        driveList->InsertColumn(column, headings[column], column == 0 ? Qt::AlignLeft : Qt::AlignRight,
                                std::min(widths[column], kMaxColumnWidth));

    driveList->SetNumberOptions(numberOptions);
    driveList->BuildDriveTable(ReadFilter());
    ShowSizeDefinition();

    if (startupOptions.recallWindowPosition != 0)
        placement->Restore(false);

    if (startupOptions.showDayTip != 0)
        ShowTipOfTheDay();

    GetDlgItem(IDC_INCLUDE_REMOVABLE)->setFocus();
}

void MainWindow::BuildWindowMenu()
{
    windowMenu = new QMenu(this);
    QAction* restore = windowMenu->addAction("&Restore", this, [this] { showNormal(); });
    restore->setEnabled(false);
    windowMenu->addAction("&Move", this, [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    });
    windowMenu->addAction("Mi&nimize", this, [this] { showMinimized(); });
    windowMenu->addSeparator();
    windowMenu->addAction("&Close", this, [this] { reject(); });

    const auto add = [this](int command, const char* text) {
        QAction* action = windowMenu->addAction(QString::fromUtf8(text));
        action->setData(command);
        connect(action, &QAction::triggered, this, [this, command] { OnSysCommand(command); });
        return action;
    };
    windowMenu->addSeparator();
    add(IDM_NUMBER_OPTIONS, "&Set Number Options...\tCtrl+N");
    add(IDM_SIZE_DEFINITION, "Set Size &Definition...\tCtrl+D");
    windowMenu->addSeparator();
    QAction* widths = add(IDM_RECALL_WIDTHS, "Recall Column &Widths\tCtrl+W");
    widths->setCheckable(true);
    widths->setChecked(startupOptions.recallColumnWidths != 0);
    QAction* position = add(IDM_RECALL_POSITION, "Recall Window &Position\tCtrl+P");
    position->setCheckable(true);
    position->setChecked(startupOptions.recallWindowPosition != 0);
    windowMenu->addSeparator();
    add(IDM_TIP_OF_THE_DAY, "Show &Tip of the Day...\tCtrl+T");
    const std::string about = LoadResString(IDS_ABOUTBOX);
    if (!about.empty())
        add(IDM_ABOUT, about.c_str());
}

QAction* MainWindow::MenuCommand(int command) const
{
    if (windowMenu == nullptr)
        return nullptr;
    for (QAction* action : windowMenu->actions())
        if (action->data().isValid() && action->data().toInt() == command)
            return action;
    return nullptr;
}

QAction* MainWindow::MenuItemAt(int position) const
{
    if (windowMenu == nullptr || position < 0 || position >= windowMenu->actions().size())
        return nullptr;
    return windowMenu->actions().at(position);
}

void MainWindow::ShowWindowMenu(const QPoint& globalPos)
{
    if (windowMenu != nullptr)
        windowMenu->popup(globalPos);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    ShowWindowMenu(event->globalPos());
}

void MainWindow::changeEvent(QEvent* event)
{
    TemplateDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && windowMenu != nullptr) {
        const bool minimized = isMinimized();
        MenuItemAt(0)->setEnabled(minimized);
        MenuItemAt(2)->setEnabled(!minimized);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (widget != nullptr && widget->window() == this && modifiers == Qt::ControlModifier) {
            for (const Accelerator& accelerator : AcceleratorTable()) {
                if (key->key() != Qt::Key_A + (accelerator.key - 'A'))
                    continue;
                // Claim the key before any control's own shortcut (Ctrl+A in a
                // list or box), then run the command when it is pressed.
                event->accept();
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                    OnSysCommand(accelerator.command);
                return true;
            }
        }
    }
    return TemplateDialog::eventFilter(watched, event);
}

void MainWindow::OnSysCommand(int command)
{
    switch (command & 0xFFF0) {
    case IDM_ABOUT: {
        AboutDialog about(this);
        about.RunModal();
        break;
    }
    case IDM_NUMBER_OPTIONS:
        OnNumberOptions();
        break;
    case IDM_SIZE_DEFINITION:
        OnSizeDefinition();
        break;
    case IDM_RECALL_WIDTHS:
        startupOptions.recallColumnWidths = startupOptions.recallColumnWidths == 0 ? 1 : 0;
        MenuCommand(IDM_RECALL_WIDTHS)->setChecked(startupOptions.recallColumnWidths != 0);
        break;
    case IDM_RECALL_POSITION:
        startupOptions.recallWindowPosition = startupOptions.recallWindowPosition == 0 ? 1 : 0;
        MenuCommand(IDM_RECALL_POSITION)->setChecked(startupOptions.recallWindowPosition != 0);
        break;
    case IDM_TIP_OF_THE_DAY:
        ShowTipOfTheDay();
        break;
    default:
        break;
    }
}

DriveFilter MainWindow::ReadFilter() const
{
    return {GetCheck(IDC_INCLUDE_REMOVABLE) != 0, GetCheck(IDC_INCLUDE_NETWORK) != 0,
            GetCheck(IDC_INCLUDE_CDDVD) != 0, GetCheck(IDC_INCLUDE_RAMDISKS) != 0};
}

void MainWindow::OnRefresh()
{
    driveList->BuildDriveTable(ReadFilter());
}

void MainWindow::OnNumberOptions()
{
    NumberOptionsDialog dialog(this);
    dialog.decimalPlaces = numberOptions.decimalPlaces;
    dialog.useThousandsSep = numberOptions.useThousandsSep;
    dialog.thousandsSeparator = numberOptions.thousandsSeparator;
    if (dialog.RunModal() != IDOK)
        return;
    numberOptions.decimalPlaces = dialog.decimalPlaces;
    numberOptions.useThousandsSep = dialog.useThousandsSep;
    numberOptions.thousandsSeparator = dialog.thousandsSeparator;
    driveList->SetNumberOptions(numberOptions);
    driveList->BuildDriveTable(ReadFilter());
}

void MainWindow::OnSizeDefinition()
{
    SizeDefinitionDialog dialog(this);
    dialog.definitionIndex = numberOptions.sizeDefinition;
    if (dialog.RunModal() != IDOK)
        return;
    numberOptions.sizeDefinition = dialog.definitionIndex;
    driveList->SetNumberOptions(numberOptions);
    driveList->Redraw();
    ShowSizeDefinition();
}

void MainWindow::ShowSizeDefinition()
{
    sizeDefinitionBox->setText(numberOptions.sizeDefinition != 0 ? "1024" : "1000");
}

void MainWindow::ShowTipOfTheDay()
{
    TipDialog dialog(this);
    dialog.showAtStartup = startupOptions.showDayTip;
    dialog.index = startupOptions.dayTipIndex;
    dialog.RunModal();
    // However it ended, the next showing starts after the tip seen last.
    startupOptions.showDayTip = dialog.showAtStartup;
    startupOptions.dayTipIndex = dialog.index + 1;
    SaveSettings(store, startupOptions, numberOptions);
    store.Flush();
}

void MainWindow::done(int result)
{
    SaveOnExit();
    TemplateDialog::done(result);
}

void MainWindow::SaveOnExit()
{
    if (saved)
        return;
    saved = true;
    SaveSettings(store, startupOptions, numberOptions);
    std::vector<int> widths;
    for (int column = 0; column < driveList->GetColumnCount(); ++column)
        widths.push_back(driveList->GetColumnWidth(column));
    SaveColumnWidths(store, kColumnWidthsSection, widths);
    if (placement) {
        placement->Save();
        placement.reset();
    }
}
