// SPDX-License-Identifier: GPL-3.0-or-later
// The window and the Measure dialog against this machine's real mount table,
// in a private mount namespace (tests/support/in-mount-namespace): a RAM disk
// mounted and unmounted, and a FUSE filesystem whose server is stopped.

#include "core/volume/MountTable.h"
#include "core/volume/VolumeQuery.h"
#include "ui/app/Application.h"
#include "ui/app/QtProfileStore.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/DriveTableModel.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/measure/MeasureDialog.h"

#include "support/Controls.h"
#include "support/QtTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sys/mount.h>

namespace {

QStringList driveColumn(DriveListView* list)
{
    QStringList cells;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        cells << list->model()->index(row, 0).data().toString();
    return cells;
}

QStringList selectedPaths(DriveListView* list)
{
    QStringList paths;
    for (int row : list->selectedRows())
        paths << list->model()->index(row, 0).data().toString();
    return paths;
}

void clickRow(DriveListView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
}

bool mounted(const QString& path)
{
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    const std::string needle = " " + path.toStdString() + " ";
    while (std::getline(table, line))
        if (line.find(needle) != std::string::npos)
            return true;
    return false;
}

// A FUSE filesystem (fuse2fs over a small ext2 image) whose server can be
// stopped: whatever touches the mount then waits in the kernel.
class FuseMount {
public:
    // Empty when it is mounted; else why not (and the test skips).
    QString mount(const QString& image, const QString& at)
    {
        const QString fuse2fs = QStandardPaths::findExecutable("fuse2fs", {"/usr/bin", "/usr/sbin", "/sbin"});
        const QString mke2fs = QStandardPaths::findExecutable("mke2fs", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (fuse2fs.isEmpty() || mke2fs.isEmpty() || !QFile::exists("/dev/fuse"))
            return "needs fuse2fs, mke2fs and /dev/fuse";
        if (QProcess::execute(mke2fs, {"-q", "-F", "-t", "ext2", image, "4M"}) != 0)
            return "mke2fs failed";
        where = at;
        server.start(fuse2fs, {"-f", image, at});
        if (!server.waitForStarted())
            return "fuse2fs did not start";
        for (int i = 0; i < 100 && !mounted(at); ++i)
            QTest::qWait(50);
        return mounted(at) ? QString() : "fuse2fs mounted nothing";
    }
    void stall() { ::kill(static_cast<pid_t>(server.processId()), SIGSTOP); }
    ~FuseMount()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        ::kill(static_cast<pid_t>(server.processId()), SIGCONT);
        ::umount2(where.toLocal8Bit().constData(), MNT_DETACH);
        server.terminate();
        server.waitForFinished(5000);
    }

private:
    QProcess server;
    QString where;
};

}   // namespace

class MountFollowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    std::shared_ptr<DriveSource> system = std::make_shared<SystemDriveSource>();

    QString newSettings()
    {
        const QString path = dir.filePath("settings.conf");
        QSettings seed(path, QSettings::NativeFormat);
        seed.setValue("Startup/Show Day Tip", 0);
        return path;
    }

private slots:
    void initTestCase()
    {
        const QByteArray reason = qgetenv("BRIMVALE_NO_MOUNT_NAMESPACE");
        if (!reason.isEmpty())
            QSKIP(qPrintable("no private mount namespace here: " + reason));
    }

    // A RAM disk unmounted after it was listed: its mount point is then
    // answered for by the filesystem below, and those figures are not its own.
    void anUnmountedDriveBorrowsNoFigures()
    {
        QTemporaryDir ram;
        const std::string path = ram.path().toStdString();
        QVERIFY2(::mount("brimvale-test", path.c_str(), "tmpfs", 0, "size=1m") == 0, strerror(errno));
        const std::vector<Drive> listed = listSystemDrives();
        const auto drive =
            std::find_if(listed.begin(), listed.end(), [&](const Drive& d) { return d.rootPath == path; });
        QVERIFY(drive != listed.end());
        const std::optional<VolumeFigures> mounted = queryVolume(path);
        QVERIFY(mounted && answeredByListedFilesystem(*mounted, drive->deviceNumber));
        QVERIFY(::umount(path.c_str()) == 0);
        const std::optional<VolumeFigures> below = queryVolume(path);
        QVERIFY(below);
        QVERIFY(!answeredByListedFilesystem(*below, drive->deviceNumber));
        // Every drive of this machine is answered for by its own filesystem.
        for (const Drive& d : listSystemDrives())
            if (const std::optional<VolumeFigures> figures = queryVolume(d.rootPath))
                QVERIFY2(answeredByListedFilesystem(*figures, d.deviceNumber), d.rootPath.c_str());
    }

    // A RAM disk comes and goes: the list follows within a second and the
    // selection of the other drives stays.
    void followsARamDiskComingAndGoing()
    {
        QtProfileStore store(newSettings());
        MainWindow window(store, system);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(control<QCheckBox>(window, "ramDiskBox"), Qt::LeftButton);
        DriveListView* list = window.driveView();
        QVERIFY(list->model()->rowCount() >= 2);
        clickRow(list, 0);
        const QStringList selected = selectedPaths(list);
        QCOMPARE(selected.size(), 1);

        QTemporaryDir ram;
        const QString entry = "    " + ram.path();
        QVERIFY(!driveColumn(list).contains(entry));
        QVERIFY2(::mount("brimvale-test", ram.path().toLocal8Bit().constData(), "tmpfs", 0, "size=1m") == 0,
                 strerror(errno));
        QTRY_VERIFY_WITH_TIMEOUT(driveColumn(list).contains(entry), 1000);
        QCOMPARE(selectedPaths(list), selected);
        QVERIFY(::umount(ram.path().toLocal8Bit().constData()) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(!driveColumn(list).contains(entry), 1000);
        QCOMPARE(selectedPaths(list), selected);
    }

    // A FUSE filesystem whose server is stopped: its volume query blocks in
    // the kernel, and still the window answers every click at once.
    void stalledFuseMountKeepsTheWindowAnswering()
    {
        // A source that names a host lists as a network drive.
        QTemporaryDir mountPoint;
        FuseMount fuse;
        const QString why = fuse.mount(dir.filePath("stalled-server:export.img"), mountPoint.path());
        if (!why.isEmpty())
            QSKIP(qPrintable(why));

        QtProfileStore store(newSettings());
        MainWindow window(store, system);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(control<QCheckBox>(window, "networkBox"), Qt::LeftButton);
        DriveListView* list = window.driveView();
        const QString entry = "    " + mountPoint.path();
        QTRY_VERIFY(driveColumn(list).contains(entry));

        fuse.stall();
        static_cast<DriveTableModel*>(list->model())->refreshFigures();
        // Each click rebuilds the list (a filter box) or retotals it (a row).
        for (QWidget* target : {control(window, "removableBox"), control(window, "removableBox"),
                                static_cast<QWidget*>(list->viewport())}) {
            const auto started = std::chrono::steady_clock::now();
            if (target == list->viewport())
                clickRow(list, 0);
            else
                QTest::mouseClick(target, Qt::LeftButton);
            const double took =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
            QVERIFY2(took < kAtOnceMs, qPrintable(QString("a click took %1 ms").arg(took)));
        }
        const auto row = [&] { return static_cast<int>(driveColumn(list).indexOf(entry)); };
        QTRY_VERIFY_WITH_TIMEOUT(row() >= 0 && list->model()->index(row(), 4).data().toString() == "\u2026", 4000);
    }

    // Measuring a folder that holds a stalled mount: the walk waits in the
    // kernel, and still Stop, Close and the end of the session (what SIGTERM
    // does) give control back at once.
    void stopAndCloseWhileTheWalkIsHeld()
    {
        QTemporaryDir tree;
        QVERIFY(QDir(tree.path()).mkdir("mnt"));
        FuseMount fuse;
        const QString why = fuse.mount(dir.filePath("measured.img"), tree.filePath("mnt"));
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        fuse.stall();

        NumberOptions options;
        enum class End { Stop, Close, Session };
        for (const End end : {End::Stop, End::Close, End::Session}) {
            const bool close = end != End::Stop;
            auto dialog = std::make_unique<MeasureDialog>(options, system);
            dialog->setModal(true);   // as the main window runs it
            dialog->show();
            setText(*dialog, "folderBox", tree.path());
            auto* reference = control<QComboBox>(*dialog, "referenceList");
            reference->setCurrentIndex(reference->findText("4 KB"));
            double took = -1;
            QTimer::singleShot(500, [&] {
                QVERIFY(dialog->isBusy());   // held by the stalled mount
                const auto started = std::chrono::steady_clock::now();
                if (end == End::Close)
                    QTest::keyClick(dialog.get(), Qt::Key_Escape);
                else if (end == End::Session)
                    Application::endSession();
                else
                    click(*dialog, "measureButton");
                QTimer::singleShot(0, [&, started] {
                    took =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
                });
            });
            click(*dialog, "measureButton");
            QTRY_VERIFY(took >= 0);
            QVERIFY2(took < kAtOnceMs, qPrintable(QString("%1 ms").arg(took)));
            QCOMPARE(dialog->isVisible(), !close);
            if (!close) {
                QCOMPARE(text(*dialog, "measureButton"), QString("&Measure"));
                QCOMPARE(text(*dialog, "foldersBox"), QString());   // nothing stays from the walk
            }
        }
        // The server comes back (FuseMount's end): the abandoned walks end and
        // reach no dialog.
    }
};

BRIMVALE_TEST_MAIN(MountFollowTest)
#include "MountFollowTest.moc"
