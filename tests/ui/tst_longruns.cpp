// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"
#include "results/ResultsListView.h"
#include "tests/ui/WindowRig.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Long commands through the window: the caption tells how far they have come, Esc stops them at
// their next yield, and what they did so far stays (an old file being replaced stays whole).

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString caption(const char* text) {
    return QStringLiteral("Tessaly \u2014 ") + QString::fromUtf8(text);
}

using B = WindowButton;

} // namespace

class TestLongRuns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The user's digit grouping, whatever the machine's is.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Files of "abcdefgh" lines cut by the first start's settings (characters 1 to 5); the saves
    // write those rows over an old file. Esc is pressed at the first yield that shows `escAt`.
    void captionAndEsc_data() {
        QTest::addColumn<WindowButton>("button");
        QTest::addColumn<QList<int>>("lines"); // per listed file; 0: an empty file
        QTest::addColumn<QString>("escAt");
        QTest::addColumn<QStringList>("captions"); // at the yields, each change once
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("rows");

        QTest::newRow("extraction") << B::Extract << QList<int>{1233, 0, 1} << QString()
                                    << QStringList{caption("extracting file 1 of 3, 0 %"),
                                                   caption("extracting file 1 of 3, 99 %"),
                                                   caption("extracting file 2 of 3, 99 %"),
                                                   caption("extracting file 3 of 3, 99 %"),
                                                   caption("extracting file 3 of 3, 100 %")}
                                    << caption("1,234 rows from 3 files (1 gave none)") << 1234;
        QTest::newRow("extraction stopped between files")
            << B::Extract << QList<int>{1233, 0, 1} << caption("extracting file 2 of 3, 99 %")
            << QStringList{caption("extracting file 1 of 3, 0 %"),
                           caption("extracting file 1 of 3, 99 %"),
                           caption("extracting file 2 of 3, 99 %")}
            << caption("stopped: 1,233 rows from 1 of 3 files") << 1233;
        // The file is read a mebibyte at a time: the rows of the whole lines in the first stay.
        QTest::newRow("extraction stopped inside a file")
            << B::Extract << QList<int>{300000} << caption("extracting file 1 of 1, 38 %")
            << QStringList{caption("extracting file 1 of 1, 0 %"),
                           caption("extracting file 1 of 1, 38 %")}
            << caption("stopped: 116,508 rows from 1 file") << (1 << 20) / 9;
        QTest::newRow("text file stopped")
            << B::SaveTextFile << QList<int>{3} << caption("saving 33 %")
            << QStringList{caption("saving 0 %"), caption("saving 33 %")}
            << QStringLiteral("Tessaly") << 3;
        QTest::newRow("comma file stopped")
            << B::SaveCommaDelimited << QList<int>{3} << caption("saving 33 %")
            << QStringList{caption("saving 0 %"), caption("saving 33 %")}
            << QStringLiteral("Tessaly") << 3;
    }
    void captionAndEsc() {
        QFETCH(WindowButton, button);
        QFETCH(QList<int>, lines);
        QFETCH(QString, escAt);
        QFETCH(QStringList, captions);
        QFETCH(QString, after);
        QFETCH(int, rows);
        WindowRig rig;
        MainWindow& window = rig.load();
        for (int i = 0; i < lines.size(); ++i)
            window.fileList().AppendEntry(rig.writeFile(
                QStringLiteral("f%1.txt").arg(i), QByteArray("abcdefgh\n").repeated(lines[i])));
        const bool saving = button != B::Extract;
        if (saving)
            window.extractColumns(); // the rows to save
        const QString target = rig.writeFile(QStringLiteral("saved.txt"), "old content\r\n");
        rig.dialog.saveAnswers = {target};
        rig.boxes.setNextAnswer(MessageAnswer::Yes); // replace the old file

        QStringList seen;
        rig.events.onYield = [&](int) {
            if (seen.isEmpty() || seen.last() != window.windowTitle())
                seen << window.windowTitle();
            if (!escAt.isEmpty() && window.windowTitle() == escAt)
                QTest::keyClick(window.button(button), Qt::Key_Escape);
        };
        QTest::mouseClick(window.button(button), Qt::LeftButton);

        QCOMPARE(seen, captions);
        QCOMPARE(window.windowTitle(), after);
        QCOMPARE(int(window.results().store().size()), rows);
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default);
        QVERIFY2(rig.reports().isEmpty(), qPrintable(rig.reports().join(u'\n')));
        if (saving)
            QCOMPARE(readAll(target), QByteArray("old content\r\n"));
        // Nothing is left half written beside the files.
        QCOMPARE(QDir(rig.folder.path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)
                     .filter(QStringLiteral("saved")),
                 QStringList{QStringLiteral("saved.txt")});
    }

    // A change made while the first file is cut, before the second one's turn: the files after
    // are cut with the settings as they stand then and as the list holds them then, though they
    // were cut ahead already.
    void changesDuringARun_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << QString() << QStringList{u"abcde"_s, u"ijklm"_s, u"qrstu"_s};
        QTest::newRow("a new start number")
            << u"start 3"_s << QStringList{u"abcde"_s, u"klmno"_s, u"stuvw"_s};
        QTest::newRow("the next file removed")
            << u"remove 2"_s << QStringList{u"abcde"_s, u"qrstu"_s};
        QTest::newRow("the last file removed")
            << u"remove 3"_s << QStringList{u"abcde"_s, u"ijklm"_s};
        QTest::newRow("a file added")
            << u"add"_s << QStringList{u"abcde"_s, u"ijklm"_s, u"qrstu"_s, u"12345"_s};
    }
    void changesDuringARun() {
        QFETCH(QString, change);
        QFETCH(QStringList, rows);
        WindowRig rig;
        MainWindow& window = rig.load();
        FileListView& list = window.fileList();
        for (const char* text : {"abcdefgh\n", "ijklmnop\n", "qrstuvwx\n"})
            list.AppendEntry(rig.writeFile(QStringLiteral("f%1.txt").arg(list.EntryCount()),
                                           QByteArray(text).repeated(3000)));
        bool changed = false;
        rig.events.onYield = [&](int) {
            if (changed || !window.windowTitle().contains(u"file 2 of"_s))
                return;
            changed = true;
            if (change == u"start 3"_s) {
                auto* start = rig.control<QLineEdit>(QStringLiteral("Text1"));
                start->selectAll();
                QTest::keyClicks(start, u"3"_s);
            } else if (change.startsWith(u"remove "_s)) {
                list.selectionModel()->select(list.model()->index(change.mid(7).toInt() - 1, 0),
                                              QItemSelectionModel::ClearAndSelect);
                list.RemoveSelectedEntries();
            } else if (change == u"add"_s) {
                list.AppendEntry(
                    rig.writeFile(u"added.txt"_s, QByteArray("123456\n").repeated(3000)));
            }
        };
        window.extractColumns();

        QStringList expected;
        for (const QString& row : rows)
            expected += QStringList(3000, row);
        QStringList got;
        const RowStore& store = window.results().store();
        for (qsizetype i = 0; i < store.size(); ++i)
            got << store.text(i);
        QCOMPARE(got, expected);
        QVERIFY2(rig.reports().isEmpty(), qPrintable(rig.reports().join(u'\n')));
    }
};

QTEST_MAIN(TestLongRuns)
#include "tst_longruns.moc"
