// The main window against this machine's real mount table, in a private
// mount namespace (tests/support/in-mount-namespace): a RAM disk mounted and
// unmounted, and a FUSE filesystem whose server is stopped.

#include "ui/app/QtProfileStore.h"
#include "ui/mainwindow/DriveListView.h"
#include "ui/mainwindow/DriveTableModel.h"
#include "ui/mainwindow/MainWindow.h"

#include "support/Controls.h"
#include "support/QtTestMain.h"

#include <QCheckBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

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

}  // namespace

class MountFollowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;
    SystemDriveSource system;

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
        const QString fuse2fs = QStandardPaths::findExecutable("fuse2fs", {"/usr/bin", "/usr/sbin", "/sbin"});
        const QString mke2fs = QStandardPaths::findExecutable("mke2fs", {"/usr/sbin", "/sbin", "/usr/bin"});
        if (fuse2fs.isEmpty() || mke2fs.isEmpty() || !QFile::exists("/dev/fuse"))
            QSKIP("needs fuse2fs, mke2fs and /dev/fuse");
        // A source that names a host lists as a network drive.
        const QString image = dir.filePath("stalled-server:export.img");
        QCOMPARE(QProcess::execute(mke2fs, {"-q", "-F", "-t", "ext2", image, "4M"}), 0);
        QTemporaryDir mountPoint;
        QProcess server;
        server.start(fuse2fs, {"-f", image, mountPoint.path()});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(mounted(mountPoint.path()), 5000);

        QtProfileStore store(newSettings());
        MainWindow window(store, system);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(control<QCheckBox>(window, "networkBox"), Qt::LeftButton);
        DriveListView* list = window.driveView();
        const QString entry = "    " + mountPoint.path();
        QTRY_VERIFY(driveColumn(list).contains(entry));

        ::kill(static_cast<pid_t>(server.processId()), SIGSTOP);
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
            QVERIFY2(took < 100, qPrintable(QString("a click took %1 ms").arg(took)));
        }
        const auto row = [&] { return static_cast<int>(driveColumn(list).indexOf(entry)); };
        QTRY_VERIFY_WITH_TIMEOUT(row() >= 0 && list->model()->index(row(), 4).data().toString() == "\u2026", 4000);

        ::kill(static_cast<pid_t>(server.processId()), SIGCONT);
        ::umount2(mountPoint.path().toLocal8Bit().constData(), MNT_DETACH);
        server.terminate();
        QVERIFY(server.waitForFinished(5000));
    }
};

BRIMVALE_TEST_MAIN(MountFollowTest)
#include "MountFollowTest.moc"
