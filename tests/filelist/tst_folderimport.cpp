// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/AddAllFilesInFolder.h"
#include "support/CommandSteps.h"
#include "tests/testsupport/FakeServices.h"
#include "tests/testsupport/TempTree.h"

#include <QtTest>

#include <unistd.h>

namespace {

// FakeServices plus a collector. Each batch the command delivers is appended to entries and
// counted in batches, so tests can check both the paths and how they were grouped.
struct Harness : FakeServices {
    QStringList entries;
    int batches = 0;

    // Queues one answer for the extension prompt and one for the folder browser, where an empty
    // answer stands for cancelling. It then runs the command with the handler name and the
    // "Extension" key under which the typed extension is stored.
    void run(const QString& extension, const QString& folder) {
        prompt.answers.push_back(extension);
        browser.answers.push_back(folder);
        AddAllFilesInFolder(
            services(), QStringLiteral("PushButton4_Click"),
            [this](const QStringList& batch) {
                entries << batch;
                ++batches;
            },
            QStringLiteral("Extension"))
            .start();
    }
};

// Mixes root files, nested folders, an upper-case TXT, and names starting with "~" or "." at both
// file and folder level. The expected lists below show which of these each run reaches.
const QStringList SampleTree{QStringLiteral("r2"),          QStringLiteral("r1"),
                             QStringLiteral("A/a1"),        QStringLiteral("A/A1/x"),
                             QStringLiteral("B/b1"),        QStringLiteral("B/notes.TXT"),
                             QStringLiteral("~report.txt"), QStringLiteral("~old/kept.txt"),
                             QStringLiteral(".hidden.txt"), QStringLiteral(".secret/no.txt")};

} // namespace

class TestFolderImport : public QObject {
    Q_OBJECT
private slots:
    // All prompt texts, the title and the default answer are compared verbatim.
    void promptsAreWordedExactly() {
        TempTree tree(SampleTree);
        Harness h;
        h.run(QStringLiteral("*"), tree.root());
        QCOMPARE(h.prompt.asked.size(), 1);
        QCOMPARE(
            h.prompt.asked[0].prompt,
            QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)"));
        QCOMPARE(h.prompt.asked[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.prompt.asked[0].defaultAnswer, QStringLiteral("*"));
        QCOMPARE(h.browser.prompts, QStringList{QStringLiteral("Please select folder:")});
    }

    void import_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("chooseFolder");
        QTest::addColumn<bool>("browserAsked");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("storedExtension");

        // The expected order is level by level: the root's files sorted, with ".hidden.txt" before
        // "r1", then the files one level down, then A/A1/x. "~report.txt" and everything under
        // ".secret" never appear.
        QTest::newRow("every file")
            << "*" << true << true << QStringList{QStringLiteral(".hidden.txt"),
                                                  QStringLiteral("r1"),
                                                  QStringLiteral("r2"),
                                                  QStringLiteral("A/a1"),
                                                  QStringLiteral("B/b1"),
                                                  QStringLiteral("B/notes.TXT"),
                                                  QStringLiteral("~old/kept.txt"),
                                                  QStringLiteral("A/A1/x")}
            << "*";
        // "txt" matches notes.TXT whatever its case. ".txt" typed with its dot matches nothing,
        // yet is still stored as typed.
        QTest::newRow("txt files, any case")
            << "txt" << true << true
            << QStringList{QStringLiteral(".hidden.txt"), QStringLiteral("B/notes.TXT"),
                           QStringLiteral("~old/kept.txt")}
            << "txt";
        QTest::newRow("extension typed with its dot")
            << ".txt" << true << true << QStringList{} << ".txt";
        // An empty extension ends the command before the folder browser is shown, and the empty
        // answer is what gets stored.
        QTest::newRow("cancel at the extension") << "" << true << false << QStringList{} << "";
        QTest::newRow("cancel at the folder") << "txt" << false << true << QStringList{} << "txt";
    }
    void import() {
        QFETCH(QString, extension);
        QFETCH(bool, chooseFolder);
        QFETCH(bool, browserAsked);
        QFETCH(QStringList, entries);
        QFETCH(QString, storedExtension);

        TempTree tree(SampleTree);
        Harness h;
        h.run(extension, chooseFolder ? tree.root() : QString());

        QCOMPARE(h.entries, tree.full(entries));
        QCOMPARE(h.browser.prompts.size(), browserAsked ? 1 : 0);
        QCOMPARE(h.store.values.value(QStringLiteral("Extension")), storedExtension);
        QVERIFY(h.boxes.shown.isEmpty());
        // The hourglass shows only while folders are walked, and goes again afterwards.
        const QList<PointerShape> pointers =
            chooseFolder && browserAsked
                ? QList<PointerShape>{PointerShape::Hourglass, PointerShape::Default}
                : QList<PointerShape>{};
        // Any run that reaches the walk must leave exactly an hourglass then a default pointer.
        // Both cancel rows must leave no pointer change at all.
        QCOMPARE(h.pointer.history, pointers);
    }

    void levelOrderOfTheExampleTree() {
        TempTree tree({QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("A/a1"),
                       QStringLiteral("A/A1/x"), QStringLiteral("B/b1")});
        Harness h;
        h.run(QStringLiteral("*"), tree.root());
        QCOMPARE(h.entries,
                 tree.full({QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("A/a1"),
                            QStringLiteral("B/b1"), QStringLiteral("A/A1/x")}));
        // events.yields counts the turns the walk handed back to the event loop.
        QVERIFY(h.events.yields > 0); // the window got its turns during the walk
    }

    // Each run adds every match again, so two runs list each file twice.
    void secondImportListsEveryFileTwice() {
        TempTree tree({QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")});
        Harness h;
        h.run(QStringLiteral("txt"), tree.root());
        h.run(QStringLiteral("txt"), tree.root());
        QCOMPARE(h.entries, tree.full({QStringLiteral("a.txt"), QStringLiteral("sub/b.txt"),
                                       QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")}));
    }

    void manyFilesOneBatchPerFolder() {
        TempTree tree;
        for (int i = 0; i < 250; ++i)
            tree.add(QStringLiteral("f%1.txt").arg(i));
        tree.add(QStringLiteral("sub/g.txt"));
        Harness h;
        h.run(QStringLiteral("txt"), tree.root());
        QCOMPARE(h.entries.size(), 251);
        // 250 root files come as one batch and sub's single file as a second, so batches follow
        // folders rather than a fixed size.
        QCOMPARE(h.batches, 2);
    }

    void unreadableFolderIsReportedOnceAndTheRestAdded() {
        // The superuser can read a folder whatever its permissions, so the locked folders would
        // not fail.
        if (::geteuid() == 0)
            QSKIP("Permissions do not stop the superuser from reading a folder.");
        TempTree tree({QStringLiteral("a"), QStringLiteral("locked/secret"),
                       QStringLiteral("locked2/secret"), QStringLiteral("open/b")});
        // Clearing every permission bit makes both folders unreadable to the walk.
        QVERIFY(
            QFile::setPermissions(tree.path(QStringLiteral("locked")), QFileDevice::Permissions()));
        QVERIFY(QFile::setPermissions(tree.path(QStringLiteral("locked2")),
                                      QFileDevice::Permissions()));
        Harness h;
        h.run(QStringLiteral("*"), tree.root());
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // Permissions are restored before the checks, so a failing QCOMPARE returning early cannot
        // leave folders that TempTree is unable to remove.
        QFile::setPermissions(tree.path(QStringLiteral("locked")), all);
        QFile::setPermissions(tree.path(QStringLiteral("locked2")), all);

        QCOMPARE(h.entries, tree.full({QStringLiteral("a"), QStringLiteral("open/b")}));
        QCOMPARE(h.boxes.shown.size(), 1);
        // One message names only the first unreadable folder and counts the rest. Meanwhile a and
        // open/b are still added.
        QCOMPARE(h.boxes.shown[0].text,
                 applicationErrorText(QStringLiteral("PushButton4_Click"), 114,
                                      QStringLiteral("Permission denied: ") +
                                          tree.path(QStringLiteral("locked")) +
                                          QStringLiteral(" (and 1 more folder)")));
        QCOMPARE(h.pointer.current, PointerShape::Default);
    }

    void programEndingDuringTheWalkStopsTheImport() {
        TempTree tree({QStringLiteral("A/a"), QStringLiteral("B/b")});
        Harness h;
        // Throwing CommandAborted at the first yield stands for the program ending mid-walk:
        // nothing is delivered and no error is shown.
        h.events.onYield = [](int) { throw CommandAborted{}; };
        h.run(QStringLiteral("*"), tree.root());
        QVERIFY(h.entries.isEmpty());
        QVERIFY(h.boxes.shown.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderImport)
#include "tst_folderimport.moc"
