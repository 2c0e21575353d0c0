#include "ui/app/Application.h"
#include "ui/app/QtProfileStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class QtProfileStoreTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir;

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        return path;
    }

private slots:
    void settingsLiveInTheUsersConfigFolder()
    {
        QCOMPARE(QSettings().fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarnwick Software/Brimvale.conf");
    }

    // Values missing from the user's file are defaults, never borrowed from
    // the organisation's file or the system-wide folders.
    void nothingIsReadFromOutsideTheUsersFile()
    {
        const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
        const QString system = qEnvironmentVariable("XDG_CONFIG_DIRS");
        QVERIFY(QDir().mkpath(system + "/Tarnwick Software"));
        for (const QString& path : {system + "/Tarnwick Software/Brimvale.conf", system + "/Tarnwick Software.conf",
                                    home + "/Tarnwick Software.conf"}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("[Startup]\nShow%20Day%20Tip=0\n[Numbers]\nDecimal%20Places=3\n");
        }
        StartupOptions s;
        NumberOptions n;
        {
            QtProfileStore store;
            loadSettings(store, s, n);
            QCOMPARE(s.showDayTip, 1);
            QCOMPARE(n.decimalPlaces, 2);
            saveSettings(store, s, n);
        }
        QSettings mine(home + "/Tarnwick Software/Brimvale.conf", QSettings::NativeFormat);
        QCOMPARE(mine.value("Startup/Show Day Tip").toString(), QString("1"));
    }

    void handEditedFileLoadsAndIsWrittenBack()
    {
        const QString path = write("edited.conf", "[Startup]\n"
                                                  "Day Tip Index=abc\n"
                                                  "[Numbers]\n"
                                                  "Decimal Places=7\n"
                                                  "Thousands Separator=\n"
                                                  "Size Definition=5\n");
        {
            QtProfileStore store(path);
            StartupOptions s;
            NumberOptions n;
            loadSettings(store, s, n);
            QCOMPARE(n.decimalPlaces, 7);
            QCOMPARE(n.thousandsSeparator, U',');
            QCOMPARE(n.sizeDefinition, 5);
            QCOMPARE(s.dayTipIndex, 0);
            QCOMPARE(s.showDayTip, 1);
            saveSettings(store, s, n);
        }
        QSettings reread(path, QSettings::NativeFormat);
        QCOMPARE(reread.value("Numbers/Decimal Places").toString(), QString("7"));
        QCOMPARE(reread.value("Numbers/Thousands Separator").toString(), QString(","));
        QCOMPARE(reread.value("Numbers/Size Definition").toString(), QString("5"));
        QCOMPARE(reread.value("Startup/Day Tip Index").toString(), QString("0"));
        QCOMPARE(reread.value("Startup/Recall column widths").toString(), QString("1"));
    }

    void oddValues_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("decimalPlaces");
        QTest::addColumn<uint>("separator");
        QTest::newRow("nothing stored") << QByteArray() << 2 << uint(',');
        QTest::newRow("half-written") << QByteArray("[Numbers]\nDecimal Pla") << 2 << uint(',');
        QTest::newRow("broken section") << QByteArray("[Numb\nDecimal Places=3\n") << 2 << uint(',');
        QTest::newRow("binary junk") << QByteArray("\x00\xff\xfe[\x01=\x02\n", 8) << 2 << uint(',');
        QTest::newRow("unquoted comma") << QByteArray("[Numbers]\nThousands Separator=,\n") << 2 << uint(',');
        QTest::newRow("two characters") << QByteArray("[Numbers]\nThousands Separator=.;\n") << 2 << uint('.');
        QTest::newRow("quoted blank") << QByteArray("[Numbers]\nThousands Separator=\" \"\n") << 2 << uint(' ');
        QTest::newRow("non-ASCII") << QByteArray("[Numbers]\nThousands Separator=\xe2\x80\x99\n") << 2 << uint(0x2019);
        QTest::newRow("escaped keys") << QByteArray("[Numbers]\nDecimal%20Places=3\n") << 3 << uint(',');
        QTest::newRow("negative") << QByteArray("[Numbers]\nDecimal Places=-1\n") << -1 << uint(',');
        QTest::newRow("too big") << QByteArray("[Numbers]\nDecimal Places=99999999999\n") << 2 << uint(',');
        QTest::newRow("two signs") << QByteArray("[Numbers]\nDecimal Places=+-3\n") << 2 << uint(',');
        QTest::newRow("escaped NUL") << QByteArray("[Numbers]\nThousands Separator=\\0\n") << 2 << uint(',');
        QTest::newRow("lone quote") << QByteArray("[Numbers]\nThousands Separator=\"\n") << 2 << uint(',');
        QTest::newRow("bare semicolon") << QByteArray("[Numbers]\nThousands Separator=;\n") << 2 << uint(',');
        QTest::newRow("quoted semicolon") << QByteArray("[Numbers]\nThousands Separator=\";\"\n") << 2 << uint(';');
    }

    void oddValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, decimalPlaces);
        QFETCH(uint, separator);
        // One file per row: QSettings caches a file it has read until its size
        // or time changes, and two rows may write the same size in one second.
        QtProfileStore store(write(QString("odd-%1.conf").arg(QTest::currentDataTag()), text));
        StartupOptions s;
        NumberOptions n;
        loadSettings(store, s, n);
        QCOMPARE(n.decimalPlaces, decimalPlaces);
        QCOMPARE(uint(n.thousandsSeparator), separator);
    }

    void separatorRoundTrips_data()
    {
        QTest::addColumn<uint>("separator");
        for (uint c : {uint(','), uint('.'), uint(' '), uint('\''), uint(';'), uint('='), uint('"'), uint(0xA0),
                       uint(0x2019)})
            QTest::newRow(qPrintable(QString::number(c))) << c;
    }

    void separatorRoundTrips()
    {
        QFETCH(uint, separator);
        const QString path = dir.filePath(QString("roundtrip-%1.conf").arg(separator));
        {
            QtProfileStore store(path);
            NumberOptions n;
            n.thousandsSeparator = char32_t(separator);
            saveSettings(store, StartupOptions{}, n);
        }
        QtProfileStore store(path);
        StartupOptions s;
        NumberOptions n;
        loadSettings(store, s, n);
        QCOMPARE(uint(n.thousandsSeparator), separator);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir config;
    QTemporaryDir systemConfig;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_CONFIG_DIRS", systemConfig.path().toUtf8());
    Application app(argc, argv);
    QtProfileStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "QtProfileStoreTest.moc"
