#include "ui/about/AboutDialog.h"
#include "ui/app/QtProfileStore.h"
#include "ui/widgets/ReadOnlyEdit.h"
#include "core/settings/ColumnWidths.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/dialogs/DialogTemplates.h"

#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStyle>

namespace {
constexpr uint64_t GB = 1000000000;

QString Cell(DriveListView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

void ClickRow(DriveListView* list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(list->model()->index(row, 1)).center());
}

void PressCtrl(QWidget* focus, Qt::Key key)
{
    QTest::keyClick(focus, key, Qt::ControlModifier);
}

// Five stored widths (the first one given, then 70..100) and a 400 x 300
// placement at x1, y1.
QMap<QString, QVariant> Stored(QVariant width0, int x1, int y1, QVariant flags = 0)
{
    return {{"Column Widths/Col 0", width0}, {"Column Widths/Col 1", 70}, {"Column Widths/Col 2", 80},
            {"Column Widths/Col 3", 90},     {"Column Widths/Col 4", 100}, {"Placement/Flags", flags},
            {"Placement/ShowCmd", 1},        {"Placement/x1", x1},         {"Placement/y1", y1},
            {"Placement/x2", x1 + 400},      {"Placement/y2", y1 + 300}};
}

QStringList Keys(const QString& path)
{
    QSettings settings(path, QSettings::NativeFormat);
    return settings.allKeys();
}
}  // namespace

class MainDlgTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    int fileNumber = 0;
    FakeDriveSource drives{{
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 4096, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, true, 32768, 1 * GB, 8 * GB},
    }};

    // A settings file of its own for each dialog, seeded with `values`; the
    // Tip of the Day stays away unless a test asks for it.
    QString NewSettings(const QMap<QString, QVariant>& values = {})
    {
        const QString path = dir.filePath(QString("settings-%1.conf").arg(++fileNumber));
        QSettings seed(path, QSettings::NativeFormat);
        seed.setValue("Startup/Show Day Tip", 0);
        for (auto it = values.begin(); it != values.end(); ++it)
            seed.setValue(it.key(), it.value());
        return path;
    }

private slots:
    void listsFixedDrivesAndTotalsInDefaultColumns()
    {
        QtProfileStore store(NewSettings());
        MainWindow dialog(store, drives);
        dialog.InitDialog();
        QCOMPARE(dialog.windowTitle(), QString("Brimvale"));
        DriveListView* list = dialog.DriveList();
        QCOMPARE(list->model()->rowCount(), 3);
        const QStringList headings = {"Drive", "Cluster Size", "Used Space", "Free Space", "Total Space"};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString(), headings[column]);
        QCOMPARE(Cell(list, 0, 0), QString("    /"));
        QCOMPARE(Cell(list, 0, 1), QString("4 KB"));
        QCOMPARE(Cell(list, 0, 4), QString("74.51 GB"));
        QCOMPARE(Cell(list, 2, 0), QString("Totals"));
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));
        QCOMPARE(dialog.GetText(IDC_SIZE_DEFINITION_BOX), QString("1024"));
        QVERIFY(dialog.Item<QLineEdit>(IDC_SIZE_DEFINITION_BOX)->isReadOnly());
        const std::array<int, 5> defaults = DefaultColumnWidths(list->contentsRect().width());
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->GetColumnWidth(column), defaults[column]);
        QVERIFY(!list->horizontalHeader()->sectionsClickable());
        QCOMPARE(QApplication::focusWidget() == nullptr ||
                     QApplication::focusWidget() == dialog.GetDlgItem(IDC_INCLUDE_REMOVABLE),
                 true);
    }

    void filterBoxesRebuild()
    {
        QtProfileStore store(NewSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.DriveList();
        QTest::mouseClick(dialog.Item<QAbstractButton>(IDC_INCLUDE_REMOVABLE), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 4);
        QCOMPARE(Cell(list, 2, 0), QString("    /media/usb"));
        QCOMPARE(Cell(list, 3, 4), QString("547.62 GB"));
        QTest::mouseClick(dialog.Item<QAbstractButton>(IDC_INCLUDE_NETWORK), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 4);
        QTest::mouseClick(dialog.Item<QAbstractButton>(IDC_INCLUDE_REMOVABLE), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 3);
    }

    void mouseClickRetotalsKeyboardDoesNot()
    {
        QtProfileStore store(NewSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.DriveList();

        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->GetSelectedRows().size(), size_t(1));
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));

        ClickRow(list, 1);
        QCOMPARE(Cell(list, 2, 4), QString("465.66 GB"));
        ClickRow(list, 2);                                 // the totals row alone
        QCOMPARE(Cell(list, 2, 4), QString("0 B"));
        QCOMPARE(Cell(list, 2, 2), QString("0 B"));
        ClickRow(list, 0, Qt::ControlModifier);            // totals + one drive
        QCOMPARE(Cell(list, 2, 4), QString("74.51 GB"));

        // Ctrl+A is the About command here, not the list's select-all.
        bool about = false;
        WhenModal<AboutDialog>([&about](AboutDialog* box) {
            about = true;
            box->reject();
        });
        PressCtrl(list, Qt::Key_A);
        QVERIFY(about);
        QCOMPARE(list->GetSelectedRows().size(), size_t(2));

        dialog.findChild<QAbstractButton*>(QString::number(IDC_REFRESH))->click();
        QCOMPARE(list->GetSelectedRows().size(), size_t(0));
        QCOMPARE(Cell(list, 2, 4), QString("540.17 GB"));
    }

    void windowMenuHasTheSixCommands()
    {
        QtProfileStore store(NewSettings({{"Startup/Recall window position", 0}}));
        MainWindow dialog(store, drives);
        dialog.InitDialog();
        QStringList texts;
        for (QAction* action : dialog.WindowMenu()->actions())
            texts << (action->isSeparator() ? "-" : action->text());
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
        QVERIFY(!dialog.MenuItemAt(0)->isEnabled());
        QVERIFY(dialog.MenuItemAt(2)->isEnabled());
        QVERIFY(dialog.MenuCommand(IDM_RECALL_WIDTHS)->isChecked());
        QVERIFY(!dialog.MenuCommand(IDM_RECALL_POSITION)->isChecked());
        // Restore is offered only while minimised, Minimize only while not.
        dialog.setWindowState(Qt::WindowMinimized);
        QVERIFY(dialog.MenuItemAt(0)->isEnabled());
        QVERIFY(!dialog.MenuItemAt(2)->isEnabled());
        dialog.setWindowState(Qt::WindowNoState);
        QVERIFY(!dialog.MenuItemAt(0)->isEnabled());
        QVERIFY(dialog.MenuItemAt(2)->isEnabled());
        // Commands compare with their low four bits cleared.
        dialog.OnSysCommand(IDM_RECALL_POSITION | 0x7);
        QVERIFY(dialog.MenuCommand(IDM_RECALL_POSITION)->isChecked());
    }

    void ctrlWTogglesAndNothingIsWrittenUntilExit()
    {
        const QString path = NewSettings();
        {
            QtProfileStore store(path);
            MainWindow dialog(store, drives);
            dialog.show();
            QWidget* box = dialog.GetDlgItem(IDC_INCLUDE_CDDVD);
            box->setFocus();
            PressCtrl(box, Qt::Key_W);
            QVERIFY(!dialog.MenuCommand(IDM_RECALL_WIDTHS)->isChecked());
            QCOMPARE(dialog.GetStartupOptions().recallColumnWidths, 0);
            PressCtrl(dialog.DriveList(), Qt::Key_W);
            QVERIFY(dialog.MenuCommand(IDM_RECALL_WIDTHS)->isChecked());
            PressCtrl(box, Qt::Key_P);
            QCOMPARE(dialog.GetStartupOptions().recallWindowPosition, 0);
            store.Flush();
            QCOMPARE(Keys(path), QStringList{"Startup/Show Day Tip"});   // only the seed
            dialog.findChild<QAbstractButton*>(QString::number(IDOK))->click();
        }
        const QStringList keys = Keys(path);
        QCOMPARE(keys.size(), 8 + 5 + 6);
        for (const char* key : {"Startup/Recall column widths", "Numbers/Thousands Separator",
                                   "Column Widths/Col 4", "Placement/Flags", "Placement/y2"})
            QVERIFY2(keys.contains(key), qPrintable(key));
        QSettings saved(path, QSettings::NativeFormat);
        QCOMPARE(saved.value("Startup/Recall window position").toInt(), 0);
        QCOMPARE(saved.value("Startup/Recall column widths").toInt(), 1);
    }

    void numberOptionsRebuildsWithTheNewOptions()
    {
        QtProfileStore store(NewSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.DriveList();
        ClickRow(list, 1);
        WhenModal([](QWidget* modal) {
            auto* options = static_cast<TemplateDialog*>(modal);
            QCOMPARE(options->windowTitle(), QString("Number Options"));
            options->Item<QComboBox>(IDC_DECIMAL_PLACES)->setCurrentIndex(0);
            options->Item<QAbstractButton>(IDC_SEP_DOT)->click();
            options->Item<QAbstractButton>(IDOK)->click();
        });
        PressCtrl(list, Qt::Key_N);
        QCOMPARE(dialog.GetNumberOptions().decimalPlaces, 0);
        QCOMPARE(dialog.GetNumberOptions().thousandsSeparator, U'.');
        QCOMPARE(Cell(list, 0, 4), QString("74 GB"));
        QCOMPARE(list->GetSelectedRows().size(), size_t(0));
        QCOMPARE(Cell(list, 2, 4), QString("540 GB"));

        WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        PressCtrl(list, Qt::Key_N);
        QCOMPARE(dialog.GetNumberOptions().decimalPlaces, 0);
    }

    void sizeDefinitionRedrawsAndKeepsTheSelection()
    {
        QtProfileStore store(NewSettings());
        MainWindow dialog(store, drives);
        dialog.show();
        DriveListView* list = dialog.DriveList();
        ClickRow(list, 0);
        QCOMPARE(Cell(list, 0, 4), QString("74.51 GB"));
        WhenModal([](QWidget* modal) {
            auto* definition = static_cast<TemplateDialog*>(modal);
            QCOMPARE(definition->Item<QComboBox>(IDC_DEFINITION_LIST)->currentText(), QString("1024"));
            definition->Item<QComboBox>(IDC_DEFINITION_LIST)->setCurrentIndex(0);
            definition->Item<QAbstractButton>(IDOK)->click();
        });
        PressCtrl(dialog.GetDlgItem(IDC_INCLUDE_REMOVABLE), Qt::Key_D);
        QCOMPARE(dialog.GetNumberOptions().sizeDefinition, 0);
        QCOMPARE(Cell(list, 0, 4), QString("80.00 GB"));
        QCOMPARE(Cell(list, 0, 1), QString("4 KB"));
        QCOMPARE(list->GetSelectedRows(), RowSelection{0});
        QCOMPARE(Cell(list, 2, 4), QString("80.00 GB"));
        QCOMPARE(dialog.GetText(IDC_SIZE_DEFINITION_BOX), QString("1000"));
    }

    void storedWidthsAndPlacementComeBack()
    {
        const QString path = NewSettings(Stored(60, 100, 50));
        QtProfileStore store(path);
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (int column = 0; column < 5; ++column)
            QCOMPARE(dialog.DriveList()->GetColumnWidth(column), 60 + 10 * column);
        QCOMPARE(dialog.frameGeometry().topLeft(), QPoint(100, 50));
    }

    void recallOffUsesDefaultsAndCentres()
    {
        QMap<QString, QVariant> values = Stored(60, 0, 0);
        values["Startup/Recall column widths"] = 0;
        values["Startup/Recall window position"] = 0;
        const QString path = NewSettings(values);
        QtProfileStore store(path);
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.DriveList()->GetColumnWidth(0),
                 DefaultColumnWidths(dialog.DriveList()->contentsRect().width())[0]);
        const QPoint offset = dialog.geometry().center() - dialog.screen()->availableGeometry().center();
        QVERIFY(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2);
    }

    // Hand-edited values: the window still opens usable and on the screen.
    void badStoredValues_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("y1");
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
        QtProfileStore store(NewSettings(Stored(width, x1, y1, flags)));
        MainWindow dialog(store, drives);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        DriveListView* list = dialog.DriveList();
        const int w0 = list->GetColumnWidth(0);
        if (defaultWidths)
            QCOMPARE(w0, DefaultColumnWidths(list->contentsRect().width())[0]);
        else
            QVERIFY(w0 > 0 && w0 <= 4096);
        const QRect screen = dialog.screen()->geometry();
        QVERIFY2(screen.intersects(dialog.frameGeometry()),
                 qPrintable(QString("%1,%2").arg(dialog.x()).arg(dialog.y())));
        const int icon = dialog.style()->pixelMetric(QStyle::PM_LargeIconSize);
        QVERIFY(dialog.frameGeometry().left() <= screen.width() - icon);
        QVERIFY(dialog.frameGeometry().top() <= screen.height() - icon);
    }
};

BRIMVALE_TEST_MAIN(MainDlgTest)
#include "MainWindowTest.moc"
