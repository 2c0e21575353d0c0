/*
 * Runs the main dialog with three fake drives and reads the results back as the text its list
 * shows. The tests cover the first listing, how a selection changes the totals row, and settings
 * carried from one file through the dialog and back. Each test names its own settings file in a
 * shared temporary folder, so nothing saved by one reaches another.
 */
#include "app/BrimvaleApp.h"
#include "app/QtProfileStore.h"
#include "mainwnd/DriveListCtrl.h"
#include "mainwnd/MainDlg.h"
#include "support/FakeDriveSource.h"

#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
constexpr uint64_t GB = 1000000000;

QString Cell(QTableView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}
}  // namespace

class MainDlgTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    FakeDriveSource drives{{
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 4096, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, true, 32768, 1 * GB, 8 * GB},
    }};

private slots:
    void listsFixedDrivesAndTotals()
    {
        QtProfileStore store(dir.filePath("list.conf"));
        CMainDlg dialog(store, drives);
        QCOMPARE(dialog.windowTitle(), QString("Brimvale"));
        QTableView* list = dialog.DriveList();
        QCOMPARE(list->model()->rowCount(), 3);
        QCOMPARE(list->model()->headerData(4, Qt::Horizontal).toString(), QString("Total Space"));
        QCOMPARE(Cell(list, 0, 0), QString("    /"));
        QCOMPARE(Cell(list, 0, 1), QString("4 KB"));
        // 80 * GB divided by 1024^3.
        QCOMPARE(Cell(list, 0, 4), QString("74.51 GB"));
        QCOMPARE(Cell(list, 1, 0), QString("    /home"));
        QCOMPARE(Cell(list, 2, 0), QString("Totals"));
        QCOMPARE(Cell(list, 2, 1), QString());
        // Only the two fixed drives count, 580 * GB; the USB drive is not listed with default
        // settings.
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));
    }

    void mouseClickRetotalsKeyboardDoesNot()
    {
        QtProfileStore store(dir.filePath("click.conf"));
        CMainDlg dialog(store, drives);
        dialog.show();
        // Row rectangles and synthetic clicks need a window that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTableView* list = dialog.DriveList();

        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        // Moves the selection to "/home", yet the totals must still cover both drives: only a
        // mouse click sums the selection anew.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));

        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list itself. "/home" alone is 500 * GB, or 465.66.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        QCOMPARE(Cell(list, 2, 4), QString("465.66 GB"));
        // The totals row selected alone counts no drive.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 1)).center());
        QCOMPARE(Cell(list, 2, 4), QString("0 B"));

        // Refresh rebuilds with nothing selected: all drives again.
        dialog.findChild<QPushButton*>("1005")->click();
        QCOMPARE(list->selectionModel()->selectedRows().size(), 0);
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));
    }

    void loadsAtStartAndSavesAtExit()
    {
        const QString path = dir.filePath("save.conf");
        {
            // The inner scope makes QSettings write its values to disk before the store opens the
            // same path.
            QSettings seed(path, QSettings::NativeFormat);
            seed.setValue("Numbers/Size Definition", 0);
            seed.setValue("Numbers/Decimal Places", 7);
        }
        {
            QtProfileStore store(path);
            CMainDlg dialog(store, drives);
            QCOMPARE(dialog.GetNumberOptions().sizeDefinition, 0);
            // Seven decimals show as two; powers of 1000.
            QCOMPARE(Cell(dialog.DriveList(), 0, 4), QString("80.00 GB"));
            // Accepting the dialog and leaving the scope come before the file is read again below.
            dialog.findChild<QPushButton*>("1")->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        QSettings saved(path, QSettings::NativeFormat);
        // All eight keys must be there although only two were seeded, so the defaults are written
        // out too.
        const QStringList expected = {"Numbers/Decimal Places",         "Numbers/Size Definition",
                                      "Numbers/Thousands Separator",    "Numbers/Use Thousands Sep",
                                      "Startup/Day Tip Index",          "Startup/Recall column widths",
                                      "Startup/Recall window position", "Startup/Show Day Tip"};
        QCOMPARE(saved.allKeys(), expected);
        // The stored 7 survives: the limit of two decimals applies to display only.
        QCOMPARE(saved.value("Numbers/Decimal Places").toInt(), 7);
        QCOMPARE(saved.value("Numbers/Size Definition").toInt(), 0);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir config;
    // Must be set before the application object exists, so that configuration lookups land in the
    // temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    CBrimvaleApp app(argc, argv);
    MainDlgTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "MainDlgTest.moc"
