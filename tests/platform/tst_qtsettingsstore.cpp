// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtSettingsStore.h"
#include "tests/testsupport/FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// Every text the program may store must come back exactly as written, from the same store and
// from a new one on the same file (the next start of the program).
class TestQtSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs before every test function, so XDG_CONFIG_HOME is set before any
    // default-constructed QtSettingsStore looks up its per-user file.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Before any QSettings exists: the per-user location is fixed at first use.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    }

    // Each row is a text that INI handling could alter: commas (read as lists), blanks at either
    // end, quotes, backslashes, "=", ";", "#", a leading "@" (the variant marker of QSettings), a
    // bracketed header-like text, non-ASCII, empty, a line break and a 40000-character value.
    void valueRoundTrips_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("True");
        QTest::newRow("comma alone") << QStringLiteral(",");
        QTest::newRow("comma inside") << QStringLiteral("a,b");
        QTest::newRow("comma-space") << QStringLiteral(", ");
        QTest::newRow("blanks around") << QStringLiteral("  7  ");
        QTest::newRow("one blank") << QStringLiteral(" ");
        QTest::newRow("tab") << QStringLiteral("\t");
        QTest::newRow("double quotes") << QStringLiteral("\"quoted\"");
        QTest::newRow("single quote") << QStringLiteral("it's");
        QTest::newRow("backslashes") << QStringLiteral("C:\\data\\x\\");
        QTest::newRow("equals") << QStringLiteral("a=b");
        QTest::newRow("semicolon") << QStringLiteral(";");
        QTest::newRow("hash") << QStringLiteral("#");
        QTest::newRow("at sign first") << QStringLiteral("@Variant(x)");
        QTest::newRow("brackets") << QStringLiteral("[Tessaly]");
        QTest::newRow("non-ASCII") << QStringLiteral(u"Gr\u00fc\u00dfe \u20ac \u65e5\u672c");
        QTest::newRow("empty") << QStringLiteral("");
        QTest::newRow("markup") << QStringLiteral("<td class=\"x\">");
        QTest::newRow("line break") << QStringLiteral("a\r\nb");
        QTest::newRow("long") << QString(40000, QLatin1Char('x'));
    }
    void valueRoundTrips() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        {
            QtSettingsStore store(path);
            store.WriteSetting(QStringLiteral("Text5"), value);
            QCOMPARE(store.ReadSetting(QStringLiteral("Text5"), QStringLiteral("default")), value);
            QVERIFY(store.lastWriteSucceeded());
        }
        QtSettingsStore again(path);
        QCOMPARE(again.ReadSetting(QStringLiteral("Text5"), QStringLiteral("default")), value);
    }

    // The default comes back only for an absent key: a key written with a null QString reads back
    // as an empty text, not as the default.
    void absentKeyGivesTheDefault() {
        QTemporaryDir dir;
        QtSettingsStore store(dir.filePath(QStringLiteral("s.conf")));
        QCOMPARE(store.ReadSetting(QStringLiteral("Text1"), QStringLiteral("1")),
                 QStringLiteral("1"));
        store.WriteSetting(QStringLiteral("Text1"), QString());
        QCOMPARE(store.ReadSetting(QStringLiteral("Text1"), QStringLiteral("1")),
                 QStringLiteral(""));
    }

    void writeReachesTheDiskAtOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.conf"));
        QtSettingsStore store(path);
        store.WriteSetting(QStringLiteral("Option6"), QStringLiteral("True"));
        // Read by a second store while the first one is still alive: nothing waits for a flush.
        QtSettingsStore reader(path);
        QCOMPARE(reader.ReadSetting(QStringLiteral("Option6"), QString()), QStringLiteral("True"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The key sits under the [Tessaly] section header in the file itself.
        QVERIFY(bytes.contains("[Tessaly]"));
        QVERIFY(bytes.contains("Option6=True"));
    }

    // The window tells the user when settings cannot be saved: the store must know it, and goes
    // on with the change for the rest of the run.
    void aStoreThatCannotBeWrittenSaysSo_data() {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("a read-only file") << false;
        QTest::newRow("a read-only folder") << true;
    }
    void aStoreThatCannotBeWrittenSaysSo() {
        QFETCH(bool, folderReadOnly);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        const QByteArray before = "[Tessaly]\nText1=7\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(before) == before.size());
        file.close();
        // Either the file itself or the folder holding it loses its write bit.
        const QString readOnly = folderReadOnly ? dir.path() : path;
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        bool bitsHold = false;
        bool written = true;
        QString value;
        {
            // Permission bits do not stop the root user, so for root the test relies on
            // PermissionBitsHold from FailingDisk.h; for other users the bits hold anyway.
            const PermissionBitsHold hold; // root too
            bitsHold = hold.isHeld() || ::geteuid() != 0;
            QtSettingsStore store(path);
            store.WriteSetting(QStringLiteral("Text1"), QStringLiteral("8"));
            written = store.lastWriteSucceeded();
            value = store.ReadSetting(QStringLiteral("Text1"), QString());
        }
        // Write permission is given back before any check that could return early, so
        // QTemporaryDir can still remove the folder.
        QVERIFY(QFile::setPermissions(readOnly,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (!bitsHold)
            QSKIP("permission bits cannot be made to hold here");

        QVERIFY(!written);
        // The write failed, yet this store reads back "8": it keeps the change for the rest of the
        // run while the file keeps its old bytes.
        QCOMPARE(value, QStringLiteral("8"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // Hidden files are listed too: nothing else, temporary or lock file, may be left beside
        // the store.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Quorvane.conf")});
    }

    // A hand-written unquoted "a,b" would be read as a two-item list by QSettings; the store must
    // return it as the single text written.
    void handEditedListValueReadsAsOneText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("s.conf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Tessaly]\nText5=a,b\n");
        file.close();
        QtSettingsStore store(path);
        QCOMPARE(store.ReadSetting(QStringLiteral("Text5"), QString()), QStringLiteral("a,b"));
    }

    // A file far beyond what the program writes, or a value longer than any it needs, would make
    // every change slow: the file is kept aside once, as it is, and the declared keys go on
    // alone. A file of ordinary size keeps what others put there. A write of the value a key
    // holds touches nothing.
    void aGrownStoreKeepsItsOwnKeysAndSetsTheRestAside_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("setAside");
        QTest::addColumn<QString>("text2"); // as read afterwards
        QByteArray stray;
        // Lines run from 13 bytes ("Stray0=value\n") to 17 bytes ("Stray79999=value\n"), adding up
        // to about 1.4 MB.
        for (int i = 0; i < 80000; ++i) // 1.4 MB
            stray += "Stray" + QByteArray::number(i) + "=value\n";
        // One byte past MaxValueLength sets the file aside, and Text2 then reads as its default
        // "a". Exactly MaxValueLength is kept, so that length is still allowed.
        const QByteArray longValue(QtSettingsStore::MaxValueLength + 1, 'x');
        const QByteArray fullValue(QtSettingsStore::MaxValueLength, 'y');
        // The stray keys and the [Other] section go with the set-aside copy; Text2 keeps "keep"
        // because it is declared.
        QTest::newRow("stray keys beyond the size")
            << "[Tessaly]\nText1=7\nText2=keep\n" + stray + "[Other]\nx=1\n"
            << true << "keep";
        QTest::newRow("a value longer than the longest")
            << "[Tessaly]\nText1=7\nText2=" + longValue + "\n"
            << true << "a";
        QTest::newRow("a value of the longest length")
            << "[Tessaly]\nText1=7\nText2=" + fullValue + "\n"
            << false << QString::fromLatin1(fullValue);
        // Keys of the program's own, as long as they may be, past the size: nothing to set aside.
        QByteArray own = "[Tessaly]\nText1=7\nText2=keep\n";
        // Each declared Long key gets a value of the longest allowed length, so the file is large
        // only through keys the store owns.
        for (const QString& key : ownLongKeys())
            own += key.toLatin1() + '=' + fullValue + '\n';
        QTest::newRow("its own keys beyond the size") << own << false << "keep";
        // A small file keeps undeclared keys: Future is still read back from a new store after
        // Text1 is changed.
        QTest::newRow("others' keys in a small file")
            << QByteArray("[Tessaly]\nText1=7\nText2=keep\nFuture=1\n[Other]\nx=1\n") << false
            << "keep";
    }
    void aGrownStoreKeepsItsOwnKeysAndSetsTheRestAside() {
        QFETCH(QByteArray, file);
        QFETCH(bool, setAside);
        QFETCH(QString, text2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        QFile conf(path);
        QVERIFY(conf.open(QIODevice::WriteOnly) && conf.write(file) == file.size());
        conf.close();
        const auto contents = [](const QString& name) {
            QFile f(name);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
        };
        // Yields 0 when stat fails. A file replaced by another gets a new inode even with equal
        // bytes, so equal contents plus an equal inode show that the same-value write touched
        // nothing.
        const auto inode = [](const QString& name) {
            struct stat info {};
            return ::stat(QFile::encodeName(name).constData(), &info) == 0 ? info.st_ino : 0;
        };

        QtSettingsStore store(path);
        const QStringList declared =
            QStringList{QStringLiteral("Text1"), QStringLiteral("Text2")} + ownLongKeys();
        // declareKeys is where the size and length checks happen: the reads right after it already
        // see the reduced file.
        store.declareKeys(declared);
        QCOMPARE(store.ReadSetting(QStringLiteral("Text2"), QStringLiteral("a")), text2);
        QCOMPARE(store.ReadSetting(QStringLiteral("Text1"), QString()), QStringLiteral("7"));
        QCOMPARE(store.ReadSetting(QStringLiteral("Stray1"), QStringLiteral("gone")),
                 file.contains("Stray1=") && !setAside ? QStringLiteral("value")
                                                       : QStringLiteral("gone"));
        // The set-aside copy is the path with ".bak" appended and must hold the original bytes
        // exactly; the file left behind, with only declared keys, is under 100 bytes.
        const QString aside = path + QStringLiteral(".bak");
        QCOMPARE(QFile::exists(aside), setAside);
        if (setAside) {
            QVERIFY(contents(aside) == file);
            QVERIFY(contents(path).size() < 100);
        } else {
            QVERIFY(contents(path) == file);
        }

        const QByteArray before = contents(path);
        const auto beforeInode = inode(path);
        store.WriteSetting(QStringLiteral("Text1"), QStringLiteral("7"));
        QVERIFY(contents(path) == before);
        QCOMPARE(inode(path), beforeInode);
        // A changed value does reach the file: a new store on the same path reads "8".
        store.WriteSetting(QStringLiteral("Text1"), QStringLiteral("8"));
        QtSettingsStore again(path);
        QCOMPARE(again.ReadSetting(QStringLiteral("Text1"), QString()), QStringLiteral("8"));
        QCOMPARE(again.ReadSetting(QStringLiteral("Future"), QString()),
                 setAside || !file.contains("Future") ? QString() : QStringLiteral("1"));
        if (setAside) {
            // Set aside once: a second start leaves it be.
            again.declareKeys(declared);
            QVERIFY(!QFile::exists(path + QStringLiteral(".bak.2")));
        }
    }

    // The default constructor uses the per-user file under XDG_CONFIG_HOME set in initTestCase.
    // The file must hold exactly the section header and the one key written.
    void perUserStoreIsQuorvaneSectionTessaly() {
        {
            QtSettingsStore store;
            QCOMPARE(store.location(), m_home.filePath(QStringLiteral("Quorvane.conf")));
            store.WriteSetting(QStringLiteral("Extension"), QStringLiteral("*.htm"));
        }
        QFile file(m_home.filePath(QStringLiteral("Quorvane.conf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Tessaly]\nExtension=*.htm\n"));
        QtSettingsStore again;
        QCOMPARE(again.ReadSetting(QStringLiteral("Extension"), QString()),
                 QStringLiteral("*.htm"));
    }

private:
    // Enough keys that their values at the longest make a file past the size that is kept aside.
    static QStringList ownLongKeys() {
        QStringList keys;
        // Keys are added while n * MaxValueLength <= MaxFileSize, giving MaxFileSize /
        // MaxValueLength + 1 keys. With MaxFileSize 1000 and MaxValueLength 300, n runs 0 to 3:
        // four values of 300 bytes, 1200 in all, past 1000.
        for (int n = 0; n * QtSettingsStore::MaxValueLength <= QtSettingsStore::MaxFileSize; ++n)
            keys << QStringLiteral("Long%1").arg(n);
        return keys;
    }

    // Stands in as XDG_CONFIG_HOME for the whole run and is removed with the test object.
    QTemporaryDir m_home;
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since the store needs no widgets.
QTEST_GUILESS_MAIN(TestQtSettingsStore)
#include "tst_qtsettingsstore.moc"
