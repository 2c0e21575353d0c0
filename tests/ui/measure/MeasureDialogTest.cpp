#include "ui/widgets/ReadOnlyEdit.h"
#include "ui/measure/MeasureDialog.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/dialogs/DialogTemplates.h"

#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>

namespace {
constexpr uint64_t GB = 1000000000;

// Message boxes are recorded, not shown.
struct Messages {
    QStringList texts;
    QList<MessageIcon> icons;
};
Messages* messages = nullptr;

void recordMessages(Messages& into)
{
    messages = &into;
    replaceSystemServices({[](QWidget*, const QString& text, MessageIcon icon) {
        messages->texts << text;
        messages->icons << icon;
        return 1;
    }});
}

void makeFile(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

QString box(TemplateDialog& dialog, int id)
{
    return dialog.getText(id);
}

void press(TemplateDialog& dialog, int id)
{
    dialog.controlAs<QAbstractButton>(id)->click();
}
}  // namespace

class MeasureDlgTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir tree;
    FakeDriveSource drives{{
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 0, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, false, 32768, 0, 0},
        {"/tmp", DriveKind::RamDisk, true, 4096, GB, GB},
    }};
    NumberOptions options;

    std::unique_ptr<MeasureDialog> open(DriveSource& source)
    {
        auto dialog = std::make_unique<MeasureDialog>(options, source);
        dialog->show();
        return dialog;
    }
    void selectReference(MeasureDialog& dialog, const QString& text)
    {
        auto* list = dialog.controlAs<QComboBox>(IDC_REFERENCE);
        list->setCurrentIndex(list->findText(text));
        QVERIFY(list->currentIndex() >= 0);
    }

private slots:
    void initTestCase()
    {
        // A 1-byte file, a 5000-byte file and a subfolder with a 4097-byte one.
        makeFile(tree.filePath("one"), 1);
        makeFile(tree.filePath("five thousand"), 5000);
        QVERIFY(QDir(tree.path()).mkdir("sub"));
        makeFile(tree.filePath("sub/f"), 4097);
    }

    void opening()
    {
        FakeDriveSource noFixed({{"/media/a", DriveKind::Removable}, {"/media/b", DriveKind::Remote}});
        FakeDriveSource none;
        const struct {
            DriveSource* source;
            QString selected;
            int count;
        } cases[] = {{&drives, "/", 4 + 7}, {&noFixed, "/media/a", 2 + 7}, {&none, "", 7}};
        for (const auto& c : cases) {
            auto dialog = open(*c.source);
            auto* list = dialog->controlAs<QComboBox>(IDC_REFERENCE);
            QCOMPARE(list->count(), c.count);
            QCOMPARE(list->currentText(), c.selected);
            QCOMPARE(list->itemText(c.count - 7), QString("512 B"));
            QCOMPARE(list->itemText(c.count - 1), QString("All Sizes"));
            QCOMPARE(dialog->getCheck(IDC_INCLUDE_SUBFOLDERS), 1);
            auto* box = dialog->controlAs<ReadOnlyEdit>(IDC_RESULT_DISK_USE);
            QVERIFY(box != nullptr);
            QCOMPARE(box->backgroundColor(), QColor(225, 225, 225));
        }
    }

    void validationMessages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("blank") << " \t " << "/" << "Please select a root (or main) folder." << "";
        QTest::newRow("no medium") << "/x" << "/media/usb" << "Please insert a disk into /media/usb and try again."
                                   << "/x";
        QTest::newRow("no cluster size")
            << " /x/ " << "/home"
            << "The cluster size for drive /home was not determined.  Please select another drive or a size."
            << "/x/";
        QTest::newRow("nothing selected") << "/x" << "" << "Please select a reference drive or size." << "/x";
    }

    void validationMessages()
    {
        QFETCH(QString, text);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        QFETCH(QString, boxAfter);
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        if (reference.isEmpty())
            dialog->controlAs<QComboBox>(IDC_REFERENCE)->setCurrentIndex(-1);
        else
            selectReference(*dialog, reference);
        dialog->setText(IDC_FOLDER, text);
        press(*dialog, IDC_MEASURE);
        QCOMPARE(seen.texts, QStringList{message});
        QCOMPARE(seen.icons.front(), MessageIcon::Warning);
        QCOMPARE(box(*dialog, IDC_FOLDER), boxAfter);
        QCOMPARE(box(*dialog, IDC_MEASURE), QString("&Measure"));
        QVERIFY(dialog->control(IDC_FOLDER)->isEnabled());
    }

    void measuresAgainstADriveAndASize()
    {
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        // Typed with blanks around and relative: trimmed and made whole.
        QDir::setCurrent(QFileInfo(tree.path()).path());
        dialog->setText(IDC_FOLDER, "  " + QFileInfo(tree.path()).fileName() + "  ");
        press(*dialog, IDC_MEASURE);
        QCOMPARE(seen.texts, QStringList());
        QCOMPARE(box(*dialog, IDC_FOLDER), tree.path());
        QCOMPARE(box(*dialog, IDC_CLUSTER_SIZE_LABEL), QString("Cluster size: 4 KB"));
        QCOMPARE(box(*dialog, IDC_RESULT_FOLDERS), QString("1"));
        QCOMPARE(box(*dialog, IDC_RESULT_FILES), QString("3"));
        QCOMPARE(box(*dialog, IDC_RESULT_TOTAL_SIZE), QString("8.88 KB"));   // 9098 bytes
        QCOMPARE(box(*dialog, IDC_RESULT_DISK_USE), QString("20.00 KB"));    // 4096 + 8192 + 8192
        QVERIFY(QRegularExpression("^Measure time: \\d+\\.\\d\\d seconds?$")
                    .match(box(*dialog, IDC_MEASURE_TIME))
                    .hasMatch());

        // Typing empties every result.
        QTest::keyClick(dialog->control(IDC_FOLDER), Qt::Key_End);
        QTest::keyClicks(dialog->control(IDC_FOLDER), "/");
        for (int id : {IDC_RESULT_FOLDERS, IDC_RESULT_FILES, IDC_RESULT_TOTAL_SIZE, IDC_RESULT_DISK_USE,
                       IDC_MEASURE_TIME, IDC_CLUSTER_SIZE_LABEL})
            QCOMPARE(box(*dialog, id), QString());

        // A size instead of a drive; without subfolders.
        selectReference(*dialog, "32 KB");
        dialog->setCheck(IDC_INCLUDE_SUBFOLDERS, 0);
        press(*dialog, IDC_MEASURE);
        QCOMPARE(box(*dialog, IDC_CLUSTER_SIZE_LABEL), QString());
        QCOMPARE(box(*dialog, IDC_RESULT_FOLDERS), QString("0"));
        QCOMPARE(box(*dialog, IDC_RESULT_FILES), QString("2"));
        QCOMPARE(box(*dialog, IDC_RESULT_DISK_USE), QString("64.00 KB"));
    }

    void allSizesOpensTheTable()
    {
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        dialog->setText(IDC_FOLDER, tree.path());
        selectReference(*dialog, "All Sizes");
        int tables = 0;
        whenModal<SizeTableDialog>([&tables, this](SizeTableDialog* table) {
            ++tables;
            QCOMPARE(table->getText(1008), tree.path());
            QCOMPARE(table->getText(1024), QString("1"));
            QCOMPARE(table->getText(1012), QString("3"));
            QCOMPARE(table->getText(1013), QString("8.88 KB (or 9,098 bytes)"));
            QCOMPARE(table->getText(1014), QString("10.00 KB"));   // 512 + 5120 + 4608
            QCOMPARE(table->getText(1019), QString("96.00 KB"));
            table->reject();
        });
        // A second press while the first is still validating is ignored.
        QTimer::singleShot(0, [&dialog] { press(*dialog, IDC_MEASURE); });
        press(*dialog, IDC_MEASURE);
        QCOMPARE(tables, 1);
        QCOMPARE(box(*dialog, IDC_RESULT_DISK_USE), QString());
        QCOMPARE(box(*dialog, IDC_MEASURE_TIME), QString());
        QCOMPARE(box(*dialog, IDC_MEASURE), QString("&Measure"));
        QCOMPARE(seen.texts, QStringList());
    }

    // A walk long enough to be interrupted: many empty folders.
    void stopAndClose_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("Stop") << false;
        QTest::newRow("Close") << true;
    }

    void stopAndClose()
    {
        QFETCH(bool, close);
        static QTemporaryDir wide;
        if (!QDir(wide.filePath("f0")).exists()) {
            QDir root(wide.path());
            for (int i = 0; i < 30000; ++i)
                QVERIFY(root.mkdir(QString("f%1").arg(i)));
        }
        auto dialog = open(drives);
        dialog->setText(IDC_FOLDER, wide.path());
        selectReference(*dialog, "4 KB");
        bool sawBusy = false;
        QTimer::singleShot(5, [&] {
            sawBusy = dialog->isBusy();
            QCOMPARE(box(*dialog, IDC_MEASURE), QString("S&top"));
            QVERIFY(!dialog->control(IDC_REFERENCE)->isEnabled());
            if (close)
                QTest::keyClick(dialog.get(), Qt::Key_Escape);
            else
                press(*dialog, IDC_MEASURE);
        });
        press(*dialog, IDC_MEASURE);
        QVERIFY(sawBusy);
        QCOMPARE(box(*dialog, IDC_RESULT_FOLDERS), QString());
        QCOMPARE(box(*dialog, IDC_MEASURE_TIME), QString());
        if (close) {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), IDCANCEL);
        } else {
            QCOMPARE(box(*dialog, IDC_MEASURE), QString("&Measure"));
            QVERIFY(dialog->control(IDC_REFERENCE)->isEnabled());
            QVERIFY(dialog->isVisible());
        }
    }

    void exportWritesReportsAndAsksBeforeReplacing()
    {
        Messages seen;
        recordMessages(seen);
        SizeTableDialog table;
        table.texts = {"/data", "2", "1", "1 B (or 1 bytes)", "512 B", "2.00 KB", "4.00 KB", "8.00 KB", "16.00 KB",
                       "32.00 KB"};
        table.show();
        const QString path = tree.filePath("export.txt");

        // Cancel: nothing written, nothing said.
        replaceSystemServices({{}, {}, [](QWidget*, const QString&) { return QString(); }});
        press(table, IDC_EXPORT);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(seen.texts, QStringList());

        const struct {
            QString target;
            QString message;
            MessageIcon icon;
        } cases[] = {
            {path, "Finished writing the export file.", MessageIcon::Information},
            {tree.filePath("missing/export.txt"), "Could not create the export file.", MessageIcon::Error},
            {"/dev/full", "Could not write the export file.", MessageIcon::Error},
        };
        for (const auto& c : cases) {
            const QString target = c.target;
            replaceSystemServices({{}, {}, [target](QWidget*, const QString&) { return target; }});
            seen.texts.clear();
            seen.icons.clear();
            press(table, IDC_EXPORT);
            QCOMPARE(seen.texts, QStringList{c.message});
            QCOMPARE(seen.icons.front(), c.icon);
        }
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith("Folder:\t\t\t/data\r\nSubfolders:\t\t2\r\n"));
        QVERIFY(bytes.endsWith("4 KB Clusters\t\t4.00 KB\r\n8 KB Clusters:\t\t8.00 KB\r\n16 KB Clusters:\t\t16.00 "
                               "KB\r\n32 KB Clusters:\t\t32.00 KB\r\n"));
        QCOMPARE(bytes.count('\n'), 10);

        // The real save dialog: an existing name asks before it is replaced.
        replaceSystemServices({{}, {}, realSystemServices().saveFileName});
        bool asked = false;
        whenModal<QFileDialog>([&](QFileDialog* files) {
            QCOMPARE(files->nameFilters(), QStringList{"Text files (*.txt)"});
            QCOMPARE(files->defaultSuffix(), QString("txt"));
            files->selectFile(path);
            whenModal<QMessageBox>([&](QMessageBox* question) {
                asked = true;
                question->button(QMessageBox::Yes)->click();
            });
            QMetaObject::invokeMethod(files, "accept");
        });
        seen.texts.clear();
        press(table, IDC_EXPORT);
        QVERIFY(asked);
        QCOMPARE(seen.texts, QStringList{"Finished writing the export file."});
    }
};

BRIMVALE_TEST_MAIN(MeasureDlgTest)
#include "MeasureDialogTest.moc"
