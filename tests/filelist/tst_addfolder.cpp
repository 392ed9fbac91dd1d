// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderRoutines.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "tests/testsupport/FakeWindow.h"
#include "tests/testsupport/TempTree.h"

#include <QFile>
#include <QtTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder list the walk builds from the tree's root, relative to the root ("" is the root).
QStringList relativeFolders(const TempTree& tree, const QStringList& folders) {
    // Folder entries end in a separator, so cutting the root's length plus one character turns the
    // root entry into "" and, for example, "<root>/A/" into "A/".
    QStringList out;
    for (const QString& folder : folders)
        out << folder.mid(tree.root().size() + 1);
    return out;
}

// Every entry a walk of the whole tree adds, as the folder import does with `pattern`.
QStringList walkEntries(const QString& root, const QString& pattern, EventQueue& events,
                        FolderReadProblems* problems = nullptr) {
    // The list starts with the root entry, and CollectSubfolders appends to it in place. Files are
    // then listed folder by folder in list order, so the result is grouped per folder in the
    // walk's level order.
    QStringList folders{folderListEntry(root)};
    CollectSubfolders(folders, true, events, problems);
    QStringList entries;
    for (const QString& folder : folders)
        entries << folderEntries(folder, pattern, true, problems);
    return entries;
}

} // namespace

class TestAddFolder : public QObject {
    Q_OBJECT
private slots:
    void collectSubfolders_data() {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<bool>("recurse");
        // The expected list is breadth first: the root, then its subfolders by name, then each of
        // their subfolders grouped under its parent in the parent's order.
        QTest::addColumn<QStringList>("folders");

        QTest::newRow("level order")
            << QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("A/a1"),
                           QStringLiteral("A/A1/x"), QStringLiteral("B/b1")}
            << true
            << QStringList{QStringLiteral(""), QStringLiteral("A/"), QStringLiteral("B/"),
                           QStringLiteral("A/A1/")};
        // A's children Y and Z come before B's child X even though X sorts first. Sorting is only
        // within one parent, and "A/Y/deep/" waits for the third level.
        QTest::newRow("children grouped by parent")
            << QStringList{QStringLiteral("B/X/"), QStringLiteral("A/Z/"), QStringLiteral("A/Y/"),
                           QStringLiteral("A/Y/deep/")}
            << true << QStringList{QStringLiteral(""),         QStringLiteral("A/"),
                                   QStringLiteral("B/"),       QStringLiteral("A/Y/"),
                                   QStringLiteral("A/Z/"),     QStringLiteral("B/X/"),
                                   QStringLiteral("A/Y/deep/")};
        // Without recursion, only the root's direct subfolders are added, so A/A1 is not entered.
        QTest::newRow("children only")
            << QStringList{QStringLiteral("A/A1/x"), QStringLiteral("B/")} << false
            << QStringList{QStringLiteral(""), QStringLiteral("A/"), QStringLiteral("B/")};
        // Folders whose names begin with a dot are skipped at every depth: ".hidden" at the top
        // and "V/.cache" one level down.
        QTest::newRow("hidden folders not entered")
            << QStringList{QStringLiteral(".hidden/f"), QStringLiteral("V/.cache/g"),
                           QStringLiteral("V/v")}
            << true << QStringList{QStringLiteral(""), QStringLiteral("V/")};
        // A leading ~ does not stop a folder from being walked.
        QTest::newRow("tilde folder walked")
            << QStringList{QStringLiteral("~old/f")} << true
            << QStringList{QStringLiteral(""), QStringLiteral("~old/")};
        // Even with no subfolders the list keeps its root entry.
        QTest::newRow("empty folder") << QStringList{} << true << QStringList{QStringLiteral("")};
        QTest::newRow("deep chain")
            << QStringList{QStringLiteral("a/b/c/d/")} << true
            << QStringList{QStringLiteral(""), QStringLiteral("a/"), QStringLiteral("a/b/"),
                           QStringLiteral("a/b/c/"), QStringLiteral("a/b/c/d/")};
        // "two words/" sorts before "what?/". The question mark in a folder name is treated as an
        // ordinary character here.
        QTest::newRow("names with question marks and spaces")
            << QStringList{QStringLiteral("what?/f"), QStringLiteral("two words/g")} << true
            << QStringList{QStringLiteral(""), QStringLiteral("two words/"),
                           QStringLiteral("what?/")};
    }
    void collectSubfolders() {
        QFETCH(QStringList, tree);
        QFETCH(bool, recurse);
        QFETCH(QStringList, folders);
        TempTree t(tree);
        QVERIFY(t.isValid());
        FakeEventQueue events;
        QStringList list{folderListEntry(t.root())};
        CollectSubfolders(list, recurse, events);
        QCOMPARE(relativeFolders(t, list), folders);
        // The walk must hand control to the event queue at least once, even for the empty tree
        // row.
        QVERIFY(events.yields > 0);
    }

    void walk_data() {
        QTest::addColumn<QStringList>("tree");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("entries");

        // r2 is created before r1, but the output is sorted. The files in each folder come out by
        // name, and the folders come out in level order, so A/A1/x comes last.
        QTest::newRow("level order, then name order")
            << QStringList{QStringLiteral("r2"), QStringLiteral("r1"), QStringLiteral("A/a1"),
                           QStringLiteral("A/A1/x"), QStringLiteral("B/b1")}
            << "*.*"
            << QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("A/a1"),
                           QStringLiteral("B/b1"), QStringLiteral("A/A1/x")};
        // A leading dot hides folders from the walk, but files with such names are still listed.
        QTest::newRow("hidden files kept")
            << QStringList{QStringLiteral(".h"), QStringLiteral("d/.x"), QStringLiteral("d/y")}
            << "*.*"
            << QStringList{QStringLiteral(".h"), QStringLiteral("d/.x"), QStringLiteral("d/y")};
        // ~report.txt is left out as a file, while the ~old folder is entered and its in.txt is
        // listed.
        QTest::newRow("tilde names left out, tilde folders walked")
            << QStringList{QStringLiteral("~report.txt"), QStringLiteral("ok.txt"),
                           QStringLiteral("~old/in.txt")}
            << "*.*" << QStringList{QStringLiteral("ok.txt"), QStringLiteral("~old/in.txt")};
        // "*.*" also matches names with no dot and names with several dots.
        QTest::newRow("names without a dot under *.*")
            << QStringList{QStringLiteral("README"), QStringLiteral("a.b.c")} << "*.*"
            << QStringList{QStringLiteral("README"), QStringLiteral("a.b.c")};
        QTest::newRow("wildcards inside the answer")
            << QStringList{QStringLiteral("a.htm"), QStringLiteral("b.html"),
                           QStringLiteral("c.txt")}
            << "*.htm*" << QStringList{QStringLiteral("a.htm"), QStringLiteral("b.html")};
        // .git is never entered, so its config file does not appear.
        QTest::newRow("files in a hidden folder stay out")
            << QStringList{QStringLiteral(".git/config"), QStringLiteral("x")} << "*.*"
            << QStringList{QStringLiteral("x")};
    }
    void walk() {
        QFETCH(QStringList, tree);
        QFETCH(QString, pattern);
        QFETCH(QStringList, entries);
        TempTree t(tree);
        FakeEventQueue events;
        // The entries come back as full paths, while the rows give paths relative to the tree.
        QCOMPARE(walkEntries(t.root(), pattern, events), t.full(entries));
    }

    void manyFilesInOneFolder() {
        TempTree t;
        QStringList expected;
        for (int i = 1; i <= 250; ++i) {
            // The number is padded to three digits (for example 7 gives "file007.txt"), so
            // creation order equals name order and the expected list is already sorted.
            const QString name = QStringLiteral("file%1.txt").arg(i, 3, 10, QLatin1Char('0'));
            t.add(name);
            expected << name;
        }
        // ListFolderFiles returns bare names, and a trailing separator on the folder path gives
        // the same result.
        QCOMPARE(ListFolderFiles(t.root(), QStringLiteral("*.*")), expected);
        QCOMPARE(ListFolderFiles(t.root() + QLatin1Char('/'), QStringLiteral("*.txt")), expected);
    }

    void linksToFoldersAreNotEntered() {
        TempTree t({QStringLiteral("A/f"), QStringLiteral("B/g")});
        // The links cover the parent (a loop), the folder itself, a file, a missing target, and
        // folder B from the root.
        QCOMPARE(::symlink("..", t.path(QStringLiteral("A/loop")).toLocal8Bit().constData()), 0);
        QCOMPARE(::symlink(".", t.path(QStringLiteral("A/self")).toLocal8Bit().constData()), 0);
        QCOMPARE(::symlink("f", t.path(QStringLiteral("A/linkedfile")).toLocal8Bit().constData()),
                 0);
        QCOMPARE(
            ::symlink("nowhere", t.path(QStringLiteral("A/dangling")).toLocal8Bit().constData()),
            0);
        QCOMPARE(::symlink(t.path(QStringLiteral("B")).toLocal8Bit().constData(),
                           t.path(QStringLiteral("toB")).toLocal8Bit().constData()),
                 0);

        FakeEventQueue events;
        // Each file once; links to folders are not walked, a link to a file counts as a file.
        QCOMPARE(
            walkEntries(t.root(), QStringLiteral("*.*"), events),
            t.full({QStringLiteral("A/f"), QStringLiteral("A/linkedfile"), QStringLiteral("B/g")}));
    }

    void specialFilesAreNotListed() {
        TempTree t({QStringLiteral("plain")});
        // A named pipe is not listed, so only "plain" comes back.
        QCOMPARE(::mkfifo(t.path(QStringLiteral("pipe")).toLocal8Bit().constData(), 0600), 0);
        QCOMPARE(ListFolderFiles(t.root(), QStringLiteral("*.*")),
                 QStringList{QStringLiteral("plain")});
    }

    void unrepresentableFolderNamesAreNotEntered() {
        // A name whose bytes are not valid in the file-name encoding cannot be turned into a
        // path the walk could open again.
        TempTree t({QStringLiteral("ok/a")});
        // The folder is made with the raw byte name through mkdir and fopen, because the name
        // cannot be written as a QString path. The walk has to leave out both the folder and its
        // file without failing.
        const QByteArray bad = QFile::encodeName(t.root()) + QByteArray("/bad\xff");
        QCOMPARE(::mkdir(bad.constData(), 0700), 0);
        std::FILE* inside = std::fopen((bad + "/inside").constData(), "w");
        QVERIFY(inside);
        std::fclose(inside);
        FakeEventQueue events;
        QCOMPARE(walkEntries(t.root(), QStringLiteral("*.*"), events),
                 t.full({QStringLiteral("ok/a")}));
    }

    void unreadableFolderIsSkipped() {
        // Without this skip, the superuser would read the locked folder and the expected entries
        // would not match.
        if (::geteuid() == 0)
            QSKIP("Permissions do not stop the superuser from reading a folder.");
        TempTree t({QStringLiteral("a"), QStringLiteral("locked/secret"), QStringLiteral("open/b"),
                    QStringLiteral("open/deeper/c")});
        // An empty permission set removes read, write and execute for everyone.
        QVERIFY(
            QFile::setPermissions(t.path(QStringLiteral("locked")), QFileDevice::Permissions()));
        FakeEventQueue events;
        FolderReadProblems problems;
        const QStringList entries = walkEntries(t.root(), QStringLiteral("*.*"), events, &problems);
        // Permissions are restored before any check, so a failing check, which returns from the
        // test at once, does not leave an unremovable folder behind.
        QFile::setPermissions(t.path(QStringLiteral("locked")), QFileDevice::ReadOwner |
                                                                    QFileDevice::WriteOwner |
                                                                    QFileDevice::ExeOwner);
        QCOMPARE(entries, t.full({QStringLiteral("a"), QStringLiteral("open/b"),
                                  QStringLiteral("open/deeper/c")}));
        // The unreadable folder is skipped but reported. The path check uses startsWith because
        // the recorded folder may carry a trailing separator.
        QVERIFY(!problems.isEmpty());
        QCOMPARE(problems.first().description, ErrorText::PermissionDenied);
        QVERIFY(problems.first().folder.startsWith(t.path(QStringLiteral("locked"))));
    }

    void folderVanishingDuringTheWalk() {
        TempTree t({QStringLiteral("A/a1"), QStringLiteral("B/b1"), QStringLiteral("C/c1")});
        FakeEventQueue events;
        // Meanwhile (in a yield) the user deletes B, before the walk gets to it.
        events.onYield = [&](int) {
            if (QDir(t.path(QStringLiteral("B"))).exists())
                QDir(t.path(QStringLiteral("B"))).removeRecursively();
        };
        FolderReadProblems problems;
        const QStringList entries = walkEntries(t.root(), QStringLiteral("*.*"), events, &problems);
        QCOMPARE(entries, t.full({QStringLiteral("A/a1"), QStringLiteral("C/c1")}));
        // A folder that has vanished is not recorded as a problem, unlike one that cannot be read.
        QVERIFY(problems.isEmpty()); // a folder that is gone is just empty
    }

    void missingFolderGivesNothing() {
        TempTree t;
        FolderReadProblems problems;
        // A missing folder yields no names, leaves the folder list at its single root entry and
        // records no problem.
        QVERIFY(ListFolderFiles(t.path(QStringLiteral("gone")), QStringLiteral("*.*"), &problems)
                    .isEmpty());
        FakeEventQueue events;
        QStringList folders{folderListEntry(t.path(QStringLiteral("gone")))};
        CollectSubfolders(folders, true, events, &problems);
        QCOMPARE(folders.size(), 1);
        QVERIFY(problems.isEmpty());
    }

    void endingProgramStopsTheWalk() {
        TempTree t({QStringLiteral("A/a"), QStringLiteral("B/b"), QStringLiteral("C/c")});
        FakeEventQueue events;
        // The count passed in rises with each yield. Throwing on the third one checks that
        // CommandAborted passes out of CollectSubfolders instead of being swallowed.
        events.onYield = [](int count) {
            if (count == 3)
                throw CommandAborted{};
        };
        QStringList folders{folderListEntry(t.root())};
        QVERIFY_THROWS_EXCEPTION(CommandAborted, CollectSubfolders(folders, true, events));
    }

    void rootFolderEntries() {
        // The root already ends in its separator: entries must not start with a doubled one.
        const QStringList names = ListFolderFiles(QStringLiteral("/"), QStringLiteral("*.*"));
        const QStringList entries =
            folderEntries(folderListEntry(QStringLiteral("/")), QStringLiteral("*.*"), false);
        QCOMPARE(entries.size(), names.size());
        for (qsizetype i = 0; i < names.size(); ++i)
            QCOMPARE(entries.at(i), QLatin1Char('/') + names.at(i));
    }

    // folderListEntry always ends in exactly one separator: it adds one when missing, keeps one
    // and collapses repeats.
    void folderListEntryTable_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("entry");
        QTest::newRow("root") << "/"
                              << "/";
        QTest::newRow("plain") << "/data"
                               << "/data/";
        QTest::newRow("trailing separator") << "/data/"
                                            << "/data/";
        QTest::newRow("several trailing separators") << "/data//"
                                                     << "/data/";
    }
    void folderListEntryTable() {
        QFETCH(QString, path);
        QFETCH(QString, entry);
        QCOMPARE(::folderListEntry(path), entry);
    }

    void patternTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        // Matching rules: "*.*" accepts any name, including one without a dot or starting with
        // one. An extension must match whole and ignores case, non-ASCII letters included. "?"
        // stands for exactly one character. A name without a dot does not match "*.txt".
        QTest::addColumn<bool>("matches");
        QTest::newRow("all, with extension") << "a.txt"
                                             << "*.*" << true;
        QTest::newRow("all, without extension") << "Makefile"
                                                << "*.*" << true;
        QTest::newRow("all, hidden") << ".bashrc"
                                     << "*.*" << true;
        QTest::newRow("extension") << "a.txt"
                                   << "*.txt" << true;
        QTest::newRow("extension, other case") << "A.TXT"
                                               << "*.txt" << true;
        QTest::newRow("other extension") << "a.doc"
                                         << "*.txt" << false;
        QTest::newRow("extension is a prefix") << "a.txtx"
                                               << "*.txt" << false;
        QTest::newRow("double extension") << "a.tar.gz"
                                          << "*.gz" << true;
        QTest::newRow("no extension under *.txt") << "txt"
                                                  << "*.txt" << false;
        QTest::newRow("question mark") << "a.doc"
                                       << "*.d?c" << true;
        QTest::newRow("question mark needs a character") << "a.dc"
                                                         << "*.d?c" << false;
        QTest::newRow("star in the extension") << "a.html"
                                               << "*.htm*" << true;
        // With two dots typed, the pattern asks for an empty part before ".txt", so "a.txt" does
        // not match.
        QTest::newRow("leading dot typed") << "a.txt"
                                           << "*..txt" << false;
        QTest::newRow("non-ASCII, other case")
            << QString::fromUtf8("Straße.ÄBC") << QString::fromUtf8("*.äbc") << true;
    }
    void patternTable() {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QCOMPARE(::matchesFilePattern(name, pattern), matches);
    }
};

QTEST_GUILESS_MAIN(TestAddFolder)
#include "tst_addfolder.moc"
