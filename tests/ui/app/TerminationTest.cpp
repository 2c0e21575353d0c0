// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started as a user would (offscreen): a SIGTERM, SIGHUP or
// SIGINT (Ctrl+C in its terminal) closes it normally, even while it is still
// starting, and everything it saves at exit is in the file.

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TerminationTest : public QObject {
    Q_OBJECT
private slots:
    void signalSavesEverything_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("showTip");
        QTest::addColumn<int>("after");   // ms after the start
        QTest::addColumn<bool>("folder");   // started with a folder to measure
        QTest::newRow("SIGTERM") << SIGTERM << 0 << 1500 << false;
        QTest::newRow("SIGHUP") << SIGHUP << 0 << 1500 << false;
        QTest::newRow("SIGINT") << SIGINT << 0 << 1500 << false;
        // The start-up tip is up and the main window not yet shown.
        QTest::newRow("SIGTERM during the start-up tip") << SIGTERM << 1 << 1500 << false;
        // With a folder: its breakdown alone, no tip, no main window.
        QTest::newRow("SIGTERM in a folder's breakdown") << SIGTERM << 1 << 1500 << true;
        // Still starting: connecting to the display, loading fonts.
        QTest::newRow("SIGTERM while starting") << SIGTERM << 0 << 150 << false;
        QTest::newRow("SIGINT while starting") << SIGINT << 0 << 150 << false;
    }

    void signalSavesEverything()
    {
        QFETCH(int, signal);
        QFETCH(int, showTip);
        QFETCH(int, after);
        QFETCH(bool, folder);
        QTemporaryDir config;
        const QString file = config.path() + "/Tarnwick Software/Brimvale.conf";
        {
            QSettings seed(file, QSettings::NativeFormat);
            seed.setValue("Startup/Show Day Tip", showTip);
            seed.setValue("Numbers/Decimal Places", 3);
        }
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(BRIMVALE_BINARY, folder ? QStringList{config.path()} : QStringList{});
        QVERIFY(program.waitForStarted());
        QTest::qWait(after);
        QCOMPARE(program.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QSettings saved(file, QSettings::NativeFormat);
        if (folder) {
            // Nothing of the main window was open to save: the settings stay
            // as they were, and the breakdown's size and columns are kept.
            QCOMPARE(saved.allKeys().size(), 2 + 3);
            QVERIFY(saved.value("Breakdown/Width").toInt() > 0);
            QVERIFY(!saved.value("Breakdown/Tree Columns").toString().isEmpty());
            QCOMPARE(saved.value("Numbers/Decimal Places").toInt(), 3);
            QCOMPARE(saved.value("Startup/Show Day Tip").toInt(), showTip);
            return;
        }
        QCOMPARE(saved.allKeys().size(), 8 + 5 + 6);
        QCOMPARE(saved.value("Numbers/Decimal Places").toInt(), 3);
        QVERIFY(saved.value("Column Widths/Col 0").toInt() > 0);
        QVERIFY(saved.contains("Placement/x1"));
        QCOMPARE(saved.value("Startup/Day Tip Index").toInt(), showTip);   // a tip seen: the next one is 1
    }
};

QTEST_GUILESS_MAIN(TerminationTest)
#include "TerminationTest.moc"
