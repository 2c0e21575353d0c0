// SPDX-License-Identifier: GPL-3.0-or-later
// The breakdown's work driven without a window: an item of a walked tree
// moved to the trash (the tree edited, what went told), a folder walked
// again after it grew, the tree compared with an older scan of it, and a
// tree of its own walked, saved and read back.

#include "ui/breakdown/BreakdownSession.h"

#include "core/measure/Measurement.h"
#include "core/scan/ScanFile.h"
#include "support/QtTestMain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
std::shared_ptr<const FolderTree> walkedTree(const QString& root)
{
    auto tree = std::make_shared<FolderTree>();
    tree->keepsFiles = true;
    MeasureOptions options;
    options.tree = tree.get();
    return measureFolder(root.toStdString(), 4096, options) ? tree : nullptr;
}

void write(const QString& path, qsizetype size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}
}   // namespace

class BreakdownSessionTest : public QObject {
    Q_OBJECT
private slots:
    void trashWalkAgainAndCompare()
    {
        QTemporaryDir dir, data, scans;
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        write(dir.filePath("a/big"), 20000);
        write(dir.filePath("b/small"), 10);
        const QByteArray oldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", oldData); });
        const std::shared_ptr<const FolderTree> walked = walkedTree(dir.path());
        QVERIFY(walked);
        const std::string older = (scans.path() + "/older.json").toStdString();
        QCOMPARE(saveScanFile(*walked, older), std::string());

        BreakdownSession session(walked, NumberOptions{});
        QSignalSpy edited(&session, &BreakdownSession::edited), told(&session, &BreakdownSession::told),
            done(&session, &BreakdownSession::workDone), progressed(&session, &BreakdownSession::progressed);
        const uint32_t big = walked->fileAt(dir.filePath("a/big").toStdString());
        session.trash({fileItem(*walked, big)});
        QVERIFY(session.isBusy());
        QVERIFY(done.wait(10000));
        QCOMPARE(edited.count(), 1);
        QVERIFY(!progressed.isEmpty());
        QCOMPARE(told.count(), 1);
        // The file's five blocks, what emptying the trash gives back.
        QVERIFY2(told[0][0].toString().startsWith("Moved to the trash: 1 item, 20.00 KB."),
                 qPrintable(told[0][0].toString()));
        QCOMPARE(session.tree()->nodes[0].subtree.files, 1u);
        QCOMPARE(session.tree()->fileAt(dir.filePath("a/big").toStdString()), FolderTree::kNotFound);
        QVERIFY(!QFile::exists(dir.filePath("a/big")));

        // b grows; walked again, it takes its new figures in place.
        write(dir.filePath("b/more"), 5000);
        session.measureAgain(dir.filePath("b").toStdString());
        QVERIFY(done.wait(10000));
        QCOMPARE(edited.count(), 2);
        QCOMPARE(session.tree()->nodes[0].subtree.files, 2u);
        QCOMPARE(session.tree()->nodes[0].subtree.totalBytes, uint64_t{5010});

        // Against the older scan: big gone, more new, the totals then and now.
        std::shared_ptr<const DisplayedChanges> changes;
        connect(&session, &BreakdownSession::compared, this,
                [&changes](std::shared_ptr<const DisplayedChanges> shown, const ScanInfo&) { changes = shown; });
        session.compareWith(older, 0, Figure::Size);
        QVERIFY(session.isComparing());
        QTRY_VERIFY_WITH_TIMEOUT(changes != nullptr, 10000);
        QVERIFY(!session.isComparing());
        QCOMPARE(changes->before, uint64_t{20010});
        QCOMPARE(changes->after, uint64_t{5010});
        QStringList rows;
        for (const Change& change : changes->rows)
            rows << QString::fromStdString(change.path) + (change.before ? "" : " new") + (change.after ? "" : " gone");
        QVERIFY2(rows.contains("a/big gone") && rows.contains("b/more new"), qPrintable(rows.join(", ")));
    }

    // A tree of its own: walked, saved as a scan, read back from it; a walk
    // of what is no folder says why.
    void walkSaveAndRead()
    {
        QTemporaryDir dir, scans;
        QVERIFY(QDir(dir.path()).mkpath("a"));
        write(dir.filePath("a/f"), 3000);
        BreakdownSession session(std::make_shared<FolderTree>(), NumberOptions{});
        QSignalSpy loaded(&session, &BreakdownSession::loaded), failed(&session, &BreakdownSession::loadFailed),
            saved(&session, &BreakdownSession::saved);
        session.walk(dir.path().toStdString());
        QVERIFY(session.isLoading());
        QVERIFY(loaded.wait(10000));
        QVERIFY(!session.isLoading());
        QCOMPARE(session.tree()->nodes[0].subtree.files, 1u);
        const QString scan = scans.filePath("s.json.zst");
        session.saveScan(scan.toStdString());
        QVERIFY(saved.wait(10000));
        QCOMPARE(saved[0][0].toString(), QString());
        BreakdownSession reader(std::make_shared<FolderTree>(), NumberOptions{});
        QSignalSpy read(&reader, &BreakdownSession::loaded);
        reader.readScan(scan.toStdString());
        QVERIFY(read.wait(10000));
        QCOMPARE(reader.tree()->nodes[0].subtree.totalBytes, uint64_t{3000});
        QCOMPARE(reader.tree()->clusterSizes.size(), size_t{6});
        session.walk(dir.filePath("a/f").toStdString());
        QVERIFY(failed.wait(10000));
        QVERIFY2(failed[0][0].toString().startsWith("Cannot measure " + dir.filePath("a/f") + ": "),
                 qPrintable(failed[0][0].toString()));
    }
};

BRIMVALE_TEST_MAIN(BreakdownSessionTest)
#include "BreakdownSessionTest.moc"
