/*
 * Runs the main window: it fills the drive list, offers its commands through a popup menu and
 * Ctrl+letter keys, and keeps the settings for the run. OnInitDialog loads the settings before
 * anything that reads them. Menu items and keys both end in OnSysCommand, which toggles a startup
 * option or runs a modal dialog and applies its result to the list. Both done() and the destructor
 * call SaveOnExit, which writes the settings, column widths and window placement once.
 */
#include "mainwnd/MainDlg.h"

#include "about/AboutDlg.h"
#include "controls/ReadOnlyEdit.h"
#include "format/NumberOptionsDlg.h"
#include "format/SizeDefinitionDlg.h"
#include "mainwnd/ColumnWidths.h"
#include "mainwnd/DriveListCtrl.h"
#include "measure/MeasureDlg.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tips/TipDlg.h"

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

CMainDlg::CMainDlg(ProfileStore& profile, DriveSource& drives, QWidget* parent)
    : CTemplateDialog(IDD_MAIN, parent), store(profile), driveSource(drives),
      driveList(new CDriveListCtrl(drives)), sizeDefinitionBox(new CReadOnlyEdit),
      placement(std::make_unique<CWindowPlacement>(profile, *this))
{
    AttachControl(IDC_DRIVE_LIST, driveList);
    AttachControl(IDC_SIZE_DEFINITION_BOX, sizeDefinitionBox);
    sizeDefinitionBox->setAlignment(Qt::AlignCenter);

    connect(Item<QAbstractButton>(IDC_REFRESH), &QAbstractButton::clicked, this, &CMainDlg::OnRefresh);
    // A filter box takes effect at once: its click runs the same rebuild as Refresh, which reads
    // all four boxes again.
    for (int id : kFilterBoxes)
        connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this, &CMainDlg::OnRefresh);
    connect(driveList, &CDriveListCtrl::MouseClicked, driveList, &CDriveListCtrl::UpdateTotalsRow);
    connect(Item<QAbstractButton>(IDC_MEASURE), &QAbstractButton::clicked, this, [this] {
        CMeasureDlg dialog(numberOptions, driveSource, this);
        dialog.RunModal();
    });

    auto* altSpace = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(altSpace, &QShortcut::activated, this, [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });

    // Ctrl+key commands reach us whichever control has the focus.
    qApp->installEventFilter(this);
}

CMainDlg::~CMainDlg()
{
    // The application keeps calling the filter until it is removed, so that comes first. The save
    // covers a window destroyed without passing through done(), and needs members that still exist
    // in a destructor's body.
    qApp->removeEventFilter(this);
    SaveOnExit();
}

void CMainDlg::OnInitDialog()
{
    // Must come first: the menu's check marks, the column widths, the list's number format and the
    // tip below all depend on these records.
    LoadSettings(store, startupOptions, numberOptions);
    BuildWindowMenu();

    int widths[5] = {};
    // With recall switched off the stored widths are not even read. If loading fails, the defaults
    // replace all five entries, so a partly filled array is never used.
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

void CMainDlg::BuildWindowMenu()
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
        // MenuCommand finds an item again by this number.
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
    // The action keeps its own copy of the text, because fromUtf8 converts it into a new QString;
    // the local string may end with this function.
    if (!about.empty())
        add(IDM_ABOUT, about.c_str());
}

QAction* CMainDlg::MenuCommand(int command) const
{
    if (windowMenu == nullptr)
        return nullptr;
    // Separators and the window items such as Move carry no data. Without the isValid test their
    // toInt() would give 0 and match a command numbered 0.
    for (QAction* action : windowMenu->actions())
        if (action->data().isValid() && action->data().toInt() == command)
            return action;
    return nullptr;
}

QAction* CMainDlg::MenuItemAt(int position) const
{
    if (windowMenu == nullptr || position < 0 || position >= windowMenu->actions().size())
        return nullptr;
    return windowMenu->actions().at(position);
}

void CMainDlg::ShowWindowMenu(const QPoint& globalPos)
{
    if (windowMenu != nullptr)
        windowMenu->popup(globalPos);
}

void CMainDlg::contextMenuEvent(QContextMenuEvent* event)
{
    ShowWindowMenu(event->globalPos());
}

void CMainDlg::changeEvent(QEvent* event)
{
    CTemplateDialog::changeEvent(event);
    // State changes can arrive before OnInitDialog has built the menu. Positions 0 and 2 are
    // Restore and Minimize as BuildWindowMenu adds them; an item inserted ahead of either shifts
    // these numbers.
    if (event->type() == QEvent::WindowStateChange && windowMenu != nullptr) {
        const bool minimized = isMinimized();
        MenuItemAt(0)->setEnabled(minimized);
        MenuItemAt(2)->setEnabled(!minimized);
    }
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        // The filter sits on the application and sees the events of every window. Keys typed in
        // another window, such as an open modal dialog, fail the window() test and pass through,
        // so they start no command here.
        if (widget != nullptr && widget->window() == this && modifiers == Qt::ControlModifier) {
            for (const Accelerator& accelerator : AcceleratorTable()) {
                // Qt numbers its letter keys consecutively, so an accelerator 'D' gives Key_A + 3,
                // which is Key_D. This holds for capital letters in the table only.
                if (key->key() != Qt::Key_A + (accelerator.key - 'A'))
                    continue;
                // Claim the key before any control's own shortcut (Ctrl+A in a
                // list or box), then run the command when it is pressed.
                event->accept();
                // Returning true swallows the override, the press and its repeats alike, but only
                // the first press runs the command. A held key therefore toggles an option once
                // instead of flickering between its two states.
                if (event->type() == QEvent::KeyPress && !key->isAutoRepeat())
                    OnSysCommand(accelerator.command);
                return true;
            }
        }
    }
    return CTemplateDialog::eventFilter(watched, event);
}

void CMainDlg::OnSysCommand(int command)
{
    // The low four bits are ignored, as is customary for Windows system commands: 0x0013 is
    // handled as 0x0010. A new command needs those bits clear in its own number, or its case can
    // never match.
    switch (command & 0xFFF0) {
    case IDM_ABOUT: {
        CAboutDlg about(this);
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
        // A click on the checkable item has already flipped its mark, and this sets the same value
        // again. After the keyboard command nothing has, so the mark must be set from the option
        // here.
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

DriveFilter CMainDlg::ReadFilter() const
{
    // The values are matched by position, so their order must stay that of DriveFilter's members.
    return {GetCheck(IDC_INCLUDE_REMOVABLE) != 0, GetCheck(IDC_INCLUDE_NETWORK) != 0,
            GetCheck(IDC_INCLUDE_CDDVD) != 0, GetCheck(IDC_INCLUDE_RAMDISKS) != 0};
}

void CMainDlg::OnRefresh()
{
    driveList->BuildDriveTable(ReadFilter());
}

void CMainDlg::OnNumberOptions()
{
    CNumberOptionsDlg dialog(this);
    // The dialog works on copies. Leaving it with anything but OK returns before numberOptions is
    // touched, so list and settings stay as they were.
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

void CMainDlg::OnSizeDefinition()
{
    CSizeDefinitionDlg dialog(this);
    dialog.definitionIndex = numberOptions.sizeDefinition;
    if (dialog.RunModal() != IDOK)
        return;
    numberOptions.sizeDefinition = dialog.definitionIndex;
    driveList->SetNumberOptions(numberOptions);
    // The list makes its cell text from the rows and the current options when asked, so a redraw
    // shows the new definition without rebuilding the table.
    driveList->Redraw();
    ShowSizeDefinition();
}

void CMainDlg::ShowSizeDefinition()
{
    // Index 0 stands for 1000 and any other value for 1024.
    sizeDefinitionBox->setText(numberOptions.sizeDefinition != 0 ? "1024" : "1000");
}

void CMainDlg::ShowTipOfTheDay()
{
    CTipDlg dialog(this);
    dialog.showAtStartup = startupOptions.showDayTip;
    dialog.index = startupOptions.dayTipIndex;
    dialog.RunModal();
    // However it ended, the next showing starts after the tip seen last.
    startupOptions.showDayTip = dialog.showAtStartup;
    startupOptions.dayTipIndex = dialog.index + 1;
    // Written and flushed now rather than at exit, so the advanced tip index does not depend on
    // how the run ends.
    SaveSettings(store, startupOptions, numberOptions);
    store.Flush();
}

void CMainDlg::done(int result)
{
    SaveOnExit();
    CTemplateDialog::done(result);
}

void CMainDlg::SaveOnExit()
{
    // Closing normally gets here twice, from done() and then from the destructor. The second call
    // must do nothing, since the placement is already gone; option changes made after the first
    // call are not written.
    if (saved)
        return;
    saved = true;
    SaveSettings(store, startupOptions, numberOptions);
    std::vector<int> widths;
    for (int column = 0; column < driveList->GetColumnCount(); ++column)
        widths.push_back(driveList->GetColumnWidth(column));
    SaveColumnWidths(store, kColumnWidthsSection, widths);
    // Save needs the window, to which the placement was given a reference, so it is saved and
    // released here while the window still exists.
    if (placement) {
        placement->Save();
        placement.reset();
    }
}
