// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mainwindow/MainWindow.h"
#include "core/settings/ColumnWidths.h"
#include "ui/about/AboutDialog.h"
#include "ui/app/QtProfileStore.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/DriveTableModel.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/tips/TipDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include "support/Controls.h"
#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownWindow.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>

#include <chrono>
#include <limits>
#include <numeric>

namespace {
// Decimal gigabyte, 10^9 bytes. Cells divide by 1024^3 unless the size definition is changed, so
// the expected texts look smaller than the seeds: 80 * GB shows as "74.51 GB".
constexpr uint64_t GB = 1000000000;

// Reads the display role, so the result is the text with its unit and, for a drive, its indent.
QString cell(DriveListView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// Clicks the centre of the row's second column. Item views take mouse events on their viewport,
// and visualRect() gives viewport coordinates, so the event has to go there and not to the list
// itself.
void clickRow(DriveListView* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(list->model()->index(row, 1)).center());
}

// The key goes to the widget given, so a test can show that a shortcut works wherever the focus
// is.
void pressCtrl(QWidget* focus, Qt::Key key)
{
    QTest::keyClick(focus, key, Qt::ControlModifier);
}

// Five stored widths (the first one given, then 70..100) and a 400 x 300
// placement at x1, y1.
QMap<QString, QVariant> stored(QVariant width0, int x1, int y1, QVariant flags = 0)
{
    // x2 and y2 hold the far edges, not a size: x1 = 100 and y1 = 50 give x2 = 500 and y2 = 350. A
    // test that wants another size overwrites those two keys afterwards.
    return {{"Column Widths/Col 0", width0}, {"Column Widths/Col 1", 70},  {"Column Widths/Col 2", 80},
            {"Column Widths/Col 3", 90},     {"Column Widths/Col 4", 100}, {"Placement/Flags", flags},
            {"Placement/ShowCmd", 1},        {"Placement/x1", x1},         {"Placement/y1", y1},
            {"Placement/x2", x1 + 400},      {"Placement/y2", y1 + 300}};
}

// Widths made for the list rather than stored: they fill it, and (with the
// short paths of these tests) every heading and cell shows whole.
bool fittedColumns(DriveListView* list)
{
    // Adds up the widths while checking each one against what its heading and cells need, and
    // gives up at the first column that is too narrow.
    int sum = 0;
    for (int column = 0; column < 5; ++column) {
        sum += list->columnWidth(column);
        if (list->columnWidth(column) < list->columnWidthNeeded(static_cast<DriveColumn>(column)))
            return false;
    }
    // The sum must match exactly. contentsRect() still counts the strip a vertical scroll bar
    // would take, so this holds for lists short enough to have no bar; the test with thirty drives
    // compares with the viewport instead.
    return sum == list->contentsRect().width();
}

// Goes by the model's row count, so the last entry is the totals row.
QStringList column(DriveListView* list, int column)
{
    QStringList cells;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        cells << cell(list, row, column);
    return cells;
}

// Opens the file through a QSettings of its own. The keys come back with their group, as in
// "Placement/x1", and in sorted order the caller should not depend on.
QStringList storedKeys(const QString& path)
{
    QSettings settings(path, QSettings::NativeFormat);
    return settings.allKeys();
}
}   // namespace

// Drives the real main window against invented drives and throwaway settings files. A test usually
// seeds a file with newSettings(), opens a QtProfileStore on it, builds the window from that store
// and a FakeDriveSource, then acts through clicks and keys and reads the cells back. The store is
// declared before the window so that it outlives it. Tests that check what was saved close the
// window and the store in an inner scope first, then read the file again.
class MainWindowTest : public QObject {
    Q_OBJECT
private:
    // Holds every settings file of the run and is deleted with the test object.
    QTemporaryDir dir;
    // Counts up before each use, so the first file is settings-1.conf and no two calls share a
    // path or see each other's values.
    int fileNumber = 0;
    // Shared by the tests that leave the drives alone; the ones that change them make a source of
    // their own. The last two figures are free and total bytes. The fixed totals add up to 580 *
    // GB, shown as "540.17 GB", and the removable drive brings them to 588 * GB, "547.62 GB".
    std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 4096, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, true, 32768, 1 * GB, 8 * GB},
    });

    // A settings file of its own for each dialog, seeded with `values`; the
    // Tip of the Day stays away unless a test asks for it.
    QString newSettings(const QMap<QString, QVariant>& values = {})
    {
        const QString path = dir.filePath(QString("settings-%1.conf").arg(++fileNumber));
        QSettings seed(path, QSettings::NativeFormat);
        // Written before the loop below, so a test that passes its own value for this key
        // overrides it.
        seed.setValue("Startup/Show Day Tip", 0);
        for (auto it = values.begin(); it != values.end(); ++it)
            seed.setValue(it.key(), it.value());
        // The seeding object is destroyed on return, which writes the file out before the caller
        // opens a store on it.
        return path;
    }

private slots:
    void listsFixedDrivesAndTotalsInDefaultColumns()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        // Sets up the list without showing the window, which is enough for tests that read the
        // model and the layout.
        dialog.ensureInitialised();
        QCOMPARE(dialog.windowTitle(), QString("Brimvale"));
        DriveListView* list = dialog.driveView();
        // Two fixed drives and the totals row; the removable drive stays out while its box is
        // unchecked.
        QCOMPARE(list->model()->rowCount(), 3);
        const QStringList headings = {"Drive", "Cluster Size", "Used Space", "Free Space", "Total Space"};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
        // Paths carry an indent of four spaces, while the totals label below has none.
        QCOMPARE(cell(list, 0, 0), QString("    /"));
        QCOMPARE(cell(list, 0, 1), QString("4 KB"));
        // 80 * 10^9 / 1024^3 is about 74.506, which two decimal places round to 74.51.
        QCOMPARE(cell(list, 0, 4), QString("74.51 GB"));
        QCOMPARE(cell(list, 2, 0), QString("Totals"));
        QCOMPARE(cell(list, 2, 4), QString("540.17 GB"));
        QCOMPARE(text(dialog, "sizeDefinitionBox"), QString("1024"));
        QVERIFY(control<QLineEdit>(dialog, "sizeDefinitionBox")->isReadOnly());
        // The seed holds no widths, so the window has to work them out itself.
        QVERIFY(fittedColumns(list));
        QVERIFY(!list->horizontalHeader()->sectionsClickable());
        // The first check box has the focus when the window opens.
        QCOMPARE(dialog.focusWidget(), control(dialog, "removableBox"));
    }

    // A drive double-clicked opens a breakdown that walks it; the totals
    // row opens nothing.
    void doubleClickedDriveOpensItsBreakdown()
    {
        // A real directory, because the breakdown walks the file system at the drive's path.
        // Declared first, it is removed last, after the windows that read it are gone.
        QTemporaryDir mounted;
        QVERIFY(QDir(mounted.path()).mkpath("sub"));
        std::shared_ptr<FakeDriveSource> here =
            FakeDriveSource::make({{mounted.path().toStdString(), DriveKind::Fixed, true, 4096, 1 * GB, 2 * GB}});
        QtProfileStore store(newSettings());
        MainWindow dialog(store, here);
        dialog.ensureInitialised();
        dialog.show();
        DriveListView* list = dialog.driveView();
        // Finds breakdown windows among all the top-level widgets, since the main window is not
        // asked for the ones it opened.
        const auto breakdowns = [] {
            QList<BreakdownWindow*> found;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<BreakdownWindow*>(widget))
                    found << window;
            return found;
        };
        const auto doubleClick = [&](int row) {
            const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
            // As the system sends one: a click, then the second press as
            // a double-click.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        };
        QCOMPARE(list->model()->rowCount(), 2);
        // Shows that the double-click on the totals row did reach the list. Without it, finding no
        // breakdown could also mean that the click had missed.
        QSignalSpy clicked(list, &QAbstractItemView::doubleClicked);
        doubleClick(1);   // the totals
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(breakdowns().size(), 0);
        doubleClick(0);
        QCOMPARE(breakdowns().size(), 1);
        // Takes over the window so that it is deleted when the test ends, before the main window
        // and the directory it measured.
        std::unique_ptr<BreakdownWindow> opened(breakdowns().front());
        // The walk goes on after the window opens, so the tree may be read only once measuring has
        // finished.
        QTRY_VERIFY_WITH_TIMEOUT(!opened->isMeasuring(), 10000);
        QCOMPARE(opened->model()->pathOf(0), mounted.path());
        // Counts "sub" alone; the root folder is not part of its own count.
        QCOMPARE(opened->model()->tree().nodes[0].subtree.folders, 1u);
    }

    // The start-up tip comes over a main window that is already in place, or,
    // when nothing places it, before it is shown.
    void startupTipOverAPlacedWindow_data()
    {
        // The three rows differ in what places the window. With recall off it counts as placed
        // even without a stored rectangle, because it is centred. Recall on with nothing stored is
        // the one case where the tip comes first.
        QTest::addColumn<bool>("placementStored");
        QTest::addColumn<int>("recall");
        QTest::addColumn<bool>("mainVisible");
        QTest::newRow("placement stored") << true << 1 << true;
        QTest::newRow("recall off") << false << 0 << true;
        QTest::newRow("nothing stored") << false << 1 << false;
    }

    void startupTipOverAPlacedWindow()
    {
        QFETCH(bool, placementStored);
        QFETCH(int, recall);
        QFETCH(bool, mainVisible);
        QMap<QString, QVariant> values = placementStored ? stored(60, 100, 50) : QMap<QString, QVariant>{};
        // Overrides the 0 that newSettings() writes, so the tip does appear.
        values["Startup/Show Day Tip"] = 1;
        values["Startup/Recall window position"] = recall;
        QtProfileStore store(newSettings(values));
        MainWindow dialog(store, drives);
        // A failed check inside the callback leaves just the callback, and a callback that never
        // ran would fail nothing. This flag proves that the tip came up.
        bool checked = false;
        // Has to be set up before run(), which does not return until the dialogs have been dealt
        // with.
        whenModal<TipDialog>([&](TipDialog* tip) {
            checked = true;
            QCOMPARE(dialog.isVisible(), mainVisible);
            if (mainVisible) {
                // Compares the centres of the outer frames and allows a few pixels for rounding
                // and window placement.
                const QPoint offset = tip->frameGeometry().center() - dialog.frameGeometry().center();
                QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
            }
            tip->reject();
            // Set up from within the first callback, so that it meets the main window once the tip
            // has closed. Rejecting that window lets run() return.
            whenModal<MainWindow>([](MainWindow* main) { main->reject(); });
        });
        dialog.run();
        QVERIFY(checked);
    }

    // Before a log-out the window saves everything and stays open.
    void saveAllWritesEverythingAndKeepsTheWindow()
    {
        // The seed holds just the tip setting, so the widths, the placement and the number options
        // found below must have been written by saveAll().
        const QString path = newSettings();
        QtProfileStore store(path);
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.saveAll();
        QVERIFY(dialog.isVisible());
        // Read while the window and its store are still alive: a save put off until closing would
        // not pass here.
        QSettings saved(path, QSettings::NativeFormat);
        QVERIFY(saved.value("Column Widths/Col 4").toInt() > 0);
        QVERIFY(saved.contains("Placement/x1"));
        QVERIFY(saved.contains("Numbers/Size Definition"));
        dialog.reject();
    }

    // Checks the eliding function by itself, without a window, using the metrics of the
    // application font.
    void driveCellsElideThePathNotTheIndent()
    {
        const QFontMetrics metrics(QApplication::font());
        const QString cell = "    /media/someone/usb-stick-with-a-long-label";
        QCOMPARE(elideDriveCell(cell, metrics, 10000), cell);
        // Measured from a string already shortened in the middle, so the width suits whatever font
        // is in use and is always too small for the whole path.
        const int width = metrics.horizontalAdvance("    /media/some…long-label");
        const QString fitted = elideDriveCell(cell, metrics, width);
        // The indent and the start of the path must survive, as must the end of the label, with
        // the ellipsis (U+2026) somewhere between them.
        QVERIFY2(fitted.startsWith("    /me") && fitted.endsWith("label") && fitted.contains(QChar(0x2026)),
                 qPrintable(fitted));
        QVERIFY(metrics.horizontalAdvance(fitted) <= width);
        // The totals label comes back whole even at 5 pixels, far less than it needs.
        QCOMPARE(elideDriveCell("Totals", metrics, 5), QString("Totals"));
    }

    // The window menu opens over the window's background, not over its
    // controls; a right-click in the list leaves the selection alone.
    void windowMenuOnlyOverTheBackground()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Sends the context menu event directly and reads the menu's state as soon as sendEvent()
        // returns, so the menu has to open without blocking. Hiding it again gives the next call a
        // fresh start. Qt passes an ignored context menu event on to the parent, which is why the
        // controls are tried as well as the window.
        const auto rightClick = [&](QWidget* target, QPoint at) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &event);
            const bool shown = dialog.windowMenu()->isVisible();
            dialog.windowMenu()->hide();
            return shown;
        };
        QVERIFY(!rightClick(control(dialog, "removableBox"), QPoint(5, 5)));
        QVERIFY(!rightClick(control(dialog, "refreshButton"), QPoint(5, 5)));
        // Two pixels in from the corner lies in the window's margin, clear of the controls.
        QVERIFY(rightClick(&dialog, QPoint(2, 2)));

        DriveListView* list = dialog.driveView();
        clickRow(list, 0);
        // Row 0 is selected and the right-click lands on row 1: both the selection and its total,
        // 80 * GB, must stay with row 0.
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        QCOMPARE(list->selectedRows(), RowSelection{0});
        QCOMPARE(cell(list, 2, 4), QString("74.51 GB"));
    }

    void filterBoxesRebuild()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.driveView();
        QTest::mouseClick(control<QAbstractButton>(dialog, "removableBox"), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(cell(list, 2, 0), QString("    /media/usb"));
        // The new row counts in the totals at once: 80 + 500 + 8 = 588 * GB.
        QCOMPARE(cell(list, 3, 4), QString("547.62 GB"));
        QTest::mouseClick(control<QAbstractButton>(dialog, "networkBox"), Qt::LeftButton);
        // None of the fake drives is a network one, so checking this box adds no row.
        QCOMPARE(list->model()->rowCount(), 4);
        QTest::mouseClick(control<QAbstractButton>(dialog, "removableBox"), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 3);
    }

    // The totals follow the rows the user chooses, with a left click or the
    // keyboard; a right-click chooses nothing; the totals row alone sums
    // nothing, and keeps doing so when the figures are refreshed.
    void leftClicksAndKeysRetotalRightClicksDoNot()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();

        list->setFocus();
        // Makes row 0 current from code, which gives the arrow keys below a known start without
        // counting as a choice by the user.
        list->setCurrentIndex(list->model()->index(0, 0));
        QCOMPARE(cell(list, 2, 4), QString("540.17 GB"));   // set by the program: no choice yet
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedRows(), RowSelection{1});
        QCOMPARE(cell(list, 2, 4), QString("465.66 GB"));
        // Extends the selection from row 1 up to row 0, so both drives are summed again: 80 + 500
        // = 580 * GB.
        QTest::keyClick(list, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(list->selectedRows().size(), size_t(2));
        QCOMPARE(cell(list, 2, 4), QString("540.17 GB"));

        clickRow(list, 1);
        QCOMPARE(cell(list, 2, 4), QString("465.66 GB"));
        clickRow(list, 2);   // the totals row alone
        // A selection without any drive sums to nothing; it does not fall back to all the drives.
        QCOMPARE(cell(list, 2, 4), QString("0 B"));
        QCOMPARE(cell(list, 2, 2), QString("0 B"));
        // refreshFigures() belongs to the concrete model, not to the Qt interface that model()
        // returns.
        auto* model = qobject_cast<DriveTableModel*>(list->model());
        QVERIFY(model != nullptr);
        model->refreshFigures();
        // The new figures are fetched in the background, so the test gives them time to arrive
        // before checking that the total has not moved.
        QTest::qWait(300);
        QCOMPARE(cell(list, 2, 4), QString("0 B"));   // the refresh keeps the scope

        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(list->selectedRows(), RowSelection{2});
        QCOMPARE(cell(list, 2, 4), QString("0 B"));
        // Ctrl adds row 0 to the selected totals row. The totals row adds nothing of its own, so
        // the sum is that of the one drive.
        clickRow(list, 0, Qt::ControlModifier);   // totals + one drive
        QCOMPARE(cell(list, 2, 4), QString("74.51 GB"));

        // Ctrl+A is the About command here, not the list's select-all.
        bool about = false;
        // Set up before the key press, because the About box is modal and the key press does not
        // return until it closes.
        whenModal<AboutDialog>([&about](AboutDialog* box) {
            about = true;
            box->reject();
        });
        pressCtrl(list, Qt::Key_A);
        QVERIFY(about);
        // Still the totals row and one drive. A select-all would have taken in the third row too.
        QCOMPARE(list->selectedRows().size(), size_t(2));

        click(dialog, "refreshButton");
        // An explicit refresh drops the selection, and with it the chosen scope, so the totals
        // cover both drives again. The background refresh above keeps them.
        QCOMPARE(list->selectedRows().size(), size_t(0));
        QCOMPARE(cell(list, 2, 4), QString("540.17 GB"));
    }

    void windowMenuHasTheSixCommands()
    {
        // Turns off one of the two recall settings, so the menu must show one command checked and
        // the other unchecked.
        QtProfileStore store(newSettings({{"Startup/Recall window position", 0}}));
        MainWindow dialog(store, drives);
        dialog.ensureInitialised();
        QStringList texts;
        for (QAction* action : dialog.windowMenu()->actions())
            texts << (action->isSeparator() ? "-" : action->text());
        // Separators take a position too, so menuItemAt(0) is Restore and menuItemAt(2) is
        // Minimize. The text after a tab is the shortcut shown at the right edge of the menu.
        const QStringList expected = {"&Restore",
                                      "&Move",
                                      "Mi&nimize",
                                      "-",
                                      "&Close",
                                      "-",
                                      "&Set Number Options...\tCtrl+N",
                                      "Set Size &Definition...\tCtrl+D",
                                      "-",
                                      "Recall Column &Widths\tCtrl+W",
                                      "Recall Window &Position\tCtrl+P",
                                      "-",
                                      "Show &Tip of the Day...\tCtrl+T",
                                      "&About Brimvale...\tCtrl+A"};
        QCOMPARE(texts, expected);
        QVERIFY(!dialog.menuItemAt(0)->isEnabled());
        QVERIFY(dialog.menuItemAt(2)->isEnabled());
        QVERIFY(dialog.menuCommand(WindowCommand::RecallWidths)->isChecked());
        QVERIFY(!dialog.menuCommand(WindowCommand::RecallPosition)->isChecked());
        // Restore is offered only while minimised, Minimize only while not.
        dialog.setWindowState(Qt::WindowMinimized);
        QVERIFY(dialog.menuItemAt(0)->isEnabled());
        QVERIFY(!dialog.menuItemAt(2)->isEnabled());
        dialog.setWindowState(Qt::WindowNoState);
        QVERIFY(!dialog.menuItemAt(0)->isEnabled());
        QVERIFY(dialog.menuItemAt(2)->isEnabled());
        // Runs the command without opening the menu; the check mark has to follow the setting,
        // which began at 0.
        dialog.runWindowCommand(WindowCommand::RecallPosition);
        QVERIFY(dialog.menuCommand(WindowCommand::RecallPosition)->isChecked());
    }

    void ctrlWTogglesAndNothingIsWrittenUntilExit()
    {
        const QString path = newSettings();
        {
            // The inner scope ends the window and its store before the file is read for what was
            // left behind.
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QWidget* box = control(dialog, "cdDvdBox");
            box->setFocus();
            // Pressed once on a check box and once in the list below: the shortcut works from
            // either, and two presses bring the setting back to 1.
            pressCtrl(box, Qt::Key_W);
            QVERIFY(!dialog.menuCommand(WindowCommand::RecallWidths)->isChecked());
            QCOMPARE(dialog.startupOptions().recallColumnWidths, 0);
            pressCtrl(dialog.driveView(), Qt::Key_W);
            QVERIFY(dialog.menuCommand(WindowCommand::RecallWidths)->isChecked());
            pressCtrl(box, Qt::Key_P);
            QCOMPARE(dialog.startupOptions().recallWindowPosition, 0);
            // Pushes out anything the store may be holding, so finding just the seeded key proves
            // that the toggles wrote nothing, not that a write was still pending.
            store.flush();
            QCOMPARE(storedKeys(path), QStringList{"Startup/Show Day Tip"});   // only the seed
            click(dialog, "closeButton");
        }
        const QStringList keys = storedKeys(path);
        // Five widths and six placement values, with eight more for the startup and number
        // options, the seeded tip key among them.
        QCOMPARE(keys.size(), 8 + 5 + 6);
        // A sample from each group, including the thousands separator, which this test never
        // changed: closing writes every option, not just the altered ones.
        for (const char* key : {"Startup/Recall column widths", "Numbers/Thousands Separator", "Column Widths/Col 4",
                                "Placement/Flags", "Placement/y2"})
            QVERIFY2(keys.contains(key), qPrintable(key));
        QSettings saved(path, QSettings::NativeFormat);
        QCOMPARE(saved.value("Startup/Recall window position").toInt(), 0);
        QCOMPARE(saved.value("Startup/Recall column widths").toInt(), 1);
    }

    void numberOptionsRebuildsWithTheNewOptions()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.driveView();
        clickRow(list, 1);
        // Set up before the shortcut, since the options dialog is modal and has to be filled in
        // and closed from inside the callback.
        whenModal([](QWidget* modal) {
            auto* options = static_cast<Dialog*>(modal);
            QCOMPARE(options->windowTitle(), QString("Number Options"));
            control<QComboBox>(*options, "decimalPlacesList")->setCurrentIndex(0);
            control<QAbstractButton>(*options, "dotOption")->click();
            control<QAbstractButton>(*options, "okButton")->click();
        });
        pressCtrl(list, Qt::Key_N);
        QCOMPARE(dialog.numberOptions().decimalPlaces, 0);
        QCOMPARE(dialog.numberOptions().thousandsSeparator, U'.');
        // 80 * 10^9 / 1024^3 is about 74.506, and with no decimal places the expected text is 74,
        // not 75.
        QCOMPARE(cell(list, 0, 4), QString("74 GB"));
        // New number options rebuild the list, which drops the selection, so the totals cover both
        // drives again. A new size definition keeps the selection, as the next test shows.
        QCOMPARE(list->selectedRows().size(), size_t(0));
        QCOMPARE(cell(list, 2, 4), QString("540 GB"));

        // Opens the dialog a second time and leaves it with Escape, which must keep the options
        // chosen before.
        whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        pressCtrl(list, Qt::Key_N);
        QCOMPARE(dialog.numberOptions().decimalPlaces, 0);
    }

    void sizeDefinitionRedrawsAndKeepsTheSelection()
    {
        QtProfileStore store(newSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.driveView();
        clickRow(list, 0);
        QCOMPARE(cell(list, 0, 4), QString("74.51 GB"));
        whenModal([](QWidget* modal) {
            auto* definition = static_cast<Dialog*>(modal);
            QCOMPARE(control<QComboBox>(*definition, "definitionList")->currentText(), QString("1024"));
            control<QComboBox>(*definition, "definitionList")->setCurrentIndex(0);
            control<QAbstractButton>(*definition, "okButton")->click();
        });
        // Sent to a check box while the selection is in the list, so the shortcut is shown not to
        // depend on the focus.
        pressCtrl(control(dialog, "removableBox"), Qt::Key_D);
        QCOMPARE(dialog.numberOptions().sizeDefinition, 0);
        // Now divided by 1000^3: 80 * 10^9 bytes are exactly 80.00 GB.
        QCOMPARE(cell(list, 0, 4), QString("80.00 GB"));
        // The cluster size reads the same under both definitions.
        QCOMPARE(cell(list, 0, 1), QString("4 KB"));
        QCOMPARE(list->selectedRows(), RowSelection{0});
        QCOMPARE(cell(list, 2, 4), QString("80.00 GB"));
        QCOMPARE(text(dialog, "sizeDefinitionBox"), QString("1000"));
    }

    void storedWidthsAndPlacementComeBack()
    {
        const QString path = newSettings(stored(60, 100, 50));
        QtProfileStore store(path);
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The stored widths are 60, 70, 80, 90 and 100, one step of 10 for each column.
        for (int column = 0; column < 5; ++column)
            QCOMPARE(dialog.driveView()->columnWidth(column), 60 + 10 * column);
        // The stored corner is that of the outer frame, not of the area inside it.
        QCOMPARE(dialog.frameGeometry().topLeft(), QPoint(100, 50));
        // A rectangle smaller than the window's minimum (as every profile from
        // the fixed-size window is) gives the minimum.
        QCOMPARE(dialog.size(), dialog.minimumSize());
    }

    // The window grows: the list takes the room, the controls below it and the
    // buttons keep their distances to the edges; the size comes back.
    void resizedWindowKeepsItsLayoutAndSize()
    {
        QMap<QString, QVariant> values = stored(60, 20, 30);
        // Far edges again: the left edge of 20 plus 700, and below it the top edge of 30 plus 450,
        // make a rectangle of 700 x 450.
        values["Placement/x2"] = 20 + 700;
        values["Placement/y2"] = 30 + 450;
        const QString path = newSettings(values);
        QSize minimum, outer;
        {
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // Once framed, the outer rectangle is the stored one (no growth by
            // the frame from run to run).
            QTRY_COMPARE(dialog.frameGeometry(), QRect(20, 30, 700, 450));
            // Looks again after a pause, so a late correction that moved or resized the window
            // would be noticed.
            QTest::qWait(300);
            QCOMPARE(dialog.frameGeometry(), QRect(20, 30, 700, 450));
            minimum = dialog.minimumSize();
            QVERIFY(minimum.width() < 700 && minimum.height() < 450);
            QCOMPARE(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

            // Distances from a control to the four edges of the window. QRect::right() is left +
            // width - 1, so the right and bottom values come out one too large: a control at 10,
            // 100 wide, in a window of 200 gives 91. That does no harm, because they are compared
            // only with each other.
            const auto gaps = [&dialog](const char* name) {
                const QRect r = control(dialog, name)->geometry();
                return QMargins(r.left(), r.top(), dialog.width() - r.right(), dialog.height() - r.bottom());
            };
            const QMargins list = gaps("driveList"), close = gaps("closeButton"), refresh = gaps("refreshButton");
            const QMargins box = gaps("removableBox"), definition = gaps("sizeDefinitionBox");
            // The distances were taken at the stored size; shrinking to the minimum shows which of
            // them each control keeps.
            dialog.resize(minimum);
            // All four distances stay the same, so the list itself takes up the whole change in
            // size.
            QCOMPARE(gaps("driveList"), list);   // grew and shrank with the window
            QCOMPARE(gaps("closeButton").right(), close.right());
            QCOMPARE(gaps("closeButton").bottom(), close.bottom());
            QCOMPARE(gaps("refreshButton").left(), refresh.left());
            QCOMPARE(gaps("refreshButton").bottom(), refresh.bottom());
            QCOMPARE(gaps("sizeDefinitionBox").bottom(), definition.bottom());
            QCOMPARE(gaps("removableBox").left(), box.left());
            QCOMPARE(gaps("removableBox").top(), box.top());
            const QRect measure = control(dialog, "measureButton")->geometry();
            // This button follows the middle of the window rather than an edge; two pixels allow
            // for halving odd widths.
            QVERIFY(std::abs(measure.center().x() - dialog.width() / 2) <= 2);

            dialog.resize(650, 420);
            // Taken before accept(), while the window still has its frame, to compare with the
            // rectangle that closing stores.
            outer = dialog.frameGeometry().size();
            dialog.accept();
        }
        QSettings saved(path, QSettings::NativeFormat);
        // The saved rectangle is the outer one. Saving the inner size would make the window shrink
        // by its frame at each run.
        QCOMPARE(saved.value("Placement/x2").toInt() - saved.value("Placement/x1").toInt(), outer.width());
        QCOMPARE(saved.value("Placement/y2").toInt() - saved.value("Placement/y1").toInt(), outer.height());
    }

    // What was left comes back: closed maximised, the normal rectangle is
    // stored (not the screen's); stored minimised, the window starts
    // minimised; a placement read and saved again unchanged is the same.
    void placementRestoresWhatWasLeft()
    {
        // Returns the six values as strings in this fixed order, so index 1 is ShowCmd; the
        // expected lists below change just that entry.
        const auto placementOf = [](const QString& path) {
            QSettings saved(path, QSettings::NativeFormat);
            QStringList values;
            for (const char* key : {"Flags", "ShowCmd", "x1", "y1", "x2", "y2"})
                values << saved.value(QString("Placement/") + key).toString();
            return values;
        };
        QMap<QString, QVariant> values = stored(60, 20, 30);
        values["Placement/x2"] = 20 + 700;
        values["Placement/y2"] = 30 + 450;
        const QString path = newSettings(values);
        // Taken before any window opens, as the reference for every later run on the same file.
        const QStringList normal = placementOf(path);
        {
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::qWait(300);
            dialog.accept();
        }
        QCOMPARE(placementOf(path), normal);   // unchanged, byte for byte

        {
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.showMaximized();
            QTRY_VERIFY(dialog.isMaximized());
            // The state can change before the new size arrives, so both are awaited; otherwise the
            // window might close while still at its normal size.
            QTRY_VERIFY(dialog.width() > 700);
            dialog.accept();
        }
        QStringList maximized = normal;
        // Closing maximised stores ShowCmd 3 while the four edges keep the normal rectangle.
        maximized[1] = "3";
        QCOMPARE(placementOf(path), maximized);

        {
            // Maximised from the start: its normal rectangle is still the stored one.
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTRY_VERIFY(dialog.isMaximized());
            QTest::qWait(300);
            dialog.accept();
        }
        QCOMPARE(placementOf(path), maximized);

        // A temporary object, destroyed at the end of the statement, so the value is in the file
        // before the next store opens it.
        QSettings(path, QSettings::NativeFormat).setValue("Placement/ShowCmd", 2);
        {
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            // A minimised window is not exposed, so the test waits a fixed time instead of waiting
            // for exposure.
            QTest::qWait(100);
            QVERIFY(dialog.isMinimized());
            dialog.accept();
        }
        QStringList minimized = normal;
        minimized[1] = "2";
        QCOMPARE(placementOf(path), minimized);
    }

    // The Drive column fits the longest path it starts with, up to half the
    // list; the number columns share the rest. Its tip names the device.
    void driveColumnFitsTheLongestPath()
    {
        const std::string longPath = "/media/someone/BACKUP-2026-DECEMBER";
        std::shared_ptr<FakeDriveSource> longDrives = FakeDriveSource::make(
            {{"/", DriveKind::Fixed, true, 4096, GB, 2 * GB}, {longPath, DriveKind::Fixed, true, 4096, GB, 2 * GB}});
        // Turns off the recall of widths, so the columns are fitted to the drives.
        QtProfileStore store(newSettings({{"Startup/Recall column widths", 0}}));
        MainWindow dialog(store, longDrives);
        dialog.ensureInitialised();
        DriveListView* list = dialog.driveView();
        const int needed = list->driveColumnWidthNeeded();
        // The path needs more room than its bare text, since the cell also has its indent.
        QVERIFY(needed > list->fontMetrics().horizontalAdvance(QString::fromStdString(longPath)));
        const auto widths = [list] {
            std::array<int, 5> w{};
            for (int column = 0; column < 5; ++column)
                w[column] = list->columnWidth(column);
            return w;
        };
        // The columns fill the list; the Drive column grows past its usual
        // share, up to half the list, as far as every figure still shows whole.
        const auto checkFilled = [&] {
            // Run at two window sizes, so the limits are worked out afresh from the list's current
            // width.
            const int client = list->contentsRect().width();
            const std::array<int, 5> w = widths();
            QCOMPARE(std::accumulate(w.begin(), w.end(), 0), client);
            // The Drive column must get more than its default share, but no more than it needs and
            // no more than half the list. With 600 pixels and a need of 350, for example, the
            // limit is 300.
            QVERIFY(w[0] > defaultColumnWidths(client)[0] && w[0] <= std::min(needed, client / 2));
            for (DriveColumn column :
                 {DriveColumn::ClusterSize, DriveColumn::UsedSpace, DriveColumn::FreeSpace, DriveColumn::TotalSpace})
                QVERIFY2(w[static_cast<int>(column)] >= list->columnWidthNeeded(column),
                         qPrintable(QString::number(static_cast<int>(column))));
        };
        checkFilled();

        // The second line names the device and the file system that the fake source gives this
        // drive.
        QCOMPARE(list->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
                 QString::fromStdString(longPath) + "\n/dev/fake1, ext4");
        QCOMPARE(list->model()->index(2, 0).data(Qt::ToolTipRole).toString(), QString("Totals"));

        // Until the user sizes a column, the columns fill a wider list too...
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.resize(dialog.width() + 300, dialog.height());
        checkFilled();
        // Half of the wider list now exceeds the need, so the column stops at exactly what the
        // path takes.
        QCOMPARE(list->columnWidth(0), needed);   // room for all of it now
        // ...and once the user has, they stay as the user left them.
        list->horizontalHeader()->resizeSection(2, 150);
        const std::array<int, 5> chosen = widths();
        // Made much narrower, the list may no longer show every column, yet the widths must not be
        // fitted again.
        dialog.resize(dialog.minimumSize());
        QCOMPARE(widths(), chosen);
    }

    // More drives than the list shows: the fitted columns leave room for the
    // vertical scroll bar, and no horizontal one cuts the last column.
    void fittedColumnsLeaveRoomForTheScrollBar()
    {
        std::vector<FakeDrive> many;
        // The names run from disk10 to disk39; two digits throughout keep the order by text the
        // same as the order by number.
        for (int i = 0; i < 30; ++i)
            many.push_back({"/mnt/disk" + std::to_string(10 + i), DriveKind::Fixed, true, 4096, GB, 2 * GB});
        std::shared_ptr<FakeDriveSource> manyDrives = FakeDriveSource::make(many);
        QtProfileStore store(newSettings({{"Startup/Recall column widths", 0}}));
        MainWindow dialog(store, manyDrives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        int sum = 0;
        for (int column = 0; column < 5; ++column)
            sum += list->columnWidth(column);
        // Compared with the viewport, which leaves out the scroll bar. Columns filling the whole
        // list would be too wide by the width of the bar.
        QCOMPARE(sum, list->viewport()->width());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void recallOffUsesDefaultsAndCentres()
    {
        // Widths and a placement are stored on purpose, so the test shows that recall switched off
        // ignores them, rather than that nothing was there.
        QMap<QString, QVariant> values = stored(60, 0, 0);
        values["Startup/Recall column widths"] = 0;
        values["Startup/Recall window position"] = 0;
        const QString path = newSettings(values);
        QtProfileStore store(path);
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        QVERIFY(fittedColumns(list));
        // Measured against the available area, which leaves out panels and docks; two pixels allow
        // for rounding.
        const QPoint offset = dialog.geometry().center() - dialog.screen()->availableGeometry().center();
        QVERIFY(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2);
    }

    // The widest rectangle a profile can hold: no overflow, and a window that
    // fits the screen, centred on it.
    void extremeRectangleIsCentred()
    {
        QMap<QString, QVariant> values = stored(60, 0, 0);
        // From the lowest to the highest 32-bit value the width is 2^32 - 1, which does not fit in
        // a signed 32-bit number, so a plain int subtraction would overflow.
        values["Placement/x1"] = values["Placement/y1"] = std::numeric_limits<int32_t>::min();
        values["Placement/x2"] = values["Placement/y2"] = std::numeric_limits<int32_t>::max();
        QtProfileStore store(newSettings(values));
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = dialog.screen()->availableGeometry();
        // Such a size has to be cut down to the available area before the window can be centred in
        // it.
        QVERIFY(dialog.frameGeometry().width() <= available.width());
        QVERIFY(dialog.frameGeometry().height() <= available.height());
        QVERIFY2(std::abs(dialog.frameGeometry().center().x() - available.center().x()) <= 2,
                 qPrintable(QString("%1 in %2").arg(dialog.frameGeometry().center().x()).arg(available.width())));
        QVERIFY(std::abs(dialog.frameGeometry().center().y() - available.center().y()) <= 2);
    }

    // Hand-edited values: the window still opens usable and on the screen.
    void badStoredValues_data()
    {
        // The bad width goes into the first column alone; the other four keep their valid 70 to
        // 100. Zero or a negative width there discards the whole set and the columns are fitted
        // instead, while a huge one still counts as stored and is limited.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("y1");
        // Held as text, so that a row can store something that is not a number.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<bool>("defaultWidths");
        QTest::newRow("zero width, far right") << 0 << 5000 << 10 << "0" << true;
        QTest::newRow("negative width, far below") << -20 << 10 << 5000 << "0" << true;
        QTest::newRow("huge width, far left") << 99999999 << -100000 << 10 << "0" << false;
        QTest::newRow("huge width, far up") << 99999999 << 10 << -100000 << "0" << false;
        QTest::newRow("garbage flags, far right") << 50 << 5000 << 5000 << "junk" << false;
    }

    void badStoredValues()
    {
        QFETCH(int, width);
        QFETCH(int, x1);
        QFETCH(int, y1);
        QFETCH(QString, flags);
        QFETCH(bool, defaultWidths);
        QtProfileStore store(newSettings(stored(width, x1, y1, flags)));
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        const int w0 = list->columnWidth(0);
        if (defaultWidths)
            QVERIFY(fittedColumns(list));
        else
            QVERIFY(w0 > 0 && w0 <= 4096);
        // The whole screen rather than the available area: the window need not be clear of the
        // panels, just reachable.
        const QRect screen = dialog.screen()->geometry();
        QVERIFY2(screen.intersects(dialog.frameGeometry()),
                 qPrintable(QString("%1,%2").arg(dialog.x()).arg(dialog.y())));
        // At least the width of a large icon must remain between the window's corner and the far
        // edges: with 32 pixels on a screen 1920 wide, the left edge may be at most 1888. The
        // intersection check above covers windows too far left or up.
        const int icon = dialog.style()->pixelMetric(QStyle::PM_LargeIconSize);
        QVERIFY(dialog.frameGeometry().left() <= screen.width() - icon);
        QVERIFY(dialog.frameGeometry().top() <= screen.height() - icon);
    }

    // A drive whose query stalls (a network server gone) keeps no one
    // waiting: the window answers at once, the drive shows "…" after two
    // seconds and is left out of the totals until it answers.
    void stalledDriveShowsLateAndTheWindowAnswers()
    {
        // The last value of the second drive makes its queries wait until the test clears it.
        std::shared_ptr<FakeDriveSource> stalling =
            FakeDriveSource::make({{"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
                                   {"/net", DriveKind::Fixed, true, 4096, 1 * GB, 2 * GB, true}});
        QtProfileStore store(newSettings());
        MainWindow dialog(store, stalling);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        // A drive that has not answered is not listed at first; it gets its row only after the
        // delay.
        QCOMPARE(column(list, 0), (QStringList{"    /", "Totals"}));

        // The query waits until the test lets it go: a click that waited for
        // it would not return (the click's own wait for answers is 50 ms).
        const auto started = std::chrono::steady_clock::now();
        QTest::mouseClick(control(dialog, "refreshButton"), Qt::LeftButton);
        const auto took = std::chrono::steady_clock::now() - started;
        QVERIFY2(took < std::chrono::milliseconds(kAtOnceMs),
                 qPrintable(QString::number(std::chrono::duration<double, std::milli>(took).count())));
        // Proves that the click came back while the query was still waiting, not because it had
        // been answered in time.
        QCOMPARE(stalling->answeredQueries("/net"), 0);

        // Allows twice the two seconds after which the late drive is shown.
        QTRY_COMPARE_WITH_TIMEOUT(column(list, 0), (QStringList{"    /", "    /net", "Totals"}), 4000);
        QCOMPARE(cell(list, 1, 4), QString("\u2026"));
        QCOMPARE(cell(list, 1, 1), QString("\u2026"));
        // The ellipsis after the sum marks it as incomplete: it covers "/" alone.
        QCOMPARE(cell(list, 2, 4), QString("74.51 GB \u2026"));
        clickRow(list, 0);
        QCOMPARE(cell(list, 2, 4), QString("74.51 GB"));   // the late drive is not in the selection
        clickRow(list, 1);
        // With just the late drive selected nothing is known yet, so the sum is zero and still
        // marked as incomplete.
        QCOMPARE(cell(list, 2, 4), QString("0 B \u2026"));

        // Lets the waiting query go. The row fills in where it stands, the mark leaves the total,
        // and the selection stays on it.
        stalling->change([](std::vector<FakeDrive>& fakes) { fakes[1].stalls = false; });
        QTRY_COMPARE(cell(list, 1, 4), QString("1.86 GB"));
        QCOMPARE(cell(list, 2, 4), QString("1.86 GB"));
        QCOMPARE(list->selectedRows(), RowSelection{1});
    }

    // A window closed while a query stalls leaves nothing behind that the
    // late answer could reach.
    void closedWhileAQueryStalls()
    {
        std::shared_ptr<FakeDriveSource> stalling =
            FakeDriveSource::make({{"/", DriveKind::Fixed, true, 4096, 1 * GB, 2 * GB, true}});
        {
            QtProfileStore store(newSettings());
            MainWindow dialog(store, stalling);
            dialog.ensureInitialised();
            // The single drive stalls, so the list shows just the totals row; the window is then
            // destroyed with the query still open.
            QCOMPARE(column(dialog.driveView(), 0), QStringList{"Totals"});
        }
        QCOMPARE(stalling->answeredQueries("/"), 0);
        stalling->change([](std::vector<FakeDrive>& fakes) { fakes[0].stalls = false; });
        // The answer arrives after the window has gone, and what it posts
        // is delivered to nobody (ASan would see a use after free).
        QTRY_COMPARE(stalling->answeredQueries("/"), 1);
        // Delivers whatever the answer has posted, so a receiver that had been destroyed would be
        // touched here, within the test, and not later.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Still the one query from the start: the late answer did not set off another.
        QCOMPARE(stalling->spaceQueries("/"), 1);
    }

    // The free space refreshes on its own every few seconds: only the cells
    // that changed repaint, and the selection stays.
    void figuresRefreshRepaintsOnlyWhatChanged()
    {
        // A source of its own, because the test changes a drive and the other tests rely on the
        // shared ones.
        std::shared_ptr<FakeDriveSource> changing = FakeDriveSource::make(drives->drives);
        QtProfileStore store(newSettings());
        MainWindow dialog(store, changing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        clickRow(list, 0);
        // Attached after the click, so the repaint of the totals that the click causes is not
        // counted.
        QSignalSpy repainted(list->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy reset(list->model(), &QAbstractItemModel::modelReset);
        // The free space of /home drops from 100 to 90 * GB, shown as "83.82 GB". Used space
        // changes with it and the total size does not.
        changing->change([](std::vector<FakeDrive>& fakes) { fakes[1].freeBytes = 90 * GB; });
        // Nothing asks for the refresh, so the wait has to cover one full interval of the window's
        // own timer and some time for the answer.
        QTRY_COMPARE_WITH_TIMEOUT(cell(list, 1, 3), QString("83.82 GB"), MainWindow::kFiguresRefresh + 2000);
        QTest::qWait(50);
        // One signal for the two neighbouring cells. The totals row sends none, because the
        // selection is row 0 and its sum has not changed.
        QCOMPARE(repainted.size(), 1);
        QCOMPARE(repainted[0][0].toModelIndex(), list->model()->index(1, 2));   // Used, Free
        QCOMPARE(repainted[0][1].toModelIndex(), list->model()->index(1, 3));
        QCOMPARE(reset.size(), 0);
        QCOMPARE(list->selectedRows(), RowSelection{0});
        QCOMPARE(cell(list, 2, 4), QString("74.51 GB"));
    }

    // The mount table is read off the UI thread: while a listing is under
    // way (here one that waits), a click is answered at once.
    void answersWhileTheMountTableIsRead()
    {
        std::shared_ptr<FakeDriveSource> slow = FakeDriveSource::make(drives->drives);
        QtProfileStore store(newSettings());
        MainWindow dialog(store, slow);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        // The listing is told to wait before the window hears of the change, so the read that
        // follows is sure to be held up.
        slow->change([&slow](std::vector<FakeDrive>& fakes) {
            slow->listingStalls = true;
            fakes.push_back({"/zz", DriveKind::Fixed, true, 4096, GB, 2 * GB});
        });
        const int listings = slow->listings;
        dialog.mountsChanged();
        QTest::qWait(2 * MainWindow::kMountSettle);   // the listing has started, and waits
        // The listing waits until the test lets it go: a window that waited
        // for it would not answer these clicks.
        for (int row : {1, 0}) {
            QElapsedTimer clock;
            clock.start();
            clickRow(list, row);
            QCOMPARE(cell(list, 2, 4), row == 1 ? QString("465.66 GB") : QString("74.51 GB"));
            QVERIFY2(clock.elapsed() < kAtOnceMs, qPrintable(QString::number(clock.elapsed())));
        }
        // The count goes up only when a listing gets through, so an unchanged value shows that the
        // read was held up during both clicks.
        QCOMPARE(slow->listings, listings);   // still waiting
        // Leaves /home selected, to check that the selection survives the rebuild once the listing
        // is let go.
        clickRow(list, 1);
        slow->change([&slow](std::vector<FakeDrive>&) { slow->listingStalls = false; });
        QTRY_COMPARE(column(list, 0), (QStringList{"    /", "    /home", "    /zz", "Totals"}));
        QCOMPARE(slow->listings, listings + 1);
        QCOMPARE(list->selectedRows(), RowSelection{1});
    }

    // A change of the mount table: one rebuild per burst, the selection of
    // the drives still there and the column widths kept.
    void followsTheMountsKeepingSelectionAndWidths()
    {
        std::shared_ptr<FakeDriveSource> changing = FakeDriveSource::make(drives->drives);
        QtProfileStore store(newSettings());
        MainWindow dialog(store, changing);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.driveView();
        clickRow(list, 1);
        // A width set by hand, which the rebuild must not replace with a fitted one.
        list->setColumnWidth(0, 123);
        // Swaps "/" for "/data" at the front, so the row count and the row of /home stay the same
        // while the list itself changes.
        changing->change([](std::vector<FakeDrive>& fakes) {
            fakes.erase(fakes.begin());
            fakes.insert(fakes.begin(), {"/data", DriveKind::Fixed, true, 4096, 1 * GB, 2 * GB});
        });
        const int listings = changing->listings;
        // Five notices in a row stand for one burst; the count below must rise by one, not by
        // five.
        for (int i = 0; i < 5; ++i)
            dialog.mountsChanged();
        QTRY_COMPARE(column(list, 0), (QStringList{"    /data", "    /home", "Totals"}));
        // Waits past the settling time once more, so a second listing from the same burst would
        // show up in the count.
        QTest::qWait(2 * MainWindow::kMountSettle);
        QCOMPARE(changing->listings, listings + 1);
        QCOMPARE(list->selectedRows(), RowSelection{1});
        QCOMPARE(cell(list, 2, 4), QString("465.66 GB"));   // still the selection's total
        QCOMPARE(list->columnWidth(0), 123);

        // A mount that sorts first renumbers the drives; the selected one stays selected.
        changing->change([](std::vector<FakeDrive>& fakes) {
            fakes.insert(fakes.begin(), {"/a", DriveKind::Fixed, true, 4096, 1 * GB, 3 * GB});
        });
        dialog.mountsChanged();
        QTRY_COMPARE(column(list, 0), (QStringList{"    /a", "    /data", "    /home", "Totals"}));
        // The selection follows the drive and not the row number: /home has moved from row 1 to
        // row 2.
        QCOMPARE(list->selectedRows(), RowSelection{2});
        QCOMPARE(cell(list, 3, 4), QString("465.66 GB"));
    }
};

// Supplies the program's main function. The moc output is included after it because a Q_OBJECT
// class defined in a source file needs its generated code in the same file.
BRIMVALE_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
