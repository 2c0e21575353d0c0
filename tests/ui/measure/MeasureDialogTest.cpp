// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/measure/MeasureDialog.h"
#include "core/volume/VolumeQueries.h"
#include "ui/breakdown/BreakdownModel.h"
#include "ui/breakdown/BreakdownWindow.h"
#include "ui/measure/SizeTableDialog.h"
#include "ui/widgets/ReadOnlyEdit.h"

#include "support/Controls.h"
#include "support/FakeDriveSource.h"
#include "support/QtTestMain.h"
#include "ui/widgets/PathText.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Decimal, so the sizes handed to the fake drives differ from the binary units the dialog prints:
// 30 * GB free, less a 28.00 KB copy, reads "27.94 GB to spare".
constexpr uint64_t GB = 1000000000;

// Message boxes are recorded, not shown.
struct Messages {
    // Both lists grow together, one entry per box, so texts[i] and icons[i] belong to the same
    // message.
    QStringList texts;
    QList<MessageIcon> icons;
};
// A plain global, because the recording lambda captures nothing. It points at the Messages object
// of the test that last called recordMessages().
Messages* messages = nullptr;

// Call this before the action that may raise a message. The object passed in is not owned and must
// live as long as messages can still arrive. Answering Ok at once keeps a test from blocking in a
// modal box.
void recordMessages(Messages& into)
{
    messages = &into;
    replaceSystemServices({[](QWidget*, const QString& text, MessageIcon icon) {
        messages->texts << text;
        messages->icons << icon;
        return QMessageBox::Ok;
    }});
}

// resize() sets the length without writing content, since a measurement looks at sizes alone. A
// failing QVERIFY here returns from this helper, not from the test that called it; the test is
// still marked as failed.
void makeFile(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

}   // namespace

class MeasureDialogTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir tree;
    // The order matters: "/" comes first and is what a new dialog selects, and two tests reach
    // /tmp as element 3. Each entry stands for one outcome: "/" measures normally, /home has
    // cluster size 0 and so an undetermined one, /media/usb is not ready and asks for a disk.
    // Tests that alter drives do so on a source of their own, made from this list.
    std::shared_ptr<FakeDriveSource> drives = FakeDriveSource::make({
        {"/", DriveKind::Fixed, true, 4096, 30 * GB, 80 * GB},
        {"/home", DriveKind::Fixed, true, 0, 100 * GB, 500 * GB},
        {"/media/usb", DriveKind::Removable, false, 32768, 0, 0},
        {"/tmp", DriveKind::RamDisk, true, 4096, GB, GB},
    });
    NumberOptions options;

    // The dialog is shown because some tests check visibility and send keys to it. The caller owns
    // it, so it is destroyed at the end of the test, or earlier by reset().
    std::unique_ptr<MeasureDialog> open(const std::shared_ptr<DriveSource>& source)
    {
        auto dialog = std::make_unique<MeasureDialog>(options, source);
        dialog->show();
        return dialog;
    }
    // Presses Measure and waits until the dialog is idle again: the walk and
    // the reference drive's query both answer by queued calls.
    static void measure(MeasureDialog& dialog)
    {
        click(dialog, "measureButton");
        // QTRY keeps the event loop turning while it waits; a plain wait would never let the
        // queued answers in. A press refused with a message also ends idle, so this serves the
        // failure tests too.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.isIdle(), 10000);
    }
    void selectReference(MeasureDialog& dialog, const QString& text)
    {
        auto* list = control<QComboBox>(dialog, "referenceList");
        // findText() gives -1 for a text that is not listed, and setting -1 clears the selection.
        // The check that follows turns a misspelt reference into a failure rather than a test of
        // "nothing selected".
        list->setCurrentIndex(list->findText(text));
        QVERIFY(list->currentIndex() >= 0);
    }

private slots:
    // Runs once, before the other slots. The sizes fall on different sides of the cluster
    // boundaries: with 4 KB clusters 1 byte takes 4096, while 5000 and 4097 bytes take 8192 each,
    // 20480 in all. With 512-byte clusters the same files take 512, 5120 and 4608.
    void initTestCase()
    {
        // A 1-byte file, a 5000-byte file and a subfolder with a 4097-byte one.
        makeFile(tree.filePath("one"), 1);
        makeFile(tree.filePath("five thousand"), 5000);
        QVERIFY(QDir(tree.path()).mkdir("sub"));
        makeFile(tree.filePath("sub/f"), 4097);
    }

    // The reference list holds the drives first and then seven fixed entries, from "512 B" to "All
    // Sizes". With four drives that makes 11 entries, and the first size sits at index 11 - 7 = 4.
    void opening()
    {
        std::shared_ptr<FakeDriveSource> noFixed =
            FakeDriveSource::make({{"/media/a", DriveKind::Removable}, {"/media/b", DriveKind::Remote}});
        std::shared_ptr<FakeDriveSource> none = FakeDriveSource::make();
        // Three starting selections: "/" when the list has fixed drives, the first drive when none
        // is fixed, and nothing at all when there are no drives, even though sizes could be
        // chosen.
        const struct {
            std::shared_ptr<DriveSource> source;
            QString selected;
            int count;
        } cases[] = {{drives, "/", 4 + 7}, {noFixed, "/media/a", 2 + 7}, {none, "", 7}};
        for (const auto& c : cases) {
            auto dialog = open(c.source);
            auto* list = control<QComboBox>(*dialog, "referenceList");
            QCOMPARE(list->count(), c.count);
            QCOMPARE(list->currentText(), c.selected);
            QCOMPARE(list->itemText(c.count - 7), QString("512 B"));
            QCOMPARE(list->itemText(c.count - 1), QString("All Sizes"));
            QCOMPARE(isChecked(*dialog, "subfoldersBox"), 1);
            auto* box = control<ReadOnlyEdit>(*dialog, "totalDiskUseBox");
            QVERIFY(box != nullptr);
            QCOMPARE(box->backgroundColor(), QColor(225, 225, 225));
        }
        // A long mount path shows whole in the closed box (and its tooltip).
        const QString longPath = "/media/someone/My Passport Ultra";
        auto dialog = open(FakeDriveSource::make({{longPath.toStdString(), DriveKind::Removable}}));
        dialog->show();
        // Widths are final only once the window has been laid out and exposed, so the measuring
        // below has to wait for it.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* list = control<QComboBox>(*dialog, "referenceList");
        QCOMPARE(list->currentText(), longPath);
        QCOMPARE(list->toolTip(), longPath);
        // The text gets less room than the whole combo box, because the frame and arrow take their
        // share. The style is asked for the edit field's rectangle, and that width is held against
        // the text's.
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect room =
            list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        QVERIFY2(room.width() >= list->fontMetrics().horizontalAdvance(longPath),
                 qPrintable(QString("%1 < %2").arg(room.width()).arg(list->fontMetrics().horizontalAdvance(longPath))));
        // The wider box takes room from no label.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && !label->wordWrap())
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
    }

    // The texts typed in "no medium" and "nothing selected" need not name a real folder: the
    // reference is checked first, so its message is the one that appears, with no complaint about
    // the folder.
    void validationMessages_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("blank") << " \t "
                               << "/"
                               << "Please select a root (or main) folder."
                               << "";
        // The fourth value is what the folder box holds afterwards. Blanks at the ends are trimmed
        // even when the press is refused, so " /x/ " becomes "/x/" with its last slash kept, and a
        // text of blanks alone becomes empty.
        QTest::newRow("no medium") << "/x"
                                   << "/media/usb"
                                   << "Please insert a disk into /media/usb and try again."
                                   << "/x";
        QTest::newRow("no cluster size")
            << " /x/ "
            << "/home"
            << "The cluster size for drive /home was not determined.  Please select another drive or a size."
            << "/x/";
        QTest::newRow("nothing selected") << "/x"
                                          << ""
                                          << "Please select a reference drive or size."
                                          << "/x";
    }

    void validationMessages()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reference);
        QFETCH(QString, message);
        QFETCH(QString, boxAfter);
        Messages seen;
        recordMessages(seen);
        // A new dialog for each row, so no selection or text carries over from the row before.
        auto dialog = open(drives);
        if (reference.isEmpty())
            control<QComboBox>(*dialog, "referenceList")->setCurrentIndex(-1);
        else
            selectReference(*dialog, reference);
        setText(*dialog, "folderBox", typed);
        measure(*dialog);
        // Compares the whole list, so a second message after the first would fail too.
        QCOMPARE(seen.texts, QStringList{message});
        QCOMPARE(seen.icons.front(), MessageIcon::Warning);
        QCOMPARE(text(*dialog, "folderBox"), boxAfter);
        // After a refusal the dialog must be ready for another try: the button says Measure again
        // and the folder box takes input.
        QCOMPARE(text(*dialog, "measureButton"), QString("&Measure"));
        QVERIFY(control(*dialog, "folderBox")->isEnabled());
    }

    // An exFAT stick under a FUSE driver is mounted as "fuseblk": its boot
    // sector names the filesystem, read off the UI thread, and the copy is
    // predicted as on the command line.
    void predictsForAFuseDriversDrive()
    {
        QTemporaryDir stick;
        QFile bootSector(stick.filePath("device"));
        QVERIFY(bootSector.open(QIODevice::WriteOnly));
        // An exFAT boot sector carries the filesystem name in the eight bytes from offset 3.
        // Replacing eight bytes with eight keeps the sector at 512; the name is padded with blanks
        // to fill the field.
        QByteArray sector(512, '\0');
        sector.replace(3, 8, "EXFAT   ");
        bootSector.write(sector);
        // Closed before the dialog opens, so that the bytes have left QFile's buffer and are in
        // the file when it is read.
        bootSector.close();
        // The reported type is "fuseblk" and the last field leads to the file above, so "exfat" in
        // the expected text can come only from the sector. The cluster size of 131072 bytes
        // appears as 128 KB.
        const auto fuseblk = FakeDriveSource::make({{"/media/stick", DriveKind::Removable, true, 131072, 50 * GB,
                                                     64 * GB, false, "fuseblk", bootSector.fileName().toStdString()}});
        auto dialog = open(fuseblk);
        selectReference(*dialog, "/media/stick");
        setText(*dialog, "folderBox", tree.path());
        measure(*dialog);
        QVERIFY2(control(*dialog, "totalDiskUseBox")
                     ->toolTip()
                     .startsWith("A copy onto /media/stick (exfat, 128 KB clusters) would take"),
                 qPrintable(control(*dialog, "totalDiskUseBox")->toolTip()));
    }

    // A folder that is not there has no figures, not those of an empty one:
    // the dialog says why, for a drive, a size and all sizes alike.
    void aMissingFolderIsSaidNotMeasured()
    {
        // The three kinds of reference take different paths after a measurement, so each is tried
        // with a dialog and a message record of its own.
        for (const QString reference : {"/", "4 KB", "All Sizes"}) {
            Messages seen;
            recordMessages(seen);
            auto dialog = open(drives);
            selectReference(*dialog, reference);
            setText(*dialog, "folderBox", tree.filePath("typed wrong"));
            measure(*dialog);
            QCOMPARE(seen.texts,
                     QStringList{"The folder " + tree.filePath("typed wrong") +
                                 " cannot be read: No such file or directory."});
            // Empty texts, not "0": a zero would claim that the folder had been read and found
            // empty.
            for (const char* box : {"foldersBox", "filesBox", "totalSizeBox", "totalDiskUseBox"})
                QCOMPARE(text(*dialog, box), QString());
            QCOMPARE(control(*dialog, "totalDiskUseBox")->toolTip(), QString());
            QVERIFY(!control(*dialog, "breakdownButton")->isEnabled());
        }
    }

    // A folder whose name is not UTF-8 measures as itself, from the box and
    // from the breakdown, and Copy Path gives its bytes.
    void aNameThatIsNotUtf8StaysItsBytes()
    {
        QTemporaryDir oddRoot;
        const std::string odd = oddRoot.path().toStdString() + "/odd \xff\xfe";
        // QTemporaryDir removes by QString, which cannot name these bytes.
        struct RemovedByBytes {
            std::string path;
            ~RemovedByBytes()
            {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } const removeOdd{odd};
        QVERIFY(::mkdir(odd.c_str(), 0755) == 0);
        QVERIFY(::mkdir((odd + "/inner \x80").c_str(), 0755) == 0);
        for (const std::string& file : {odd + "/a", odd + "/inner \x80/b"}) {
            std::FILE* made = std::fopen(file.c_str(), "w");
            QVERIFY(made != nullptr);
            std::fputs("12345", made);
            std::fclose(made);
        }
        QCOMPARE(pathBytes(pathText(odd)), odd);
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        selectReference(*dialog, "4 KB");
        setText(*dialog, "folderBox", pathText(odd));
        measure(*dialog);
        QCOMPARE(seen.texts, QStringList());
        QCOMPARE(text(*dialog, "foldersBox"), QString("1"));
        QCOMPARE(text(*dialog, "filesBox"), QString("2"));
        QCOMPARE(text(*dialog, "totalDiskUseBox"), QString("8.00 KB"));

        click(*dialog, "breakdownButton");
        BreakdownWindow* window = dialog->breakdownWindow();
        QVERIFY(window != nullptr);
        const BreakdownModel& model = *window->model();
        const QModelIndex inner = model.index(0, 0, model.index(0, 0));
        window->treeView()->setCurrentIndex(inner);
        QMenu* menu = window->itemActions()->contextMenu(window);   // the window's, and goes with it
        const auto action = [menu](const QString& name) {
            for (QAction* a : menu->actions())
                if (a->text() == name)
                    return a;
            return static_cast<QAction*>(nullptr);
        };
        action("&Copy Path")->trigger();
        QCOMPARE(QApplication::clipboard()->mimeData()->data("text/plain").toStdString(), odd + "/inner \x80");
        // Walked again in place, by its bytes.
        QSignalSpy done(window, &BreakdownWindow::workDone);
        action("Measure A&gain")->trigger();
        QVERIFY(done.wait(10000));
        const QModelIndex again = window->model()->indexOf(window->model()->tree().folderAt(odd + "/inner \x80"));
        QVERIFY(again.isValid());
        QCOMPARE(window->model()->figuresOf(again).files, 1u);
        QCOMPARE(seen.texts, QStringList());
    }

    void measuresAgainstADriveAndASize()
    {
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        // Typed with blanks around and relative: trimmed and made whole.
        QDir::setCurrent(QFileInfo(tree.path()).path());
        // The name alone resolves because the current directory was just set to the tree's parent.
        // That setting holds for the whole process, so later tests keep to absolute paths.
        setText(*dialog, "folderBox", "  " + QFileInfo(tree.path()).fileName() + "  ");
        measure(*dialog);
        QCOMPARE(seen.texts, QStringList());
        QCOMPARE(text(*dialog, "folderBox"), tree.path());
        QCOMPARE(text(*dialog, "clusterSizeLabel"), QString("Cluster size: 4 KB"));
        // Subfolders are counted without the measured folder itself. The copy forecast does
        // include it: 20 KB for the files plus a 4 KB block for each of two folders gives 28.00
        // KB.
        QCOMPARE(text(*dialog, "foldersBox"), QString("1"));
        QCOMPARE(text(*dialog, "filesBox"), QString("3"));
        QCOMPARE(text(*dialog, "totalSizeBox"), QString("8.88 KB"));   // 9098 bytes
        QCOMPARE(text(*dialog, "totalDiskUseBox"), QString("20.00 KB"));   // 4096 + 8192 + 8192
        // The drive is ext4: a copy there also takes a block for each folder.
        QCOMPARE(control(*dialog, "totalDiskUseBox")->toolTip(),
                 QString("A copy onto / (ext4, 4 KB blocks) would take 28.00 KB: fits, 27.94 GB to spare."));
        QVERIFY(QRegularExpression("^Measure time: \\d+\\.\\d\\d seconds?$")
                    .match(text(*dialog, "measureTimeLabel"))
                    .hasMatch());

        // Typing empties every result.
        QTest::keyClick(control(*dialog, "folderBox"), Qt::Key_End);
        // An added slash still names the same folder, yet the results go. The next measurement can
        // therefore use the box as it stands.
        QTest::keyClicks(control(*dialog, "folderBox"), "/");
        for (const char* id :
             {"foldersBox", "filesBox", "totalSizeBox", "totalDiskUseBox", "measureTimeLabel", "clusterSizeLabel"})
            QCOMPARE(text(*dialog, id), QString());

        // A size instead of a drive; without subfolders.
        selectReference(*dialog, "32 KB");
        // Without subfolders the 4097-byte file drops out. The two files left fill a 32 KB cluster
        // each, which gives 64.00 KB.
        setChecked(*dialog, "subfoldersBox", false);
        measure(*dialog);
        // The label reports a drive's cluster size, so it stays empty when a size was picked from
        // the list.
        QCOMPARE(text(*dialog, "clusterSizeLabel"), QString());
        QCOMPARE(text(*dialog, "foldersBox"), QString("0"));
        QCOMPARE(text(*dialog, "filesBox"), QString("2"));
        QCOMPARE(text(*dialog, "totalDiskUseBox"), QString("64.00 KB"));
        QCOMPARE(control(*dialog, "totalDiskUseBox")->toolTip(), QString());   // a size: no drive to copy to
    }

    // A folder that cannot be read counts as empty: the figures are the
    // least the folder holds, and the dialog says so, with what and why.
    // Root reads everything, so as root the check runs as nobody in a
    // program of its own.
    void unreadFoldersMakeFiguresAtLeast()
    {
        if (::geteuid() == 0) {
            QTemporaryDir home;
            QVERIFY(QFile::setPermissions(home.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther));
            QProcess asNobody;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
                env.insert(name, home.path());
            env.insert("TMPDIR", home.path());
            asNobody.setProcessEnvironment(env);
            asNobody.start("setpriv",
                           {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                            "unreadFoldersMakeFiguresAtLeast"});
            QVERIFY(asNobody.waitForFinished(60000));
            QVERIFY2(asNobody.exitCode() == 0, asNobody.readAllStandardOutput().constData());
            return;
        }
        QTemporaryDir folder;
        QDir(folder.path()).mkpath("open");
        QDir(folder.path()).mkpath("locked/inside");
        makeFile(folder.filePath("open/a"), 5000);
        makeFile(folder.filePath("locked/inside/b"), 9000);
        QVERIFY(QFile::setPermissions(folder.filePath("locked"), QFile::Permissions{}));
        auto unlock = qScopeGuard([&] {
            QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        auto dialog = open(drives);
        QCOMPARE(text(*dialog, "containsLabel"), QString("The above folder contains:"));
        setText(*dialog, "folderBox", folder.path());
        selectReference(*dialog, "4 KB");
        measure(*dialog);
        QCOMPARE(text(*dialog, "filesBox"), QString("1"));
        QCOMPARE(text(*dialog, "containsLabel"), QString("The above folder contains at least:"));
        const QString why = control<QLabel>(*dialog, "containsLabel")->toolTip();
        QVERIFY2(why.startsWith("1 folder could not be read.\n" + folder.filePath("locked") + ": "), qPrintable(why));
        // Measured again once it can be read: the plain words again.
        unlock.dismiss();
        QVERIFY(
            QFile::setPermissions(folder.filePath("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        measure(*dialog);
        QCOMPARE(text(*dialog, "filesBox"), QString("2"));
        QCOMPARE(text(*dialog, "containsLabel"), QString("The above folder contains:"));
        QCOMPARE(control<QLabel>(*dialog, "containsLabel")->toolTip(), QString());
    }

    void driveUnmountedSinceTheListWasMade()
    {
        Messages seen;
        recordMessages(seen);
        // A separate source, because the removal below would otherwise reach the tests that
        // follow.
        std::shared_ptr<FakeDriveSource> changing = FakeDriveSource::make(drives->drives);
        auto dialog = open(changing);
        // After open(), so the list still offers /tmp while the source no longer knows it. The
        // press must ask the source anew, and the answer is treated like a drive without a disk.
        changing->drives.erase(changing->drives.begin() + 3);   // /tmp goes away
        selectReference(*dialog, "/tmp");
        setText(*dialog, "folderBox", tree.path());
        measure(*dialog);
        QCOMPARE(seen.texts, QStringList{"Please insert a disk into /tmp and try again."});
        QCOMPARE(text(*dialog, "clusterSizeLabel"), QString());
    }

    // A reference drive whose filesystem does not answer (a stalled network
    // mount) keeps the dialog answering and counts as no disk once it is
    // late; a second press meanwhile is ignored. A dialog closed while the
    // query is held leaves the query's thread nothing freed to touch (ASan
    // sees it): the thread owns its share of the drive source and ends once
    // the drive answers.
    void stalledReferenceDrive()
    {
        Messages seen;
        recordMessages(seen);
        std::shared_ptr<FakeDriveSource> stalling = FakeDriveSource::make(drives->drives);
        stalling->drives[3].stalls = true;   // /tmp
        auto dialog = open(stalling);
        selectReference(*dialog, "/tmp");
        setText(*dialog, "folderBox", tree.path());
        QElapsedTimer took;
        took.start();
        click(*dialog, "measureButton");
        // Checked directly after the click, with no events run in between: the query is under way
        // and nothing has answered yet.
        QVERIFY(!dialog->isIdle());
        QCOMPARE(dialog->cursor().shape(), Qt::BusyCursor);
        // While the drive's query is pending, a press neither starts another query nor stops this
        // one. In stopAndClose() the same button, pressed during a walk, stops it.
        click(*dialog, "measureButton");
        // The limit has to stay above kVolumeQueryLate, or the wait would give up before the
        // dialog does.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isIdle(), 10000);
        // Late, not answered: Qt's coarse timers may fire up to 5% early.
        QVERIFY2(took.elapsed() >= kVolumeQueryLate.count() * 9 / 10, qPrintable(QString::number(took.elapsed())));
        QCOMPARE(seen.texts, QStringList{"Please insert a disk into /tmp and try again."});
        QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);

        seen.texts.clear();
        click(*dialog, "measureButton");
        // Two in all, one for each accepted press; the ignored press would have made it three.
        QTRY_COMPARE(stalling->spaceQueries("/tmp"), 2);   // asked again; the first is still held
        // The order counts: the dialog goes first, then this test's own share, so that whatever
        // keeps the source alive afterwards can only be the held queries.
        dialog.reset();
        const std::weak_ptr<FakeDriveSource> source = stalling;
        // Valid only while a held query owns the source, so it is not to be used once the stall
        // has been lifted.
        FakeDriveSource& held = *stalling;
        stalling.reset();
        QVERIFY(!source.expired());   // the held queries keep their share of the source
        // Goes through change() rather than the vector itself, because query threads are still
        // using the source.
        held.change([](std::vector<FakeDrive>& fakes) { fakes[3].stalls = false; });
        QTRY_VERIFY(source.expired());   // and give it up as they end
        QCoreApplication::processEvents();   // and posted nothing that runs
        QCOMPARE(seen.texts, QStringList());
    }

    // After a measurement, Breakdown opens the measured folder's tree; typing
    // a new folder puts it out of reach, and "Measure This Folder" measures.
    void breakdownOfTheLastMeasurement()
    {
        auto dialog = open(drives);
        auto* breakdownButton = control<QPushButton>(*dialog, "breakdownButton");
        QVERIFY(!breakdownButton->isEnabled());
        setText(*dialog, "folderBox", tree.path());
        measure(*dialog);
        QVERIFY(breakdownButton->isEnabled());
        click(*dialog, "breakdownButton");
        BreakdownWindow* window = dialog->breakdownWindow();
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        const BreakdownModel& model = *window->model();
        QCOMPARE(model.pathOf(0), tree.path());
        const QModelIndex root = model.index(0, 0);
        QCOMPARE(root.siblingAtColumn(BreakdownModel::DiskUse).data().toString(), QString("20.00 KB"));
        QCOMPARE(model.rowCount(root), 3);   // sub, and the two files beside it, largest first
        QCOMPARE(model.index(0, BreakdownModel::Name, root).data().toString(), QString("sub"));
        QCOMPARE(model.index(0, BreakdownModel::DiskUse, root).data().toString(), QString("8.00 KB"));
        QCOMPARE(model.index(1, BreakdownModel::Name, root).data().toString(), QString("five thousand"));
        QVERIFY(model.isFile(model.index(2, 0, root)));
        QVERIFY(text(*window, "noteLabel").startsWith("A copy onto / (ext4, 4 KB blocks) would take 28.00 KB: fits"));

        QTest::keyClicks(control(*dialog, "folderBox"), "x");
        QVERIFY(!breakdownButton->isEnabled());
    }

    void allSizesOpensTheTable()
    {
        Messages seen;
        recordMessages(seen);
        auto dialog = open(drives);
        setText(*dialog, "folderBox", tree.path());
        selectReference(*dialog, "All Sizes");
        int tables = 0;
        // Set up before Measure is pressed, because the table is modal and holds up the code that
        // opened it. The handler runs while the table is open and must close it, or measure()
        // would not return.
        whenModal<SizeTableDialog>([&tables, &dialog, this](SizeTableDialog* table) {
            ++tables;
            // Busy over the Measure dialog only; the table has the normal pointer.
            QCOMPARE(dialog->cursor().shape(), Qt::BusyCursor);
            // An application-wide override would put the busy pointer over the table as well, so
            // the dialog has to set its own cursor.
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            QCOMPARE(table->cursor().shape(), Qt::ArrowCursor);
            QCOMPARE(text(*table, "folderBox"), tree.path());
            QCOMPARE(text(*table, "subfoldersBox"), QString("1"));
            QCOMPARE(text(*table, "filesBox"), QString("3"));
            QCOMPARE(text(*table, "totalSizeBox"), QString("8.88 KB (or 9,098 bytes)"));
            QCOMPARE(text(*table, "diskUse512Box"), QString("10.00 KB"));   // 512 + 5120 + 4608
            // Three files, each within one 32 KB cluster.
            QCOMPARE(text(*table, "diskUse32KBox"), QString("96.00 KB"));
            table->reject();
        });
        measure(*dialog);
        // Without this count the test would pass even if no table appeared, since the checks above
        // sit inside the handler.
        QCOMPARE(tables, 1);
        // With All Sizes the figures belong to the table; the dialog's own result boxes stay
        // empty.
        QCOMPARE(text(*dialog, "totalDiskUseBox"), QString());
        QCOMPARE(text(*dialog, "measureTimeLabel"), QString());
        QCOMPARE(text(*dialog, "measureButton"), QString("&Measure"));
        QCOMPARE(dialog->cursor().shape(), Qt::ArrowCursor);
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
        // Enough folders that the walk is still going when it is stopped.
        static QTemporaryDir wide;
        if (!QDir(wide.filePath("f0")).exists()) {
            QDir root(wide.path());
            for (int i = 0; i < 4000; ++i)
                QVERIFY(root.mkdir(QString("f%1").arg(i)));
        }
        auto dialog = open(drives);
        setText(*dialog, "folderBox", wide.path());
        selectReference(*dialog, "4 KB");
        // With a size for reference the walk starts at the click, and its
        // result can only come once events run again: the stop is sure to
        // meet it measuring, however fast the machine or busy its cores.
        click(*dialog, "measureButton");
        QVERIFY(dialog->isBusy());
        QCOMPARE(text(*dialog, "measureButton"), QString("S&top"));
        QVERIFY(!control(*dialog, "referenceList")->isEnabled());
        if (close)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            click(*dialog, "measureButton");
        QTRY_VERIFY(dialog->isIdle());
        QCOMPARE(text(*dialog, "foldersBox"), QString());
        QCOMPARE(text(*dialog, "measureTimeLabel"), QString());
        if (close) {
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        } else {
            QCOMPARE(text(*dialog, "measureButton"), QString("&Measure"));
            QVERIFY(control(*dialog, "referenceList")->isEnabled());
            QVERIFY(dialog->isVisible());
        }
    }

    void exportWritesReportsAndAsksBeforeReplacing()
    {
        Messages seen;
        // The later replacements fill only the third service and leave the first empty; this
        // recorder must stay in place, as the cases go on checking what it saw.
        recordMessages(seen);
        // Shown in the window's language; exported in English throughout.
        SizeTableDialog table(
            {"/data", "2", "1", "1 B (oder 1 Bytes)", "512 B", "2,00 KB", "4,00 KB", "8,00 KB", "16,00 KB", "32,00 KB"},
            {"/data", "2", "1", "1 B (or 1 bytes)", "512 B", "2,00 KB", "4,00 KB", "8,00 KB", "16,00 KB", "32,00 KB"});
        table.show();
        const QString path = tree.filePath("export.txt");

        // Cancel: nothing written, nothing said.
        replaceSystemServices({{}, {}, [](QWidget*, const QString&) { return QString(); }});
        click(table, "exportButton");
        QVERIFY(!QFile::exists(path));
        QCOMPARE(seen.texts, QStringList());

        // The first case must succeed and come first: its file is read back below, and later
        // serves as the existing name that has to be confirmed.
        const struct {
            QString target;
            bool diskFull;   // files may not grow past 60 bytes meanwhile
            QString message;
            MessageIcon icon;
        } cases[] = {
            {path, false, "Finished writing the export file.", MessageIcon::Information},
            {tree.filePath("missing/export.txt"), false, "Could not create the export file.", MessageIcon::Error},
            {"/dev/full", false, "Could not create the export file.", MessageIcon::Error},   // no regular file
            {tree.filePath("full.txt"), true, "Could not write the export file.", MessageIcon::Error},
        };
        for (const auto& c : cases) {
            const QString target = c.target;
            replaceSystemServices({{}, {}, [target](QWidget*, const QString&) { return target; }});
            seen.texts.clear();
            seen.icons.clear();
            rlimit before{};
            ::getrlimit(RLIMIT_FSIZE, &before);
            if (c.diskFull) {
                // Going past the size limit raises SIGXFSZ, which by default ends the process.
                // Ignored, it makes the write fail with an error that the export can report.
                std::signal(SIGXFSZ, SIG_IGN);
                // Lowers the soft limit and keeps the hard one, so the old value can be put back
                // without privileges. The report is longer than 60 bytes, so the file can be
                // created but not completed.
                const rlimit full{60, before.rlim_max};
                ::setrlimit(RLIMIT_FSIZE, &full);
            }
            click(table, "exportButton");
            ::setrlimit(RLIMIT_FSIZE, &before);
            // The old limit is restored before these checks because a failing QCOMPARE returns at
            // once, which would leave the limit on for the rest of the run.
            QCOMPARE(seen.texts, QStringList{c.message});
            QCOMPARE(seen.icons.front(), c.icon);
        }
        QVERIFY(!QFile::exists(tree.filePath("full.txt")));   // nothing half written
        QFile written(path);
        // Opened without the Text flag, so the carriage returns stay visible to the comparisons.
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        QVERIFY(bytes.startsWith("Folder:\t\t\t/data\r\nSubfolders:\t\t2\r\n"));
        // "or" where the window shows "oder": the export takes the second set of texts given to
        // the dialog.
        QVERIFY(bytes.contains("\t1 B (or 1 bytes)\r\n"));
        QVERIFY(bytes.endsWith("4 KB Clusters\t\t4,00 KB\r\n8 KB Clusters:\t\t8,00 KB\r\n16 KB Clusters:\t\t16,00 "
                               "KB\r\n32 KB Clusters:\t\t32,00 KB\r\n"));
        // One line for each of the ten texts: folder, subfolders, files, total size and six
        // cluster sizes.
        QCOMPARE(bytes.count('\n'), 10);

        // The real save dialog: an existing name asks before it is replaced.
        replaceSystemServices({{}, {}, realSystemServices().saveFileName});
        bool asked = false;
        // The handlers are nested because the dialogs are: the question opens while the file
        // dialog is being accepted. Its handler must be in place before accept runs, as that call
        // does not return until the question is answered.
        whenModal<QFileDialog>([&](QFileDialog* files) {
            QCOMPARE(files->nameFilters(), QStringList{"Text Files (*.txt)"});
            QCOMPARE(files->defaultSuffix(), QString("txt"));
            files->selectFile(path);
            whenModal<QMessageBox>([&](QMessageBox* question) {
                asked = true;
                question->button(QMessageBox::Yes)->click();
            });
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(files, "accept");
        });
        seen.texts.clear();
        click(table, "exportButton");
        QVERIFY(asked);
        QCOMPARE(seen.texts, QStringList{"Finished writing the export file."});
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in this source file
// rather than in a header.
BRIMVALE_TEST_MAIN(MeasureDialogTest)
#include "MeasureDialogTest.moc"
