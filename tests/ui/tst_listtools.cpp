// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"
#include "filelist/OpenContainingFolder.h"
#include "results/ResultsListView.h"
#include "tests/ui/WindowRig.h"
#include "ui/PreviewWindow.h"

#include <QDir>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

// Through the main window over fakes: where each result came from in its tool tip, and the file
// list's several selection, context menu and tool tips.

namespace {

// Each result's tip ends with this text, after the file path and line.
const QString ResultsTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");
// Each file entry's tip ends with this text, after the entry's path.
const QString FilesTip =
    QStringLiteral("Drag and drop files here. Double-click item to remove it. Move bar to right "
                   "and out of window to reveal full names.");

// The tool tip the view shows with the mouse resting on `row`.
QString tipOver(QAbstractItemView& view, int row) {
    // Scrolls first so the row's rectangle lies inside the viewport before its centre is used as
    // the hover point.
    view.scrollTo(view.model()->index(row, 0));
    const QPoint at = view.visualRect(view.model()->index(row, 0)).center();
    // Sends the help event directly instead of waiting for a hover, then hides the tip so the next
    // call starts without one.
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view.viewport(), &help);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    return text;
}

// EntryText counts from 1, so the loop runs from 1 up to and including EntryCount.
QStringList entriesOf(const FileListView& list) {
    QStringList entries;
    for (int i = 1; i <= list.EntryCount(); ++i)
        entries << list.EntryText(i);
    return entries;
}

} // namespace

class TestListTools : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void resultTipsNameFileAndLine_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        // one.txt gives rows on its lines 1 and 3, two.txt on its line 2 (characters 1 to 5).
        QTest::newRow("first file, first line") << 0 << "one.txt" << 1;
        QTest::newRow("first file, after a line that gives nothing") << 1 << "one.txt" << 3;
        QTest::newRow("second file") << 2 << "two.txt" << 2;
        QTest::newRow("first file again, in a second run") << 4 << "one.txt" << 3;
    }
    void resultTipsNameFileAndLine() {
        QFETCH(int, row);
        QFETCH(QString, file);
        QFETCH(int, line);
        WindowRig rig;
        MainWindow& window = rig.load();
        // The fake dialog hands these paths to Add Files: one file with CRLF line ends, one with
        // LF.
        rig.dialog.openAnswers = {
            {rig.writeFile(QStringLiteral("one.txt"), "abcdefgh\r\nab\r\nxyzxyz"),
             rig.writeFile(QStringLiteral("two.txt"), "12\n1234567\n")}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        QCOMPARE(window.results().store().size(), 6);
        auto* view = rig.control<ResultsListView>(QStringLiteral("ListView2"));

        // The tip is the full path, "Line" and the number, then the fixed text, each on its own
        // line.
        QCOMPARE(tipOver(*view, row), rig.folder.filePath(file) + QStringLiteral("\nLine ") +
                                          QString::number(line) + u'\n' + ResultsTip);
    }

    void fileListMenuCommands_data() {
        QTest::addColumn<QList<int>>("selected"); // Ctrl+clicked, in order; -1: Ctrl+A
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QStringList>("opened"); // folders the desktop was asked to open
        QTest::addColumn<QString>("box");
        using I = QList<int>;
        // Every entry stays for the commands that remove nothing.
        const I all{0, 1, 2, 3};
        QTest::newRow("Remove Selected") << I{0, 2} << "remove" << I{1, 3} << QStringList() << "";
        // Ctrl+clicking in any order selects the same set, and Delete removes all of it.
        QTest::newRow("Delete removes every selected entry")
            << I{3, 1, 2} << "Delete" << I{0} << QStringList() << "";
        QTest::newRow("Ctrl+A, Delete") << I{-1} << "Delete" << I{} << QStringList() << "";
        // A Ctrl double-click removes only row 3, although rows 0 and 1 are selected.
        QTest::newRow("double-click removes the one clicked")
            << I{0, 1} << "double-click 3" << I{0, 1, 2} << QStringList() << "";
        QTest::newRow("Open Containing Folder")
            << I{2} << "open" << all << QStringList{QStringLiteral("sub")} << "";
        // gone/d.txt is never written, so its folder does not exist: nothing is opened and one
        // message box names the folder.
        QTest::newRow("Open Containing Folder of a folder that is gone")
            << I{3} << "open" << all << QStringList() << "gone";
        QTest::newRow("Preview With Current Settings")
            << I{1} << "preview" << all << QStringList() << "";
    }
    void fileListMenuCommands() {
        QFETCH(QList<int>, selected);
        QFETCH(QString, command);
        QFETCH(QList<int>, kept);
        QFETCH(QStringList, opened);
        QFETCH(QString, box);
        WindowRig rig;
        MainWindow& window = rig.load();
        // Made before sub/c.txt is written into it.
        QDir(rig.folder.path()).mkdir(QStringLiteral("sub"));
        const QStringList entries{rig.writeFile(QStringLiteral("a.txt"), "a"),
                                  rig.writeFile(QStringLiteral("b.txt"), "b"),
                                  rig.writeFile(QStringLiteral("sub/c.txt"), "c"),
                                  rig.folder.filePath(QStringLiteral("gone/d.txt"))};
        FileListView& list = window.fileList();
        list.AppendEntries(entries);
        auto at = [&](int row) { return list.visualRect(list.model()->index(row, 0)).center(); };

        // The menu holds the three commands, and each entry's tip begins with its whole path.
        QStringList menu;
        // Queued before the event is sent. It runs in the event loop the open menu provides, reads
        // the menu's actions and closes it, which lets the send below return with the list filled.
        QTimer::singleShot(0, [&] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : popup->actions())
                    menu << action->text();
                popup->close();
            }
        });
        QContextMenuEvent open(QContextMenuEvent::Mouse, at(0),
                               list.viewport()->mapToGlobal(at(0)));
        QCoreApplication::sendEvent(list.viewport(), &open);
        // Action texts carry their shortcut after a tab.
        QCOMPARE(menu, (QStringList{QStringLiteral("Preview With Current Settings\tCtrl+P"),
                                    QStringLiteral("Remove Selected\tDel"),
                                    QStringLiteral("Open Containing Folder")}));
        QCOMPARE(tipOver(list, 2), entries[2] + u'\n' + FilesTip);

        // Cleared so only the clicks and keys listed for the row make the selection.
        list.clearSelection();
        for (int row : selected) {
            if (row < 0)
                QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
            else
                QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, at(row));
        }
        if (command == QStringLiteral("remove"))
            list.removeSelectedAction()->trigger();
        else if (command == QStringLiteral("Delete"))
            QTest::keyClick(&list, Qt::Key_Delete);
        else if (command.startsWith(QStringLiteral("double-click"))) {
            // With Ctrl held the others stay selected.
            QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                               at(command.section(u' ', 1).toInt()));
        } else if (command == QStringLiteral("open"))
            list.openFolderAction()->trigger();
        else
            list.previewAction()->trigger();

        QStringList keptEntries;
        for (int row : kept)
            keptEntries << entries[row];
        QCOMPARE(entriesOf(list), keptEntries);
        // Paths the shell fake was asked to open, compared in order.
        QStringList openedFolders;
        for (const QString& folder : opened)
            openedFolders << rig.folder.filePath(folder);
        QCOMPARE(rig.shell.paths, openedFolders);
        // The only message box allowed is the folder-missing text for "gone".
        QCOMPARE(rig.boxes.texts(), box.isEmpty()
                                        ? QStringList()
                                        : QStringList{FileListText::folderMissing(
                                              rig.folder.filePath(QStringLiteral("gone")))});
        if (command == QStringLiteral("preview")) {
            QVERIFY(window.preview() && window.preview()->isVisible());
            // Preview shows the last entry selected.
            QCOMPARE(window.preview()->fileText(), entries[selected.last()]);
        }
    }
};

QTEST_MAIN(TestListTools)
#include "tst_listtools.moc"
