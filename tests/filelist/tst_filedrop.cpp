// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileDrop.h"
#include "filelist/FileListView.h"
#include "results/ResultsListView.h"
#include "support/CommandSteps.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeWindow.h"
#include "tests/testsupport/TempTree.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QtTest>

namespace {

// What a file manager hands over when the user drags these paths.
QMimeData* filesData(const QStringList& paths) {
    // The caller owns the returned object; the tests hold it in a unique_ptr.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

struct DropResult {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
};

// Drags `data` over `part` of the view (its viewport unless given) and lets go, as the window
// system delivers it: to the innermost widget there that takes drops.
DropResult dragAndDrop(QAbstractItemView& view, const QMimeData& data, QWidget* part = nullptr) {
    DropResult result;
    QWidget* target = part ? part : view.viewport();
    // The loop climbs from the given widget to the first ancestor that accepts drops, stopping at
    // the window, so a drop on the header or a scroll bar reaches the view that takes it.
    while (target && !target->acceptDrops() && !target->isWindow())
        target = target->parentWidget();
    // Any point inside the widget serves; the same point is used for all three events.
    const QPoint at(20, 20);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    result.moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    result.dropAccepted = drop.isAccepted();
    // The dropped items are read once the drop has completed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return result;
}

QStringList entriesOf(const FileListView& view) {
    QStringList out;
    // Entries are numbered from 1, so the loop runs from 1 up to and including EntryCount.
    for (int i = 1; i <= view.EntryCount(); ++i)
        out << view.EntryText(i);
    return out;
}

struct ListWithDrop {
    FileListView view;
    FakeEventQueue events;
    FakeMessageBox boxes;
    // The drop is built after view, events and boxes, which it uses, because members are
    // initialised in declaration order. Each batch it produces is appended to the view.
    FileDrop* drop = new FileDrop(&view, events, boxes,
                                  [this](const QStringList& batch) { view.AppendEntries(batch); });
};

// The tree mixes plain files, a ~ file, a hidden file, a hidden folder, a ~ folder, a nested
// folder and a hidden top-level folder.
const QStringList Tree{
    QStringLiteral("a.txt"),    QStringLiteral("b.doc"), QStringLiteral("~lock.txt"),
    QStringLiteral("D/x"),      QStringLiteral("D/~y"),  QStringLiteral("D/.h"),
    QStringLiteral("D/.hid/z"), QStringLiteral("D/s/t"), QStringLiteral("D/~old/u"),
    QStringLiteral("E/e1"),     QStringLiteral(".H/h1")};

} // namespace

class TestFileDrop : public QObject {
    Q_OBJECT
private slots:
    void drop_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("one file") << QStringList{QStringLiteral("b.doc")}
                                  << QStringList{QStringLiteral("b.doc")};
        QTest::newRow("a file whose name begins with ~ is added unchanged")
            << QStringList{QStringLiteral("~lock.txt")} << QStringList{QStringLiteral("~lock.txt")};
        // Files in D come before those in its subfolders, and ".h" sorts before "x". D/~y and
        // D/.hid/z are left out.
        QTest::newRow("one folder: its tree, hidden files in, hidden folders and ~ names out")
            << QStringList{QStringLiteral("D")}
            << QStringList{QStringLiteral("D/.h"), QStringLiteral("D/x"), QStringLiteral("D/s/t"),
                           QStringLiteral("D/~old/u")};
        QTest::newRow("two folders, each tree once, in the order dropped")
            << QStringList{QStringLiteral("E"), QStringLiteral("D/s")}
            << QStringList{QStringLiteral("E/e1"), QStringLiteral("D/s/t")};
        QTest::newRow("file, folder, file keep their order")
            << QStringList{QStringLiteral("b.doc"), QStringLiteral("E"), QStringLiteral("a.txt")}
            << QStringList{QStringLiteral("b.doc"), QStringLiteral("E/e1"),
                           QStringLiteral("a.txt")};
        // Entries are not merged across dropped items, so D/s/t appears twice.
        QTest::newRow("a folder and its own sub-folder: shared files once per item")
            << QStringList{QStringLiteral("D"), QStringLiteral("D/s")}
            << QStringList{QStringLiteral("D/.h"), QStringLiteral("D/x"), QStringLiteral("D/s/t"),
                           QStringLiteral("D/~old/u"), QStringLiteral("D/s/t")};
        // Only hidden subfolders met during a walk are skipped; a hidden folder dropped directly
        // is still walked.
        QTest::newRow("a hidden folder dropped on purpose is walked")
            << QStringList{QStringLiteral(".H")} << QStringList{QStringLiteral(".H/h1")};
        // A path that no longer exists is neither walked nor rejected; it is appended as given.
        QTest::newRow("a path that vanished is added as it is")
            << QStringList{QStringLiteral("gone.txt"), QStringLiteral("a.txt")}
            << QStringList{QStringLiteral("gone.txt"), QStringLiteral("a.txt")};
    }
    void drop() {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, entries);
        TempTree tree(Tree);
        ListWithDrop list;
        std::unique_ptr<QMimeData> data(filesData(tree.full(dropped)));
        const DropResult result = dragAndDrop(list.view, *data);
        QVERIFY(result.enterAccepted);
        QVERIFY(result.moveAccepted);
        QVERIFY(result.dropAccepted);
        QCOMPARE(entriesOf(list.view), tree.full(entries));
    }

    // The whole list control is the drop target, not only the area of its items.
    void everyPartOfTheListTakesTheDrop_data() {
        QTest::addColumn<QString>("part");
        QTest::newRow("header") << "header";
        QTest::newRow("vertical scroll bar") << "vertical";
        QTest::newRow("horizontal scroll bar") << "horizontal";
    }
    void everyPartOfTheListTakesTheDrop() {
        QFETCH(QString, part);
        TempTree tree(Tree);
        ListWithDrop list;
        // Both scroll bars are forced on so that the header and each bar exist as targets to drop
        // on.
        list.view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list.view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QWidget* widget = part == QLatin1String("header")
                              ? static_cast<QWidget*>(list.view.header())
                          : part == QLatin1String("vertical")
                              ? static_cast<QWidget*>(list.view.verticalScrollBar())
                              : static_cast<QWidget*>(list.view.horizontalScrollBar());
        std::unique_ptr<QMimeData> data(filesData({tree.path(QStringLiteral("a.txt"))}));
        const DropResult result = dragAndDrop(list.view, *data, widget);
        QVERIFY(result.enterAccepted);
        QVERIFY(result.dropAccepted);
        QCOMPARE(entriesOf(list.view), tree.full({QStringLiteral("a.txt")}));
    }

    void sameFileInTwoDrags() {
        TempTree tree(Tree);
        ListWithDrop list;
        std::unique_ptr<QMimeData> data(filesData({tree.path(QStringLiteral("a.txt"))}));
        dragAndDrop(list.view, *data);
        // Repeating the same drop appends the file again rather than ignoring it.
        dragAndDrop(list.view, *data);
        QCOMPARE(entriesOf(list.view),
                 tree.full({QStringLiteral("a.txt"), QStringLiteral("a.txt")}));
    }

    void dragsWithoutFilesCannotDrop_data() {
        QTest::addColumn<bool>("withText");
        QTest::addColumn<QList<QUrl>>("urls");
        // Plain text, or URLs that are not local files, must be refused at the enter event.
        QTest::newRow("selected text") << true << QList<QUrl>{};
        QTest::newRow("web addresses")
            << false << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.txt"))};
    }
    void dragsWithoutFilesCannotDrop() {
        QFETCH(bool, withText);
        QFETCH(QList<QUrl>, urls);
        ListWithDrop list;
        QMimeData data;
        if (withText)
            data.setText(QStringLiteral("some selected text"));
        if (!urls.isEmpty())
            data.setUrls(urls);
        const DropResult result = dragAndDrop(list.view, data);
        QVERIFY(!result.enterAccepted); // the no-drop pointer shows
        QVERIFY(!result.moveAccepted);
        QVERIFY(!result.dropAccepted);
        QCOMPARE(list.view.EntryCount(), 0);
    }

    void onlyTheFileListIsADropTarget() {
        TempTree tree(Tree);
        ListWithDrop list;
        // The file list's viewport accepts drops, while the results view given the same data
        // refuses it and its model stays empty.
        QVERIFY(list.view.viewport()->acceptDrops());

        ResultsModel model;
        ResultsListView results(model);
        std::unique_ptr<QMimeData> data(filesData({tree.path(QStringLiteral("a.txt"))}));
        const DropResult result = dragAndDrop(results, *data);
        QVERIFY(!result.enterAccepted);
        QVERIFY(!result.dropAccepted);
        QCOMPARE(model.rowCount(), 0);
    }

    void programEndingDuringTheWalkKeepsWhatWasAdded() {
        TempTree tree(Tree);
        ListWithDrop list;
        // The first yield aborts. a.txt is already added by then, the walk of D stops, and b.doc
        // is never reached. The abort does not escape the drop, since the test goes on to check
        // the list.
        list.events.onYield = [](int) { throw CommandAborted{}; };
        std::unique_ptr<QMimeData> data(filesData(
            tree.full({QStringLiteral("a.txt"), QStringLiteral("D"), QStringLiteral("b.doc")})));
        dragAndDrop(list.view, *data);
        QCOMPARE(entriesOf(list.view), tree.full({QStringLiteral("a.txt")}));
    }
};

QTEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
