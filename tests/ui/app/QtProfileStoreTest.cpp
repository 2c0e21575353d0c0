// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/QtProfileStore.h"
#include "core/settings/IniProfile.h"
#include "ui/app/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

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
        // The command line finds the same file without Qt, with and without $XDG_CONFIG_HOME.
        QCOMPARE(QString::fromStdString(usersProfilePath(qgetenv("XDG_CONFIG_HOME").constData(), "/home/x")),
                 QSettings().fileName());
        QCOMPARE(usersProfilePath(nullptr, "/home/x"), "/home/x/.config/Tarnwick Software/Brimvale.conf");
        QCOMPARE(usersProfilePath("relative", "/home/x"), "/home/x/.config/Tarnwick Software/Brimvale.conf");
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
        {
            QtProfileStore store;
            const auto [s, n] = loadSettings(store);
            QCOMPARE(s.showDayTip, 1);
            QCOMPARE(n.decimalPlaces, 2);
            saveSettings(store, s, n);
        }
        QSettings mine(home + "/Tarnwick Software/Brimvale.conf", QSettings::NativeFormat);
        QCOMPARE(mine.value("Startup/Show Day Tip").toString(), QString("1"));
    }

    void handEditedFileLoadsAndIsWrittenBack()
    {
        const QString path = write("edited.conf",
                                   "[Startup]\n"
                                   "Day Tip Index=abc\n"
                                   "[Numbers]\n"
                                   "Decimal Places=7\n"
                                   "Thousands Separator=\n"
                                   "Size Definition=5\n");
        {
            QtProfileStore store(path);
            auto [s, n] = loadSettings(store);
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
        // Qt's typed values are read as the text they are: no decoding, and no
        // allocation of the 2 GB a hand-made length asks for.
        QTest::newRow("typed value") << QByteArray("[Numbers]\nDecimal Places=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n")
                                     << 2 << uint(',');
        QTest::newRow("huge typed value")
            << QByteArray("[Numbers]\nDecimal Places=@Variant(\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n"
                          "Thousands Separator=@ByteArray(\\x7f\\xff\\xff\\xff)\n")
            << 2 << uint('@');   // the text's first character, as with any text
        QTest::newRow("escaped at") << QByteArray("[Numbers]\nThousands Separator=@@\n") << 2 << uint('@');
        // Where Qt's own reader and the command line's once differed.
        QTest::newRow("raw byte") << QByteArray("[Numbers]\nThousands Separator=\xa0\n") << 2 << uint(',');
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[Numbers]\nDecimal Places=3\n") << 3 << uint(',');
        QTest::newRow("escape past 16 bits")
            << QByteArray("[Numbers]\nThousands Separator=\\x1F600\n") << 2 << uint(0x1F600);
        QTest::newRow("continued line") << QByteArray("[Numbers]\nDecimal Places=\\\n3\n") << 3 << uint(',');
    }

    void oddValues()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, decimalPlaces);
        QFETCH(uint, separator);
        // One file per row: QSettings caches a file it has read until its size
        // or time changes, and two rows may write the same size in one second.
        const QString path = write(QString("odd-%1.conf").arg(QTest::currentDataTag()), text);
        QtProfileStore store(path);
        auto [s, n] = loadSettings(store);
        QCOMPARE(n.decimalPlaces, decimalPlaces);
        QCOMPARE(uint(n.thousandsSeparator), separator);
        // The command line reads the file without Qt, and reads the same.
        IniProfile plain(QFile::encodeName(path).toStdString());
        const NumberOptions read = loadSettings(plain).numbers;
        QCOMPARE(read.decimalPlaces, decimalPlaces);
        QCOMPARE(uint(read.thousandsSeparator), separator);
    }

    // A save keeps the bytes of what it did not change: a value that is not
    // UTF-8 is neither read as a replacement character nor written back as
    // one; what the program writes is its own.
    void aSaveKeepsEveryValuesBytes()
    {
        const QString path = write("bytes.conf", "[Numbers]\nThousands Separator=\xa0\n[Other]\nKept=\xff\xfe x\n");
        {
            QtProfileStore store(path);
            auto [s, n] = loadSettings(store);
            QCOMPARE(uint(n.thousandsSeparator), uint(','));
            saveSettings(store, s, n);
        }
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(!text.contains("\xef\xbf\xbd"), text.constData());   // no U+FFFD
        QVERIFY2(text.contains("[Other]\nKept=\xff\xfe x\n"), text.constData());
        QVERIFY2(text.contains("Thousands%20Separator=\",\"\n"), text.constData());
        QtProfileStore again(path);
        QCOMPARE(again.readString("Other", "Kept", ""), std::string("\xff\xfe x"));
    }

    void separatorRoundTrips_data()
    {
        QTest::addColumn<uint>("separator");
        for (uint c : {uint(','), uint('.'), uint(' '), uint('\''), uint(';'), uint('='), uint('"'), uint('@'),
                       uint('\\'), uint('#'), uint('%'), uint('['), uint(0xA0), uint(0x2019)})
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
        auto [s, n] = loadSettings(store);
        QCOMPARE(uint(n.thousandsSeparator), separator);
        IniProfile plain(QFile::encodeName(path).toStdString());
        QCOMPARE(uint(loadSettings(plain).numbers.thousandsSeparator), separator);
        // Written as Qt writes it: Qt's reader takes the same text from it.
        const char32_t code = separator;
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Numbers/Thousands Separator").toString(),
                 QString::fromUcs4(&code, 1));
    }

    // What stands in the settings file's place decides what is read and
    // written: a link is followed only to a file of the user's own; anything
    // but a regular file is neither read nor written; nothing blocks.
    void whatIsReadAndWrittenThroughLinksAndOddFiles()
    {
        const bool root = ::geteuid() == 0;
        const QString seed = "[Numbers]\nDecimal%20Places=3\n";
        QTemporaryDir place;
        const auto at = [&place](const QString& name) { return place.filePath(name); };
        QVERIFY(QDir().mkpath(at("dotfiles")));
        QVERIFY(QDir().mkpath(at("theirs")));
        const auto make = [](const QString& path, const QByteArray& text) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        QVERIFY(make(at("dotfiles/mine.conf"), seed.toUtf8()));
        QVERIFY(make(at("theirs/their.conf"), seed.toUtf8()));
        if (root) {
            QVERIFY(::chown(QFile::encodeName(at("theirs/their.conf")).constData(), 65534, 65534) == 0);
            QVERIFY(::chown(QFile::encodeName(at("theirs")).constData(), 65534, 65534) == 0);
        } else {
            qInfo("files of another user need root: those cases are left out");
        }
        QVERIFY(::mkfifo(QFile::encodeName(at("fifo.conf")).constData(), 0600) == 0);
        const auto link = [&](const QString& name, const QString& to) {
            return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at(name)).constData()) == 0;
        };
        QVERIFY(link("to-mine.conf", at("dotfiles/mine.conf")));
        QVERIFY(link("to-new.conf", at("dotfiles/new.conf")));
        QVERIFY(link("to-fifo.conf", at("fifo.conf")));
        QVERIFY(link("to-theirs.conf", at("theirs/their.conf")));
        QVERIFY(link("to-their-folder.conf", at("theirs/new.conf")));

        const struct {
            QString name;
            bool needsRoot;
            int readBack;   // Decimal Places as read (2: the default)
            QString written;   // the file that holds the new value, or empty: nothing written
        } cases[] = {
            {"to-mine.conf", false, 3, at("dotfiles/mine.conf")},
            {"to-new.conf", false, 2, at("dotfiles/new.conf")},
            {"fifo.conf", false, 2, {}},
            {"to-fifo.conf", false, 2, {}},
            {"to-theirs.conf", true, 3, {}},
            {"to-their-folder.conf", true, 2, {}},
        };
        for (const auto& c : cases) {
            if (c.needsRoot && !root)
                continue;
            {
                QtProfileStore store(at(c.name));
                QCOMPARE(store.readInt("Numbers", "Decimal Places", 2), c.readBack);
                store.writeInt("Numbers", "Decimal Places", 1);
                store.flush();
            }
            QVERIFY2(QFileInfo(at(c.name)).isSymLink() == c.name.startsWith("to-"), qPrintable(c.name));
            if (!c.written.isEmpty()) {
                QSettings written(c.written, QSettings::IniFormat);
                QCOMPARE(written.value("Numbers/Decimal Places").toInt(), 1);
            }
        }
        QVERIFY(QFileInfo(at("fifo.conf")).exists() && !QFileInfo(at("fifo.conf")).isFile());
        QCOMPARE(QSettings(at("theirs/their.conf"), QSettings::IniFormat).value("Numbers/Decimal Places").toInt(), 3);
        QVERIFY(!QFile::exists(at("theirs/new.conf")));
        if (root)
            QCOMPARE(QFileInfo(at("theirs/their.conf")).ownerId(), 65534u);
        QCOMPARE(QDir(at("dotfiles")).entryList(QDir::Files | QDir::Hidden).size(), 2);   // no temporary left
    }

    // A file over 1 MiB is no settings file of ours: it is moved aside whole
    // and the defaults are used; the next save writes a fresh one.
    void aHugeFileIsMovedAside()
    {
        QByteArray huge = "[Numbers]\nDecimal%20Places=3\n";
        while (huge.size() <= 1024 * 1024)
            huge += "[s" + QByteArray::number(huge.size()) + "]\nk=v\n";
        const QString path = write("huge.conf", huge);
        {
            QtProfileStore store(path);
            QCOMPARE(store.readInt("Numbers", "Decimal Places", 2), 2);
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        QFile moved(path + ".bad");
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), huge);
        QVERIFY(QFileInfo(path).size() < 1000);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Numbers/Decimal Places").toInt(), 1);
    }

    // A file of exactly 1 MiB of junk is read, and a save writes it back no
    // larger than what the next start reads: junk keys go, ours stay.
    void aSaveNeverGrowsTheFilePastTheLimit()
    {
        QByteArray junk = "[Numbers]\nDecimal%20Places=3\n";
        for (int i = 0; junk.size() < 1024 * 1024; ++i)
            junk += "[s" + QByteArray::number(i) + "]\nk=\"v,\\x\"\n";
        junk.truncate(1024 * 1024);
        const QString path = write("junk.conf", junk);
        {
            QtProfileStore store(path);
            QCOMPARE(store.readInt("Numbers", "Decimal Places", 2), 3);
            store.writeInt("Tips", "Index", 4);
        }
        QVERIFY(!QFile::exists(path + ".bad"));
        QVERIFY2(QFileInfo(path).size() <= 1024 * 1024, qPrintable(QString::number(QFileInfo(path).size())));
        QtProfileStore reread(path);
        QCOMPARE(reread.readInt("Numbers", "Decimal Places", 2), 3);
        QCOMPARE(reread.readInt("Tips", "Index", 0), 4);
    }

    // Two windows at once, each changing something: the one that saves last
    // keeps the other's change, whichever order they save in.
    void twoStoresKeepEachOthersChanges()
    {
        for (const bool firstSavesFirst : {true, false}) {
            const QString path = write("two.conf", "[Numbers]\nDecimal%20Places=3\n");
            QtProfileStore first(path), second(path);
            first.writeInt("Window", "Width", 900);
            second.writeInt("Numbers", "Decimal Places", 1);
            (firstSavesFirst ? first : second).flush();
            (firstSavesFirst ? second : first).flush();
            const QSettings saved(path, QSettings::IniFormat);
            QCOMPARE(saved.value("Window/Width").toInt(), 900);
            QCOMPARE(saved.value("Numbers/Decimal Places").toInt(), 1);
        }
    }

    // Run as root with a user's home (sudo -E): the file, and the folders
    // made for it, are the user's, so that the user's own runs still save.
    void rootSavesForTheOwnerOfTheHome()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        const QString home = dir.filePath("home");
        QVERIFY(QDir().mkpath(home));
        QVERIFY(::chown(QFile::encodeName(home).constData(), 65534, 65534) == 0);
        const QString path = home + "/.config/Tarnwick Software/Brimvale.conf";
        {
            QtProfileStore store(path);
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        for (const QString& made : {home + "/.config", home + "/.config/Tarnwick Software", path})
            QCOMPARE(QFileInfo(made).ownerId(), 65534u);
        // Saved again over the user's file: still the user's.
        {
            QtProfileStore store(path);
            store.writeInt("Numbers", "Decimal Places", 2);
        }
        QCOMPARE(QFileInfo(path).ownerId(), 65534u);
        QVERIFY(QFileInfo(path).permissions() & QFile::ReadOther);   // 0644 under root's umask, not 0600
    }

    // What Qt itself wrote, and the program does not own, reads in Qt as
    // before after a save: lists, @ types, bytes that are not UTF-8, odd keys
    // keep their lines' bytes; only the values the program changed are new.
    void aSaveKeepsWhatQtWroteForOthers()
    {
        const QString path = dir.filePath("foreign.conf");
        const QByteArray bytes("a\0b\xff\xfe", 5);
        {
            QSettings qt(path, QSettings::IniFormat);
            qt.setValue("Other/list", QStringList{"a", "b,c", "d;e"});
            qt.setValue("Other/rect", QRect(1, 2, 3, 4));
            qt.setValue("Other/bytes", bytes);
            qt.setValue("Other/odd key=with \"quotes\"", "v");
            qt.setValue("Other/at", "@Rect(1 2 3 4)");
            qt.setValue("top level", 7);
            qt.setValue("Numbers/Decimal Places", 3);
        }
        QFile before(path);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray original = before.readAll();
        before.close();
        {
            QtProfileStore store(path);
            QCOMPARE(store.readInt("Numbers", "Decimal Places", 2), 3);
            store.writeInt("Numbers", "Decimal Places", 1);
            store.writeInt("Window", "Width", 640);
            store.writeString("Other", "list", store.readString("Other", "list", ""));   // read, written back the same
        }
        QSettings qt(path, QSettings::IniFormat);
        QCOMPARE(qt.value("Other/list").toStringList(), (QStringList{"a", "b,c", "d;e"}));
        QCOMPARE(qt.value("Other/rect").toRect(), QRect(1, 2, 3, 4));
        QCOMPARE(qt.value("Other/bytes").toByteArray(), bytes);
        QCOMPARE(qt.value("Other/odd key=with \"quotes\"").toString(), QString("v"));
        QCOMPARE(qt.value("Other/at").toString(), QString("@Rect(1 2 3 4)"));
        QCOMPARE(qt.value("top level").toInt(), 7);
        QCOMPARE(qt.value("Numbers/Decimal Places").toInt(), 1);
        QCOMPARE(qt.value("Window/Width").toInt(), 640);
        // Every line but the one changed is as it was.
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = after.readAll().split('\n');
        for (const QByteArray& line : original.split('\n'))
            if (!line.startsWith("Decimal"))
                QVERIFY2(lines.contains(line), line.constData());
    }

    // A value the program does not change keeps its text, even one it reads
    // as something else: Show Day Tip=5 shows the tips, and stays 5.
    void aValueReadAndSavedUnchangedKeepsItsText()
    {
        const QString path = write("kept.conf", "[Startup]\nShow%20Day%20Tip=5\nDay%20Tip%20Index= 3\n");
        {
            QtProfileStore store(path);
            auto [s, n] = loadSettings(store);
            QVERIFY(s.showsDayTip());
            saveSettings(store, s, n);
        }
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY2(text.startsWith("[Startup]\nShow%20Day%20Tip=5\nDay%20Tip%20Index= 3\n"), text.constData());
    }

    // A home whose name is not UTF-8 is reached by its bytes: the settings
    // go to that folder, never to a second one with a replacement character.
    void aHomeThatIsNotUtf8KeepsItsBytes()
    {
        const std::string home = QFile::encodeName(dir.path()).toStdString() + "/h\xe9ome";
        QVERIFY(::mkdir(home.c_str(), 0700) == 0);
        const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QByteArray::fromStdString(home));
        qunsetenv("XDG_CONFIG_HOME");
        {
            QtProfileStore store;
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
        struct stat st { };
        QVERIFY(::stat((home + "/.config/Tarnwick Software/Brimvale.conf").c_str(), &st) == 0);
        const std::string replaced = QFile::encodeName(dir.path()).toStdString() + "/h\xef\xbf\xbdome";
        QVERIFY(::lstat(replaced.c_str(), &st) != 0);
        const int read =
            QtProfileStore(home + "/.config/Tarnwick Software/Brimvale.conf").readInt("Numbers", "Decimal Places", 2);
        // Qt's own removal of the fixture cannot name it either.
        std::filesystem::remove_all(home);
        QCOMPARE(read, 1);
    }

    // Run as root with the home of a user who linked the settings file (or
    // a folder on the way) to a file of root's: that file keeps its bytes
    // and nothing is read through the link; a real file of the user's is
    // still saved, and stays the user's.
    void rootNeverFollowsAUsersLink()
    {
        if (::geteuid() != 0)
            QSKIP("needs root");
        const std::string place = QFile::encodeName(dir.filePath("linked")).toStdString();
        const std::string secret = place + "/shadow";
        QVERIFY(QDir().mkpath(QFile::decodeName(QByteArray::fromStdString(place + "/etc"))));
        const QByteArray secretText = "root:$6$secret:19000:0:99999:7:::\n";
        QVERIFY(QFile(QString::fromStdString(secret)).open(QIODevice::WriteOnly));
        {
            QFile file(QString::fromStdString(secret));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(secretText);
        }
        const std::string home = place + "/home";
        const std::string config = home + "/.config/Tarnwick Software";
        QVERIFY(QDir().mkpath(QString::fromStdString(config)));
        for (const std::string& folder : {home, home + "/.config", config})
            QVERIFY(::chown(folder.c_str(), 65534, 65534) == 0);
        const std::string file = config + "/Brimvale.conf";
        // The file itself a link, then a folder on the way a link.
        QVERIFY(::symlink(secret.c_str(), file.c_str()) == 0);
        QVERIFY(::lchown(file.c_str(), 65534, 65534) == 0);
        {
            QtProfileStore store(file);
            QCOMPARE(store.readString("root", "$6$secret", "unread"), std::string("unread"));
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        QVERIFY(::unlink(file.c_str()) == 0);
        QVERIFY(::rename((home + "/.config").c_str(), (home + "/config-real").c_str()) == 0);
        QVERIFY(::symlink((place + "/etc").c_str(), (home + "/.config").c_str()) == 0);
        QVERIFY(::lchown((home + "/.config").c_str(), 65534, 65534) == 0);
        QVERIFY(::mkdir((place + "/etc/Tarnwick Software").c_str(), 0755) == 0);
        QVERIFY(::symlink(secret.c_str(), (place + "/etc/Tarnwick Software/Brimvale.conf").c_str()) == 0);
        {
            QtProfileStore store(file);
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        QFile kept(QString::fromStdString(secret));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), secretText);
        QCOMPARE(QFileInfo(QString::fromStdString(secret)).ownerId(), 0u);
        QVERIFY(QFileInfo(QString::fromStdString(place + "/etc/Tarnwick Software/Brimvale.conf")).isSymLink());
        // The same home without the links: saved, the user's.
        QVERIFY(::unlink((home + "/.config").c_str()) == 0);
        QVERIFY(::rename((home + "/config-real").c_str(), (home + "/.config").c_str()) == 0);
        {
            QtProfileStore store(file);
            store.writeInt("Numbers", "Decimal Places", 1);
        }
        QCOMPARE(QSettings(QString::fromStdString(file), QSettings::IniFormat).value("Numbers/Decimal Places").toInt(),
                 1);
        QCOMPARE(QFileInfo(QString::fromStdString(file)).ownerId(), 65534u);
    }

    // A lock held by a process that does not let go (here: this one) delays
    // the save by about two seconds, not for ever; the file is saved whole.
    void aHeldLockDelaysTheSaveOnlyBriefly()
    {
        const QString path = write("locked.conf", "[Numbers]\nDecimal%20Places=3\n");
        QLockFile held(path + ".lock");
        QVERIFY(held.tryLock(0));
        QElapsedTimer timer;
        timer.start();
        {
            // Saved twice, as the exit does: waited for once.
            QtProfileStore store(path);
            store.writeInt("Numbers", "Decimal Places", 2);
            store.flush();
            store.writeInt("Numbers", "Decimal Places", 1);
            store.flush();
        }
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value("Numbers/Decimal Places").toInt(), 1);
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
