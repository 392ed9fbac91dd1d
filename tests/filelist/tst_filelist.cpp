// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/AddFiles.h"
#include "filelist/EntryPath.h"
#include "filelist/FileListView.h"
#include "support/CommandSteps.h"
#include "support/ErrorText.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/testsupport/FakeFileDialog.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeServices.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

// Collects every entry's text in list order. EntryText is one-based, so positions run from 1
// through EntryCount.
QStringList entriesOf(const FileListView& list) {
    QStringList out;
    for (int i = 1; i <= list.EntryCount(); ++i)
        out << list.EntryText(i);
    return out;
}

// The events a real double-click delivers: press, release, press, double-click, release.
void doubleClickAt(QWidget* widget, QPoint pos) {
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
    QTest::mousePress(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// A dialog that breaks while it is shown.
class BrokenFileDialog : public FakeFileDialog {
public:
    // Throwing StepFailure from inside the dialog call lets a test check that AddFiles turns the
    // failure into a message box. The list must stay untouched.
    QStringList getOpenFileNames(const QString&, const QString&) override {
        throw StepFailure{ErrorText::DeviceIOError};
    }
};

} // namespace

// Each test builds its own FileListView and, where a command runs, its own FakeServices, so no
// state carries over between tests or data rows.
class TestFileList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the list before the command, the paths the fake dialog returns, and the list
    // expected after. An empty chosen list stands for cancelling, so {a} with nothing chosen stays
    // {a}. The rows also pin down that chosen paths are appended in the dialog's order, unchecked,
    // and with duplicates kept.
    void addFiles_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<QStringList>("after");
        const QString a = QStringLiteral("/data/a.txt");
        const QString b = QStringLiteral("/data/b.txt");
        const QString page = QStringLiteral("/data/page.html");
        QTest::newRow("cancel adds nothing") << QStringList() << QStringList() << QStringList();
        QTest::newRow("cancel keeps what is listed")
            << QStringList{a} << QStringList() << QStringList{a};
        QTest::newRow("one file") << QStringList() << QStringList{a} << QStringList{a};
        QTest::newRow("several in the dialog's order")
            << QStringList() << QStringList{page, b, a} << QStringList{page, b, a};
        QTest::newRow("appended after earlier entries")
            << QStringList{b} << QStringList{a, page} << QStringList{b, a, page};
        QTest::newRow("files in the root")
            << QStringList() << QStringList{QStringLiteral("/a.txt"), QStringLiteral("/b.txt")}
            << QStringList{QStringLiteral("/a.txt"), QStringLiteral("/b.txt")};
        QTest::newRow("a listed file again gives two entries")
            << QStringList{a} << QStringList{a} << QStringList{a, a};
        QTest::newRow("the same file twice in one choice")
            << QStringList() << QStringList{a, a} << QStringList{a, a};
        QTest::newRow("paths are not checked")
            << QStringList() << QStringList{QStringLiteral("/no/such/folder/x y ü.txt")}
            << QStringList{QStringLiteral("/no/such/folder/x y ü.txt")};
    }
    void addFiles() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, chosen);
        QFETCH(QStringList, after);
        FileListView list;
        FakeServices fakes;
        FakeFileDialog& dialog = fakes.dialog;
        FakeMessageBox& boxes = fakes.boxes;
        list.AppendEntries(before);
        // The fake dialog hands out queued answers in order. One answer is queued because the
        // command is expected to ask exactly once.
        dialog.openAnswers << chosen;

        // The assertions read the list straight after start(), so with these fakes the command has
        // finished by the time start() returns.
        AddFiles(fakes.services(), QStringLiteral("PushButton1_Click"), list).start();

        QCOMPARE(entriesOf(list), after);
        QCOMPARE(dialog.asked.size(), 1);
        // The request must be an open dialog, not a save dialog. Its title and pipe-separated
        // filter are compared verbatim, so any rewording fails here.
        QVERIFY(!dialog.asked[0].save);
        QCOMPARE(dialog.asked[0].title,
                 QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"));
        QCOMPARE(dialog.asked[0].filter,
                 QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*"));
        // Cancelling is not an error: no row, the empty choice included, may show a message box.
        QVERIFY(boxes.shown.isEmpty());
    }

    void aFailingDialogIsReportedAndAddsNothing() {
        FileListView list;
        BrokenFileDialog dialog;
        FakeServices fakes;
        FakeMessageBox& boxes = fakes.boxes;
        list.AppendEntry(QStringLiteral("/data/a.txt"));

        // services(&dialog) puts the broken dialog in place of the fakes' own one, so only this
        // test's dialog throws.
        AddFiles(fakes.services(&dialog), QStringLiteral("PushButton1_Click"), list).start();

        QCOMPARE(entriesOf(list), QStringList{QStringLiteral("/data/a.txt")});
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].title, QStringLiteral("Application Error"));
        // Only the start of the message is checked. It holds the error description, then a
        // location that includes the handler name passed to AddFiles, with the CR LF and CR
        // separators exactly as written.
        QVERIFY(boxes.shown[0].text.startsWith(QStringLiteral(
            "Device I/O error\r\nin Corbindale11/7/2013.Form1.PushButton1_Click at line 108\r\r")));
    }

    // The rows cover clearing an empty list, a single entry, and several entries that include a
    // repeated path.
    void clearList_data() {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("empty list") << QStringList();
        QTest::newRow("one entry") << QStringList{QStringLiteral("/a.txt")};
        QTest::newRow("several") << QStringList{QStringLiteral("/a.txt"), QStringLiteral("/b.txt"),
                                                QStringLiteral("/a.txt")};
    }
    void clearList() {
        QFETCH(QStringList, before);
        FileListView list;
        FakeServices fakes;
        FakeFileDialog& dialog = fakes.dialog;
        FakeMessageBox& boxes = fakes.boxes;
        list.AppendEntries(before);

        ClearList(fakes.services(), QStringLiteral("PushButton3_Click"), list).start();

        QCOMPARE(list.EntryCount(), 0);
        // entryAfter(0) asks for the first entry. An empty optional shows that no entry is left
        // for a run to read, not merely that the row count is zero.
        QVERIFY(!list.entryAfter(0).has_value());
        // Clearing removes the rows but must leave the single "File(s)" header in place.
        QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File(s)"));
        QVERIFY(boxes.shown.isEmpty());
        // Clearing asks the user nothing: neither a dialog nor a message box is used.
        QVERIFY(dialog.asked.isEmpty());
    }

    // Delete with any modifiers, the keypad flag included, removes the current entry /b. Every
    // other key here, Backspace included, leaves all three entries.
    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("after");
        const QStringList removed{QStringLiteral("/a"), QStringLiteral("/c")};
        const QStringList kept{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
        QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << removed;
        QTest::newRow("Shift+Delete") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << removed;
        QTest::newRow("Ctrl+Delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << removed;
        QTest::newRow("Alt+Delete") << int(Qt::Key_Delete) << int(Qt::AltModifier) << removed;
        QTest::newRow("Ctrl+Shift+Alt+Delete")
            << int(Qt::Key_Delete) << int(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
            << removed;
        QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << removed;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << kept;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << int(Qt::NoModifier) << kept;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << kept;
        QTest::newRow("letter D") << int(Qt::Key_D) << int(Qt::NoModifier) << kept;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << kept;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, after);
        FileListView list;
        list.AppendEntries({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Row 1, /b, is made current, so it is the entry the removing keys should take away.
        list.setCurrentIndex(list.model()->index(1, 0));

        // The list is shown and exposed first, so the key events reach a live widget.
        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(entriesOf(list), after);
    }

    void theNextEntryIsHighlightedAfterARemoval() {
        // Pressing Delete again goes on with the entry that took the removed one's place (or
        // the one above it at the end); a double-click on the blank area removes nothing.
        FileListView list;
        list.AppendEntries({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c"),
                            QStringLiteral("/d")});
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Starting at /c in four entries, the first Delete removes /c and /d moves up into its
        // row. The second Delete therefore removes /d, which is now last, and the highlight moves
        // to /b above it.
        list.setCurrentIndex(list.model()->index(2, 0));
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(entriesOf(list),
                 (QStringList{QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/d")}));
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(entriesOf(list), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
        // The point is 10 pixels above the bottom of a 300-pixel-high view, well below the two
        // remaining rows, so it hits no entry. /b being current must not get it removed.
        doubleClickAt(list.viewport(), QPoint(20, list.viewport()->height() - 10));
        QCOMPARE(entriesOf(list), (QStringList{QStringLiteral("/a"), QStringLiteral("/b")}));
    }

    void doubleClickRemovesTheEntry_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("first") << 0 << QStringList{QStringLiteral("/b"), QStringLiteral("/c")};
        QTest::newRow("middle") << 1 << QStringList{QStringLiteral("/a"), QStringLiteral("/c")};
        QTest::newRow("last") << 2 << QStringList{QStringLiteral("/a"), QStringLiteral("/b")};
    }
    void doubleClickRemovesTheEntry() {
        QFETCH(int, row);
        QFETCH(QStringList, after);
        FileListView list;
        list.AppendEntries({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
        list.resize(400, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // visualRect gives the row's on-screen rectangle. The validity check makes sure the row is
        // actually on screen, so the double-click lands on its centre.
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        QVERIFY(cell.isValid());

        doubleClickAt(list.viewport(), cell.center());

        QCOMPARE(entriesOf(list), after);
    }

    // Neither Delete nor a double-click on blank space may remove anything while nothing is
    // selected. The focusFrameOnly row makes row 0 current with NoUpdate, so it has focus but
    // stays unselected, and Delete must still do nothing.
    void nothingCurrentNothingRemoved_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("focusFrameOnly");
        QTest::addColumn<bool>("byDoubleClick");
        const QStringList some{QStringLiteral("/a"), QStringLiteral("/b")};
        QTest::newRow("empty list, Delete") << QStringList() << false << false;
        QTest::newRow("empty list, double-click") << QStringList() << false << true;
        QTest::newRow("no selection, Delete") << some << false << false;
        QTest::newRow("no selection, double-click below the entries") << some << false << true;
        QTest::newRow("focus frame without selection, Delete") << some << true << false;
    }
    void nothingCurrentNothingRemoved() {
        QFETCH(QStringList, entries);
        QFETCH(bool, focusFrameOnly);
        QFETCH(bool, byDoubleClick);
        FileListView list;
        list.AppendEntries(entries);
        list.resize(400, 300);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The selection is cleared after the list is shown, so every row starts out unselected
        // before the key or click.
        list.selectionModel()->clearSelection();
        if (focusFrameOnly)
            list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                                   QItemSelectionModel::NoUpdate);

        if (byDoubleClick)
            doubleClickAt(list.viewport(), QPoint(20, list.viewport()->height() - 10));
        else
            QTest::keyClick(&list, Qt::Key_Delete);

        QCOMPARE(entriesOf(list), entries);
    }

    // Positions are one-based: 1 and 2 name the two entries. Zero, negative numbers and anything
    // past the count return a null QString.
    void entryTextByPosition_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exists");
        QTest::newRow("before the first") << 0 << QString() << false;
        QTest::newRow("negative") << -1 << QString() << false;
        QTest::newRow("first") << 1 << QStringLiteral("/one") << true;
        QTest::newRow("last") << 2 << QStringLiteral("/two") << true;
        QTest::newRow("past the end") << 3 << QString() << false;
        QTest::newRow("far past the end") << 1000000 << QString() << false;
    }
    void entryTextByPosition() {
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(bool, exists);
        FileListView list;
        list.AppendEntries({QStringLiteral("/one"), QStringLiteral("/two")});
        QCOMPARE(list.EntryCount(), 2);
        QCOMPARE(list.EntryText(index), text);
        // Testing isNull rather than isEmpty tells a missing position apart from an entry whose
        // text happens to be empty.
        QCOMPARE(!list.EntryText(index).isNull(), exists);
    }

    // A run reads the list by its entries' identities: the entry after one that went is the one
    // that followed it, and identities never come again, not even after Clear List.
    void aRunFollowsTheEntriesThemselves() {
        FileListView list;
        list.AppendEntries({QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")});
        const FileListSource& source = list;
        // entryAfter(0) yields the first entry, so 0 works as the place before every identity.
        const auto a = source.entryAfter(0);
        const auto b = source.entryAfter(a->id);
        QCOMPARE(b->path, QStringLiteral("/b"));
        list.selectionModel()->select(list.model()->index(1, 0),
                                      QItemSelectionModel::ClearAndSelect);
        // Removing /b leaves the saved b->id naming an identity that is no longer listed.
        list.RemoveSelectedEntries();
        list.AppendEntry(QStringLiteral("/d"));
        // The entry after the removed /b is still /c, its former follower.
        QCOMPARE(source.entryAfter(b->id)->path, QStringLiteral("/c"));
        // countAfter(b->id) counts /c and the newly appended /d, giving 2.
        QCOMPARE(source.countAfter(b->id), 2);
        // From a->id the later entries are also just /c and /d, because /b is gone.
        QCOMPARE(source.countAfter(a->id), 2);
        list.ClearEntries();
        list.AppendEntry(QStringLiteral("/e"));
        // Entries made after a clear still come after every older identity, so a run holding b->id
        // picks up /e next.
        QCOMPARE(source.entryAfter(b->id)->path, QStringLiteral("/e"));
        QVERIFY(source.entryAfter(b->id)->id > b->id);
    }

    void manyEntriesGoInAsOneInsert() {
        FileListView list;
        // The spy records each rowsInserted signal from the model, one per insert.
        QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
        QStringList many;
        for (int i = 0; i < 100000; ++i)
            many << QStringLiteral("/data/file%1.txt").arg(i);
        list.AppendEntries(many);
        list.AppendEntries({});
        // 100000 paths must arrive in a single rowsInserted signal, and appending an empty list
        // must emit no signal at all.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(list.EntryCount(), 100000);
        // Checking both ends shows the order is kept: position 1 is file0 and position 100000 is
        // file99999.
        QCOMPARE(list.EntryText(1), QStringLiteral("/data/file0.txt"));
        QCOMPARE(list.EntryText(100000), QStringLiteral("/data/file99999.txt"));
    }

    void presentation() {
        FileListView list;
        QCOMPARE(list.model()->columnCount(), 1);
        QCOMPARE(list.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File(s)"));
        QVERIFY(!list.isHeaderHidden());
        QCOMPARE(
            list.toolTip(),
            QStringLiteral("Drag and drop files here. Double-click item to remove it. Move bar "
                           "to right and out of window to reveal full names."));
        QVERIFY(!list.acceptDrops());
        // Twips are 1/1440 inch, so the pixel width is twips times the logical DPI over 1440,
        // rounded. For example, 7000 × 96 / 1440 = 466.67, which rounds to 467.
        list.setColumnWidthTwips(7000);
        QCOMPARE(list.columnWidth(0), qRound(7000 * list.logicalDpiX() / 1440.0));
        if (list.logicalDpiX() == 96)
            QCOMPARE(list.columnWidth(0), 467);
        // A column wider than the list is scrolled, not squeezed.
        list.resize(200, 100);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // After the list is shown at 200 pixels wide, the width is unchanged: the column keeps its
        // set size instead of shrinking to fit.
        QCOMPARE(list.columnWidth(0), qRound(7000 * list.logicalDpiX() / 1440.0));
    }

    // A slash joins folder and name, except after the root: "/" and "name" give "/name", not
    // "//name". Spaces, dots and accents pass through unchanged.
    void entryFromFolderAndName_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("entry");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("name")
                              << QStringLiteral("/name");
        QTest::newRow("folder") << QStringLiteral("/data") << QStringLiteral("a.txt")
                                << QStringLiteral("/data/a.txt");
        QTest::newRow("nested folder, spaces")
            << QStringLiteral("/data/my notes") << QStringLiteral("b c.htm")
            << QStringLiteral("/data/my notes/b c.htm");
        QTest::newRow("name with dots and accents")
            << QStringLiteral("/home/zoë") << QStringLiteral("..x.html")
            << QStringLiteral("/home/zoë/..x.html");
    }
    void entryFromFolderAndName() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        QFETCH(QString, entry);
        QCOMPARE(::entryFromFolderAndName(folder, name), entry);
    }

    void repairEntryPath_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        // A run of leading slashes collapses to one, a normal path is kept as it is, and an empty
        // input stays empty.
        QTest::newRow("doubled root") << QStringLiteral("//a.txt") << QStringLiteral("/a.txt");
        QTest::newRow("tripled root") << QStringLiteral("///a.txt") << QStringLiteral("/a.txt");
        QTest::newRow("plain path")
            << QStringLiteral("/data/a.txt") << QStringLiteral("/data/a.txt");
        QTest::newRow("empty") << QString() << QString();
    }
    void repairEntryPath() {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QCOMPARE(::repairEntryPath(text), repaired);
    }
};

// QTEST_MAIN creates the full application object that the widget tests need to show windows.
QTEST_MAIN(TestFileList)
#include "tst_filelist.moc"
