// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/AddAllFilesInFolder.h"
#include "filelist/FileDrop.h"
#include "filelist/FileListView.h"
#include "filelist/LoadSamples.h"
#include "results/CopyToClipboard.h"
#include "results/ExportWorkbook.h"
#include "results/ResultsListView.h"
#include "results/SaveGate.h"
#include "tests/testsupport/CompressedFixtures.h"
#include "tests/ui/WindowRig.h"
#include "ui/SettingsPanel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <optional>

#include <fcntl.h>
#include <unistd.h>

// The commands of the main window's buttons, run end to end through the window: clicks on the
// real buttons, real files in temporary folders, fakes for everything the system shows.

namespace {

// File list entries are numbered from 1 to EntryCount, not from 0.
QStringList entriesOf(const FileListView& list) {
    QStringList entries;
    for (int i = 1; i <= list.EntryCount(); ++i)
        entries << list.EntryText(i);
    return entries;
}

// A file that cannot be opened reads as the text "<missing>", so the comparison fails with a
// readable value instead of an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A folder tree under `root`: a path ending in "/" is a folder, anything else a file that holds
// its own name.
void makeTree(const QString& root, const QStringList& paths) {
    for (const QString& path : paths) {
        const QString full = root + u'/' + path;
        // A trailing "/" makes an empty folder, as "empty/" does in Tree.
        if (path.endsWith(u'/')) {
            QDir().mkpath(full);
            continue;
        }
        // Creates the parent folders first, so paths such as "A/A1/x.txt" need no separate entries
        // for their folders.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(path.toUtf8());
    }
}

// Turns relative names into the full paths that the file list shows, so expected entries can be
// written relative to a tree's root.
QStringList under(const QString& root, const QStringList& relatives) {
    QStringList out;
    for (const QString& r : relatives)
        out << root + u'/' + r;
    return out;
}

// A mixed tree for the folder walks. Its names start with "~" or "." or neither, and it has nested
// and empty folders. The expected lists in the tests show the rules: files starting with "~" and
// the ".hidden" folder are left out, while ".r4.txt" and the "~old" folder are kept. Files are
// listed level by level, each level by name.
const QStringList Tree{QStringLiteral("r1.txt"),     QStringLiteral("r2.log"),
                       QStringLiteral("~r3.txt"),    QStringLiteral(".r4.txt"),
                       QStringLiteral("A/a1.txt"),   QStringLiteral("B/b1.txt"),
                       QStringLiteral("A/A1/x.txt"), QStringLiteral(".hidden/h.txt"),
                       QStringLiteral("~old/o.txt"), QStringLiteral("empty/")};

// Fills ListView1 through "Add File(s)" and extracts with the settings of a first start
// (characters 1 to 5 of every line).
void extractRows(WindowRig& rig) {
    // Extracting characters 1 to 5 of every line gives three rows: "abcde" and "ab   " from
    // one.txt, whose lines end in CRLF and LF, and "12345" from two.txt. Both line endings count
    // as line breaks.
    const QString one = rig.writeFile(QStringLiteral("one.txt"), "abcdefgh\r\nab   cd\n");
    const QString two = rig.writeFile(QStringLiteral("two.txt"), "1234567\n");
    // One dialog answer that holds both paths, as a multiple selection in a single open dialog.
    rig.dialog.openAnswers = {{one, two}};
    QTest::mouseClick(rig.window->button(WindowButton::AddFiles), Qt::LeftButton);
    QTest::mouseClick(rig.window->button(WindowButton::Extract), Qt::LeftButton);
}

// Drops the `urls` (or, without them, some text) onto `target`'s viewport, as a file manager
// would, and lets the drop complete.
bool dropUrls(QAbstractItemView* target, const QList<QUrl>& urls) {
    // Without URLs only text is offered. The "text, no files" case uses this to check that the
    // drop is refused.
    QMimeData data;
    if (urls.isEmpty())
        data.setText(QStringLiteral("some text"));
    else
        data.setUrls(urls);
    const QPointF at(20, 20);
    // The drag-enter event is sent first, because a view only receives the drop after it has
    // accepted the drag.
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target->viewport(), &drop);
    // Delivers queued method calls that the drop posted, so any work the view scheduled instead of
    // doing at once has finished before the caller checks the list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return drop.isAccepted();
}

bool dropOnto(QAbstractItemView* target, const QStringList& paths) {
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    return dropUrls(target, urls);
}

// A file whose name holds these bytes, whatever they are, in `folder`.
bool makeFileNamed(const QString& folder, const QByteArray& name) {
    // Uses the POSIX open call on raw bytes, so names that are not valid UTF-8 can be created even
    // though QString cannot hold them. O_EXCL makes the call fail if the name already exists. The
    // function returns true only when the file was both created and closed.
    const int fd = ::open((QFile::encodeName(folder) + '/' + name).constData(),
                          O_WRONLY | O_CREAT | O_EXCL, 0644);
    return fd >= 0 && ::close(fd) == 0;
}

using B = WindowButton;
// A button pressed, or none: a folder dropped onto the file list instead.
using Pressed = std::optional<WindowButton>;
// In the tables of pressed buttons, this value stands for dropping a folder onto ListView1 instead
// of clicking a button.
constexpr Pressed Drop = std::nullopt;

} // namespace

class TestWindowCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The text file keeps the rows exactly as extracted, with CRLF after each row. The comma file
    // joins the rows with commas and no line end. The clipboard copy drops trailing blanks, so "ab
    // " becomes "ab". The workbook is checked through the log of calls to the fake spreadsheet.
    // Only the clipboard copy shows a message box. After the file saves the pointer is the arrow,
    // after the other two it is the default.
    void outputsOfExtractedRows_data() {
        QTest::addColumn<WindowButton>("button");
        QTest::addColumn<QByteArray>("output"); // the file's bytes, clipboard text or sheet calls
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("pointer");
        const int arrow = int(PointerShape::Arrow), def = int(PointerShape::Default);
        QTest::newRow("text file") << B::SaveTextFile << QByteArray("abcde\r\nab   \r\n12345\r\n")
                                   << QStringList() << arrow;
        QTest::newRow("comma file")
            << B::SaveCommaDelimited << QByteArray("abcde,ab   ,12345") << QStringList() << arrow;
        QTest::newRow("clipboard") << B::CopyToClipboard << QByteArray("abcde\r\nab\r\n12345\r\n")
                                   << QStringList{CopiedToClipboardText} << def;
        QTest::newRow("spreadsheet")
            << B::SaveWorkbook
            << QByteArray("create|workbook|visible|header A1=Results|cell A2=abcde|"
                          "cell A3=ab   |cell A4=12345|fit|finish")
            << QStringList() << def;
    }
    void outputsOfExtractedRows() {
        QFETCH(WindowButton, button);
        QFETCH(QByteArray, output);
        QFETCH(QStringList, boxes);
        QFETCH(int, pointer);
        WindowRig rig;
        MainWindow& window = rig.load();
        extractRows(rig);
        QCOMPARE(window.results().rowCount(), 3);
        // Each save dialog is answered with this path from the fake's queue.
        const QString target = rig.folder.filePath(QStringLiteral("saved.txt"));
        rig.dialog.saveAnswers = {target};

        QTest::mouseClick(window.button(button), Qt::LeftButton);

        QByteArray got;
        // Each button's output is read from a different place: the fake clipboard, the fake
        // spreadsheet's calls joined with "|", or the saved file's bytes.
        if (button == B::CopyToClipboard)
            got = rig.clipboard.text.toUtf8();
        else if (button == B::SaveWorkbook)
            got = rig.spreadsheet.calls.join(u'|').toUtf8();
        else
            got = readAll(target);
        QCOMPARE(got, output);
        QCOMPARE(rig.boxes.texts(), boxes);
        QCOMPARE(int(window.windowPointer().pointer()), pointer);
        // Only the two file saves open a save dialog. Both ask with the title "Save" and suggest
        // the name "output.txt".
        if (button == B::SaveTextFile || button == B::SaveCommaDelimited) {
            QCOMPARE(rig.dialog.asked.last().save, true);
            QCOMPARE(rig.dialog.asked.last().title, QStringLiteral("Save"));
            QCOMPARE(rig.dialog.asked.last().initialName, QStringLiteral("output.txt"));
        }
        // The outputs only read the results.
        QCOMPARE(window.results().store().size(), 3);
    }

    // A UTF-8 file shows its characters in the list, on the clipboard and in the workbook; the
    // text file holds the file's own bytes for them.
    void utf8TextThroughEveryOutput() {
        // The lines are "Grüße,12 €" and "naïve café" in UTF-8. Characters 1 to 5 count
        // characters, not bytes, so the first row is "Grüße": five characters but seven bytes.
        WindowRig rig;
        MainWindow& window = rig.load();
        rig.dialog.openAnswers = {{rig.writeFile(QStringLiteral("utf8.txt"),
                                                 "Gr\xC3\xBC\xC3\x9F"
                                                 "e,12 \xE2\x82\xAC\nna\xC3\xAFve caf\xC3\xA9\n")}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        QTest::mouseClick(window.button(WindowButton::Extract),
                          Qt::LeftButton); // characters 1 to 5
        const QString first = QStringLiteral(u"Gr\u00FC\u00DFe"),
                      second = QStringLiteral(u"na\u00EFve");
        QCOMPARE(window.results().data(window.results().index(0, 0), Qt::DisplayRole).toString(),
                 first);
        QCOMPARE(window.results().data(window.results().index(1, 0), Qt::DisplayRole).toString(),
                 second);

        QTest::mouseClick(window.button(WindowButton::CopyToClipboard), Qt::LeftButton);
        // The clipboard text ends every row, the last one included, with CRLF.
        QCOMPARE(rig.clipboard.text,
                 first + QStringLiteral("\r\n") + second + QStringLiteral("\r\n"));
        QTest::mouseClick(window.button(WindowButton::SaveWorkbook), Qt::LeftButton);
        // The cells start at A2 because A1 holds the header "Results", as the spreadsheet row of
        // outputsOfExtractedRows shows.
        QVERIFY(rig.spreadsheet.calls.contains(QStringLiteral("cell A2=") + first));
        QVERIFY(rig.spreadsheet.calls.contains(QStringLiteral("cell A3=") + second));
        const QString target = rig.folder.filePath(QStringLiteral("saved.txt"));
        rig.dialog.saveAnswers = {target};
        QTest::mouseClick(window.button(WindowButton::SaveTextFile), Qt::LeftButton);
        // The text file writes the rows back as UTF-8, so "Grüße" is stored as its seven bytes
        // followed by CRLF.
        QCOMPARE(readAll(target), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                             "e\r\nna\xC3\xAFve\r\n"));
    }

    // The list shows what the commands did before the event loop runs again.
    void resultsShowAtOnce() {
        // A second Extract appends to the results instead of replacing them. The three new rows
        // take indexes 3 to 5, so the last one, index 5, is again "12345".
        WindowRig rig;
        MainWindow& window = rig.load();
        extractRows(rig);
        QCOMPARE(window.results().rowCount(), 3);
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        QCOMPARE(window.results().rowCount(), 6);
        QCOMPARE(window.results().data(window.results().index(5, 0), Qt::DisplayRole).toString(),
                 QStringLiteral("12345"));
        QTest::mouseClick(window.button(WindowButton::ClearResults), Qt::LeftButton);
        QCOMPARE(window.results().rowCount(), 0);
    }

    // A compressed log joins the list under its extension and is extracted as its text, in the
    // character set chosen, its header line skipped as in a plain file (notes.log is that line).
    void compressedLogAddedByFolderImportIsExtractedPastItsHeader() {
        QTemporaryDir tree;
        // With the extension "log", r1.txt stays out. The gzip file is picked by the extension of
        // its inner name and listed before notes.log, by name. notes.log holds only its own name
        // on one line, so skipping one line leaves it with no rows.
        makeTree(tree.path(), {QStringLiteral("notes.log"), QStringLiteral("r1.txt")});
        QFile log(tree.filePath(QStringLiteral("access.log.gz")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // The compressed text has a header line, a line in a single-byte encoding and "POST
        // /form". With one line skipped and characters 1 to 5 taken, "POST /form" becomes "POST ".
        log.write(compressed::compress(QStringLiteral("gzip"),
                                       "verb path\r\n\xcf\xf0\xe8\xe2\xe5\xf2 /\r\nPOST /form\n"));
        log.close();
        WindowRig rig;
        MainWindow& window = rig.load();
        window.settingsPanel().skipLines()->setValue(1);
        QComboBox* sets = window.settingsPanel().characterSet();
        // The character set is chosen by its name in the combo box. It decides how the bytes of
        // the decompressed text become characters.
        sets->setCurrentIndex(sets->findText(QStringLiteral("windows-1251")));
        // Answers are taken in order: the prompt gets the extension and the folder browser gets
        // the tree.
        rig.prompt.answers = {QStringLiteral("log")};
        rig.browser.answers = {tree.path()};

        QTest::mouseClick(window.button(WindowButton::AddAllFilesInFolder), Qt::LeftButton);
        QCOMPARE(entriesOf(window.fileList()), under(tree.path(), {QStringLiteral("access.log.gz"),
                                                                   QStringLiteral("notes.log")}));
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);

        QStringList rows;
        for (int i = 0; i < window.results().rowCount(); ++i)
            rows << window.results().data(window.results().index(i, 0), Qt::DisplayRole).toString();
        QCOMPARE(rows, (QStringList{QStringLiteral(u"\u041F\u0440\u0438\u0432\u0435"),
                                    QStringLiteral("POST ")}));
        QCOMPARE(rig.boxes.texts(), QStringList{});
    }

    // The stored extension shows the order of the steps. A cancelled prompt stores an empty value,
    // but "txt" is stored even when the folder browser is then cancelled, so the extension is
    // saved before the folder is chosen.
    void folderImport_data() {
        QTest::addColumn<QStringList>("answers"); // typed extension; empty: Cancel
        QTest::addColumn<bool>("chooseFolder");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("stored");
        QTest::newRow("every file")
            << QStringList{QStringLiteral("*")} << true
            << QStringList{QStringLiteral(".r4.txt"),   QStringLiteral("r1.txt"),
                           QStringLiteral("r2.log"),    QStringLiteral("A/a1.txt"),
                           QStringLiteral("B/b1.txt"),  QStringLiteral("~old/o.txt"),
                           QStringLiteral("A/A1/x.txt")}
            << "*";
        QTest::newRow("txt only") << QStringList{QStringLiteral("txt")} << true
                                  << QStringList{QStringLiteral(".r4.txt"),
                                                 QStringLiteral("r1.txt"),
                                                 QStringLiteral("A/a1.txt"),
                                                 QStringLiteral("B/b1.txt"),
                                                 QStringLiteral("~old/o.txt"),
                                                 QStringLiteral("A/A1/x.txt")}
                                  << "txt";
        QTest::newRow("log only") << QStringList{QStringLiteral("log")} << true
                                  << QStringList{QStringLiteral("r2.log")} << "log";
        QTest::newRow("prompt cancelled") << QStringList() << true << QStringList() << "";
        QTest::newRow("browser cancelled")
            << QStringList{QStringLiteral("txt")} << false << QStringList() << "txt";
    }
    void folderImport() {
        QFETCH(QStringList, answers);
        QFETCH(bool, chooseFolder);
        QFETCH(QStringList, entries);
        QFETCH(QString, stored);
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        WindowRig rig;
        MainWindow& window = rig.load();
        // A row with no answers leaves the fake prompt with nothing to answer, which counts as
        // Cancel.
        for (const QString& answer : answers)
            rig.prompt.answers.push_back(answer);
        if (chooseFolder)
            rig.browser.answers.push_back(tree.path());

        QTest::mouseClick(window.button(WindowButton::AddAllFilesInFolder), Qt::LeftButton);

        QCOMPARE(entriesOf(window.fileList()), under(tree.path(), entries));
        QCOMPARE(rig.store.values.value(QStringLiteral("Extension")), stored);
        // The extension prompt is always asked exactly once, with "*" as its default answer. The
        // folder browser is asked only if the prompt was answered.
        QCOMPARE(rig.prompt.asked.size(), 1);
        QCOMPARE(rig.prompt.asked.first().prompt, FolderImportText::ExtensionPrompt);
        QCOMPARE(rig.prompt.asked.first().title, QStringLiteral("Tessaly"));
        QCOMPARE(rig.prompt.asked.first().defaultAnswer, QStringLiteral("*"));
        QCOMPARE(rig.browser.prompts,
                 answers.isEmpty() ? QStringList() : QStringList{FolderImportText::FolderPrompt});
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default);
        QVERIFY(rig.boxes.shown.isEmpty());
    }

    // A dropped folder is walked with the same rules and order as the folder import. Dropped files
    // are kept in the order they were dropped, even "~r3.txt", which a folder walk leaves out. An
    // empty name stands for the tree's root. Plain text is refused and adds nothing.
    void dropOntoTheFileList_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("a folder") << QStringList{QStringLiteral("A")} << true
                                  << QStringList{QStringLiteral("A/a1.txt"),
                                                 QStringLiteral("A/A1/x.txt")};
        QTest::newRow("file, folder, file")
            << QStringList{QStringLiteral("r2.log"), QStringLiteral("B"), QStringLiteral("~r3.txt")}
            << true
            << QStringList{QStringLiteral("r2.log"), QStringLiteral("B/b1.txt"),
                           QStringLiteral("~r3.txt")};
        QTest::newRow("the whole tree")
            << QStringList{QStringLiteral("")} << true
            << QStringList{QStringLiteral(".r4.txt"),   QStringLiteral("r1.txt"),
                           QStringLiteral("r2.log"),    QStringLiteral("A/a1.txt"),
                           QStringLiteral("B/b1.txt"),  QStringLiteral("~old/o.txt"),
                           QStringLiteral("A/A1/x.txt")};
        QTest::newRow("text, no files") << QStringList() << false << QStringList();
    }
    void dropOntoTheFileList() {
        QFETCH(QStringList, dropped);
        QFETCH(bool, accepted);
        QFETCH(QStringList, entries);
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        WindowRig rig;
        MainWindow& window = rig.load();
        QStringList paths;
        // An empty entry becomes the root path itself, with no trailing "/".
        for (const QString& d : dropped)
            paths << (d.isEmpty() ? tree.path() : tree.path() + u'/' + d);

        QCOMPARE(dropOnto(&window.fileList(), paths), accepted);

        QCOMPARE(entriesOf(window.fileList()), under(tree.path(), entries));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default); // a drop asks nothing
        QVERIFY(rig.boxes.shown.isEmpty());
    }

    // A name whose bytes are no text (not UTF-8) would name no file once listed: the folder
    // import and the drop leave it out, and say once how many they left out.
    void namesThatAreNoTextAreLeftOut_data() {
        // The "how" column chooses the way the tree reaches the list. Only the folder import
        // reports the count inside applicationErrorText. Both drops show the bare count text.
        QTest::addColumn<int>("how"); // 4: the folder imported; 0: the folder dropped; 1: files
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("box");
        // Two names are left out: "caf\xff.txt" and "sub/\xfe\xff.txt". "~\xff.txt" is left out
        // for its "~" before its bytes are looked at, so it is not counted.
        const QString two = unreadableNamesText(2);
        QTest::newRow("folder import")
            << 4 << QStringList{QStringLiteral("ok.txt"), QStringLiteral("sub/ok2.txt")}
            << applicationErrorText(QStringLiteral("PushButton4_Click"), 120, two);
        QTest::newRow("folder dropped")
            << 0 << QStringList{QStringLiteral("ok.txt"), QStringLiteral("sub/ok2.txt")} << two;
        QTest::newRow("files dropped")
            << 1 << QStringList{QStringLiteral("ok.txt")} << unreadableNamesText(1);
    }
    void namesThatAreNoTextAreLeftOut() {
        QFETCH(int, how);
        QFETCH(QStringList, entries);
        QFETCH(QString, box);
        QTemporaryDir tree;
        makeTree(tree.path(), {QStringLiteral("ok.txt"), QStringLiteral("sub/ok2.txt")});
        QVERIFY(makeFileNamed(tree.path(), "caf\xff.txt"));
        QVERIFY(makeFileNamed(tree.path() + QStringLiteral("/sub"), "\xfe\xff.txt"));
        QVERIFY(makeFileNamed(tree.path(), "~\xff.txt")); // left out for its "~" anyway
        WindowRig rig;
        MainWindow& window = rig.load();

        if (how == 4) {
            rig.prompt.answers = {QStringLiteral("txt")};
            rig.browser.answers = {tree.path()};
            QTest::mouseClick(window.button(WindowButton::AddAllFilesInFolder), Qt::LeftButton);
        } else if (how == 0) {
            QVERIFY(dropOnto(&window.fileList(), {tree.path()}));
        } else {
            // The root is encoded once, and names are then appended in encoded form. "%FF" carries
            // the single byte 0xFF, which is not valid UTF-8, into the dropped URL.
            const QByteArray root = QUrl::fromLocalFile(tree.path()).toEncoded();
            QVERIFY(dropUrls(&window.fileList(), {QUrl::fromEncoded(root + "/ok.txt"),
                                                  QUrl::fromEncoded(root + "/caf%FF.txt")}));
        }

        QCOMPARE(entriesOf(window.fileList()), under(tree.path(), entries));
        QCOMPARE(rig.boxes.texts(), QStringList{box});
    }

    // The open dialog starts where the last files were added from, the save dialogs where the
    // last save went; both are remembered between runs.
    void fileDialogsOpenWhereTheUserLastWas() {
        // Button order: AddFiles (nothing remembered yet), SaveTextFile (nothing yet),
        // SaveCommaDelimited (starts in "out", where the first save went), AddFiles (starts in
        // "in"). After the restart, AddFiles starts in "in" and SaveTextFile in "out". That gives
        // the six expected start folders.
        QTemporaryDir tree;
        makeTree(tree.path(),
                 {QStringLiteral("in/a.txt"), QStringLiteral("in/b.txt"), QStringLiteral("out/")});
        const QString in = tree.path() + QStringLiteral("/in");
        const QString out = tree.path() + QStringLiteral("/out");
        WindowRig rig;
        MainWindow& first = rig.load();
        rig.dialog.openAnswers = {{in + QStringLiteral("/a.txt"), in + QStringLiteral("/b.txt")}};
        rig.dialog.saveAnswers = {out + QStringLiteral("/saved.txt"), QString()};
        for (WindowButton button :
             {B::AddFiles, B::SaveTextFile, B::SaveCommaDelimited, B::AddFiles})
            QTest::mouseClick(first.button(button), Qt::LeftButton);
        // A restart over the same store.
        rig.window.reset();
        // Clears what the fake dialog remembers, so the second window's start folders can only
        // come from the store.
        rig.dialog.startFolder.clear();
        MainWindow& second = rig.load();
        for (WindowButton button : {B::AddFiles, B::SaveTextFile})
            QTest::mouseClick(second.button(button), Qt::LeftButton);

        QStringList starts;
        for (const auto& asked : rig.dialog.asked)
            starts << asked.startFolder;
        QCOMPARE(starts, (QStringList{QStringLiteral(""), QStringLiteral(""), out, in, in, out}));
        QCOMPARE(rig.store.values.value(QStringLiteral("AddFilesFolder")), in);
        QCOMPARE(rig.store.values.value(QStringLiteral("SaveFolder")), out);
    }

    // The results list must refuse drops. Whether the drop event itself was accepted is ignored;
    // what matters is that neither the file list nor the results changed.
    void theResultsListTakesNoDrop() {
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        WindowRig rig;
        MainWindow& window = rig.load();
        auto* results = rig.control<QAbstractItemView>(QStringLiteral("ListView2"));
        QVERIFY(results);
        QVERIFY(!results->acceptDrops());
        dropOnto(results, {tree.path() + QStringLiteral("/r1.txt")});
        QCOMPARE(window.fileList().EntryCount(), 0);
        QCOMPARE(window.results().store().size(), 0);
    }

    void samplesGiveAVisibleResult_data() {
        QTest::addColumn<bool>("openFolder");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void samplesGiveAVisibleResult() {
        QFETCH(bool, openFolder);
        WindowRig rig;
        // The shipped samples, as the build places them beside the program.
        rig.programFolder = QStringLiteral(TESSALY_BUILD_DIR);
        // The start-up picture that may ship there too stays away.
        rig.store.values.insert(QStringLiteral("ShowAgain"), QStringLiteral("1"));
        MainWindow& window = rig.load();
        // The next message box is answered in advance. Yes must make the fake shell open the
        // samples folder, No must open nothing.
        rig.boxes.setNextAnswer(openFolder ? MessageAnswer::Yes : MessageAnswer::No);

        QTest::mouseClick(window.button(WindowButton::LoadSamples), Qt::LeftButton);

        const QString samples = QStringLiteral(TESSALY_BUILD_DIR "/Samples");
        QCOMPARE(entriesOf(window.fileList()),
                 under(samples, {QStringLiteral(".notes.txt"), QStringLiteral("inventory.txt"),
                                 QStringLiteral("orders.csv"), QStringLiteral("pricelist.htm"),
                                 QStringLiteral("warehouse.log"), QStringLiteral("~draft.txt")}));
        QCOMPARE(rig.boxes.texts(), QStringList{SampleFilesText::OpenFolderQuestion});
        QCOMPARE(rig.boxes.shown.first().buttons, MessageButtons::YesNo);
        QCOMPARE(rig.boxes.shown.first().icon, MessageIcon::None);
        QCOMPARE(rig.shell.paths, openFolder ? QStringList{samples} : QStringList());
        SettingsPanel& panel = window.settingsPanel();
        QVERIFY(panel.option(OptionButton::ByPosition)->isChecked());
        QVERIFY(panel.option(OptionButton::StartByNumber)->isChecked());
        QVERIFY(panel.option(OptionButton::EndByNumber)->isChecked());
        // Loading the samples sets extraction by position from character 4 to character 5, and
        // stores the settings at once under the keys checked below.
        QCOMPARE(panel.text(TextBox::StartNumber)->text(), QStringLiteral("4"));
        QCOMPARE(panel.text(TextBox::EndNumber)->text(), QStringLiteral("5"));
        for (const char* key : {"Option5", "Option1", "Option3"})
            QCOMPARE(rig.store.values.value(QString::fromLatin1(key)), QStringLiteral("True"));
        QCOMPARE(rig.store.values.value(QStringLiteral("Text1")), QStringLiteral("4"));
        QCOMPARE(rig.store.values.value(QStringLiteral("Text3")), QStringLiteral("5"));

        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);

        // The only box shown is the question about opening the folder, so the extraction added
        // none.
        QCOMPARE(rig.boxes.shown.size(), 1); // the extraction found nothing to complain about
        const ResultsModel& results = window.results();
        QVERIFY(results.store().size() > 10);
        // Shown in the list at once: five characters from the fourth of the first sample's first
        // line come first.
        QCOMPARE(results.rowCount(), int(results.store().size()));
        // The first sample's first line is read as raw bytes and as Latin-1. mid(3, 5) counts from
        // 0, so it takes five characters starting at the fourth.
        const QByteArray firstLine = readAll(window.fileList().EntryText(1)).split('\n').first();
        QCOMPARE(results.data(results.index(0, 0), Qt::DisplayRole).toString(),
                 QString::fromLatin1(firstLine.mid(3, 5)));
        int nonBlank = 0;
        for (qsizetype i = 0; i < results.store().size(); ++i)
            nonBlank += results.store().text(i).trimmed().isEmpty() ? 0 : 1;
        QVERIFY(nonBlank > 10);
    }

    // The results list's context menu and keys on rows A to E, some checked ("x"), the rows
    // `select` selected by Ctrl-clicks.
    void resultsMenuAndKeys_data() {
        // "checks" has one letter per row, A to E: "x" for checked, "-" for unchecked. "select"
        // lists the row indexes selected with Ctrl-clicks. "act" is either the text of a menu
        // entry or keys, and "Ctrl+A Delete" presses both.
        QTest::addColumn<QString>("checks");
        QTest::addColumn<QList<int>>("select");
        QTest::addColumn<QString>("act"); // a menu entry's text, or keys
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("checksAfter");
        QTest::addColumn<QString>("clipboard");
        const QString untouched = QStringLiteral("(previous content)");
        // Worked examples: inverting "x-x--" gives "-x-xx". Removing the selected rows B and D
        // leaves A, C and E with their checks "xx-". Space on the selected rows A and B flips only
        // those two, giving "-xx--". Ctrl+C on B and D copies "BB" and "DDDD". "Check All" and
        // "Uncheck All" ignore the selection.
        const QList<int> none, bd{1, 3}, ace{0, 2, 4}, ab{0, 1};
        QTest::newRow("check all") << "x-x--" << bd << "Check All"
                                   << "ABCDE"
                                   << "xxxxx" << untouched;
        QTest::newRow("uncheck all") << "x-x--" << none << "Uncheck All"
                                     << "ABCDE"
                                     << "-----" << untouched;
        QTest::newRow("invert checks") << "x-x--" << bd << "Invert Checks"
                                       << "ABCDE"
                                       << "-x-xx" << untouched;
        QTest::newRow("remove selected rows") << "x-x--" << bd << "Remove Selected Rows"
                                              << "ACE"
                                              << "xx-" << untouched;
        QTest::newRow("remove unchecked rows") << "x-x-x" << bd << "Remove Unchecked Rows"
                                               << "ACE"
                                               << "xxx" << untouched;
        QTest::newRow("copy selected rows") << "x-x--" << ace << "Copy Selected Rows"
                                            << "ABCDE"
                                            << "x-x--" << QStringLiteral("A\r\nC\u00e9\r\nE\r\n");
        QTest::newRow("Space") << "x-x--" << ab << "Space"
                               << "ABCDE"
                               << "-xx--" << untouched;
        QTest::newRow("Delete") << "x-x--" << bd << "Delete"
                                << "ACE"
                                << "xx-" << untouched;
        QTest::newRow("Ctrl+A, Delete") << "x-x--" << none << "Ctrl+A Delete"
                                        << ""
                                        << "" << untouched;
        QTest::newRow("Ctrl+C") << "x-x--" << bd << "Ctrl+C"
                                << "ABCDE"
                                << "x-x--" << QStringLiteral("BB\r\nDDDD\r\n");
    }
    void resultsMenuAndKeys() {
        QFETCH(QString, checks);
        QFETCH(QList<int>, select);
        QFETCH(QString, act);
        QFETCH(QString, rows);
        QFETCH(QString, checksAfter);
        QFETCH(QString, clipboard);
        WindowRig rig;
        MainWindow& window = rig.load();
        // Rows of different lengths, one not ASCII: what is left must be each row's own text.
        const QStringList texts{QStringLiteral("A"), QStringLiteral("BB"),
                                QStringLiteral("C\u00e9"), QStringLiteral("DDDD"),
                                QStringLiteral("E")};
        ResultsModel& results = window.results();
        // Rows are appended as UTF-8 and their checks are set directly in the store before any
        // click.
        for (int i = 0; i < texts.size(); ++i) {
            results.appendUtf8Row(texts[i].toStdString());
            results.store().setChecked(i, checks[i] == u'x');
        }
        // Flushed before the clicks, so the view has the rows when visualRect places each click.
        results.flush();
        auto* list = rig.control<ResultsListView>(QStringLiteral("ListView2"));
        // Ctrl-clicks add rows to the selection one at a time instead of replacing it.
        for (int row : select)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              list->visualRect(results.index(row, 0)).center());

        if (act == QStringLiteral("Space"))
            QTest::keyClick(list, Qt::Key_Space);
        else if (act.startsWith(QStringLiteral("Ctrl+A")))
            QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        if (act.endsWith(QStringLiteral("Delete")))
            QTest::keyClick(list, Qt::Key_Delete);
        else if (act == QStringLiteral("Ctrl+C"))
            QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        // Menu entries are found among the list's actions by their exact text and triggered
        // directly, without opening the context menu.
        for (QAction* action : list->actions())
            if (action->text() == act)
                action->trigger();

        QString rowsLeft, checksLeft;
        for (qsizetype i = 0; i < results.store().size(); ++i) {
            rowsLeft += results.store().text(i).left(1);
            checksLeft += results.store().isChecked(i) ? u'x' : u'-';
        }
        QCOMPARE(rowsLeft, rows);
        QCOMPARE(checksLeft, checksAfter);
        // Every remaining row must still hold one of the original texts, whole. Comparing only the
        // first letters could hide rows that were cut short.
        for (qsizetype i = 0; i < results.store().size(); ++i)
            QVERIFY(texts.contains(results.store().text(i)));
        QCOMPARE(results.rowCount(), int(rows.size())); // the view knows every row left
        QCOMPARE(rig.clipboard.text, clipboard);
        QVERIFY(rig.boxes.shown.isEmpty());
    }

    // While a long command yields, the mouse crosses the buttons: the hourglass stays.
    void hourglassStaysDuringLongCommands_data() {
        // "after" is the pointer expected once the command has finished: the arrow after a file
        // save, the default after the folder import.
        QTest::addColumn<WindowButton>("button");
        QTest::addColumn<int>("after");
        QTest::newRow("text file") << B::SaveTextFile << int(PointerShape::Arrow);
        QTest::newRow("comma file") << B::SaveCommaDelimited << int(PointerShape::Arrow);
        QTest::newRow("folder import") << B::AddAllFilesInFolder << int(PointerShape::Default);
    }
    void hourglassStaysDuringLongCommands() {
        QFETCH(WindowButton, button);
        QFETCH(int, after);
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        WindowRig rig;
        MainWindow& window = rig.load();
        extractRows(rig);
        rig.dialog.saveAnswers = {rig.folder.filePath(QStringLiteral("saved.txt"))};
        rig.prompt.answers = {QStringLiteral("*")};
        rig.browser.answers = {tree.path()};
        QList<PointerShape> seen;
        // On every yield, the mouse is moved over three buttons and over a point in the window,
        // and the pointer is recorded after each move. Every recorded pointer must be the
        // hourglass.
        rig.events.onYield = [&](int) {
            for (WindowButton b : {B::AddFiles, B::SaveTextFile, B::LoadSamples}) {
                hoverOver(window.button(b));
                seen << window.windowPointer().pointer();
            }
            hoverOver(&window, QPoint(531, 100));
            seen << window.windowPointer().pointer();
        };

        QTest::mouseClick(window.button(button), Qt::LeftButton);

        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen, QList<PointerShape>(seen.size(), PointerShape::Hourglass));
        QCOMPARE(int(window.windowPointer().pointer()), after);
        // Once the command is over, hovering over a button shows the hand again, so the hourglass
        // was only held while the command ran.
        hoverOver(window.button(WindowButton::ClearList));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Hand);
    }

    // Pressed again while it yields (or while its question waits), a command does not start
    // inside itself: the second press only says so, and everything else comes out as if the
    // command had run alone.
    void aCommandDoesNotStartInsideItself_data() {
        // "busy" is the text the second press must show exactly once.
        QTest::addColumn<Pressed>("button"); // Drop: a second folder dropped onto ListView1
        QTest::addColumn<QString>("busy");
        QTest::newRow("extraction") << Pressed(B::Extract) << WindowText::StillExtracting;
        QTest::newRow("folder import")
            << Pressed(B::AddAllFilesInFolder) << FolderImportText::StillAdding;
        QTest::newRow("text file") << Pressed(B::SaveTextFile) << AnotherSaveRunningText;
        QTest::newRow("comma file") << Pressed(B::SaveCommaDelimited) << AnotherSaveRunningText;
        QTest::newRow("workbook") << Pressed(B::SaveWorkbook) << ExcelExportText::StillExporting;
        QTest::newRow("clipboard") << Pressed(B::CopyToClipboard) << StillCopyingText;
        QTest::newRow("samples") << Pressed(B::LoadSamples) << SampleFilesText::StillLoading;
        QTest::newRow("drop") << Drop << FileDropText::StillAdding;
    }
    void aCommandDoesNotStartInsideItself() {
        QFETCH(Pressed, button);
        QFETCH(QString, busy);
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        struct Outcome {
            QStringList entries, results, boxes, sheet, files;
            QString clipboard;
            qsizetype dialogs = 0, prompts = 0;
        };
        // Each call builds a fresh rig and window with its own temporary folder. The first call
        // runs the command alone, the second presses again during the command, so their outcomes
        // can be compared.
        auto runCommand = [&](bool pressAgain) {
            WindowRig rig;
            // The program folder is the build folder, so the samples command finds its files.
            // ShowAgain "1" keeps the start-up picture from showing.
            rig.programFolder = QStringLiteral(TESSALY_BUILD_DIR); // for the samples
            rig.store.values.insert(QStringLiteral("ShowAgain"), QStringLiteral("1"));
            MainWindow& window = rig.load();
            extractRows(rig);
            // Enough answers for a nested run, should one start.
            rig.dialog.saveAnswers = {rig.folder.filePath(QStringLiteral("saved.txt")),
                                      rig.folder.filePath(QStringLiteral("nested.txt"))};
            rig.prompt.answers = {QStringLiteral("*"), QStringLiteral("*")};
            rig.browser.answers = {tree.path(), tree.path()};
            rig.boxes.setNextAnswer(MessageAnswer::No); // the samples' folder stays closed
            // Boxes shown while setting up the rig are left out of the comparison.
            const int boxesBefore = int(rig.boxes.shown.size());
            auto press = [&] {
                if (!button)
                    dropOnto(&window.fileList(), {tree.path()});
                else
                    QTest::mouseClick(window.button(*button), Qt::LeftButton);
            };
            // When no second press is wanted, this starts as true, so the hooks below never press.
            bool pressed = !pressAgain;
            auto again = [&] {
                // std::exchange sets the flag and returns its old value, so at most one extra
                // press ever happens, on the first yield or the first message box, whichever comes
                // first.
                if (!std::exchange(pressed, true))
                    press();
            };
            rig.events.onYield = [&](int) { again(); };
            // The hook on message boxes catches commands that wait on a question instead of
            // yielding, such as the samples command asking whether to open its folder.
            rig.boxes.onShow = [&](const FakeMessageBox::Shown&) { again(); };

            press();

            Outcome out;
            // Each run has a folder of its own.
            out.entries = entriesOf(window.fileList())
                              .replaceInStrings(rig.folder.path(), QStringLiteral("-"));
            for (qsizetype i = 0; i < window.results().store().size(); ++i)
                out.results << window.results().store().text(i);
            out.boxes = rig.boxes.texts().mid(boxesBefore);
            out.sheet = rig.spreadsheet.calls;
            out.files = QDir(rig.folder.path()).entryList(QDir::Files, QDir::Name);
            out.clipboard = rig.clipboard.text;
            out.dialogs = rig.dialog.asked.size();
            out.prompts = rig.prompt.asked.size();
            // QVERIFY returns from the enclosing function when it fails. Wrapping it in a lambda
            // that returns nothing keeps it usable inside runCommand, which returns an Outcome.
            [&] { QVERIFY(pressed); }();
            return out;
        };

        const Outcome alone = runCommand(false);
        Outcome twice = runCommand(true);

        // The busy message must appear exactly once. With it removed, the boxes must match the run
        // without a second press.
        QCOMPARE(twice.boxes.count(busy), 1);
        twice.boxes.removeOne(busy);
        QCOMPARE(twice.boxes, alone.boxes);
        QCOMPARE(twice.entries, alone.entries);
        QCOMPARE(twice.results, alone.results);
        QCOMPARE(twice.sheet, alone.sheet);
        QCOMPARE(twice.files, alone.files);
        QCOMPARE(twice.clipboard, alone.clipboard);
        QCOMPARE(twice.dialogs, alone.dialogs);
        QCOMPARE(twice.prompts, alone.prompts);
    }

    // Closing the window while a save or a folder walk yields ends the command there: nothing
    // more is written or added, and a file being replaced keeps its old content.
    void closingEndsALongCommand_data() {
        QTest::addColumn<Pressed>("button"); // Drop: a folder dropped onto ListView1
        QTest::newRow("text file") << Pressed(B::SaveTextFile);
        QTest::newRow("comma file") << Pressed(B::SaveCommaDelimited);
        QTest::newRow("folder import") << Pressed(B::AddAllFilesInFolder);
        QTest::newRow("dropped folder") << Drop;
    }
    void closingEndsALongCommand() {
        QFETCH(Pressed, button);
        QTemporaryDir tree;
        makeTree(tree.path(), Tree);
        WindowRig rig;
        MainWindow& window = rig.load();
        extractRows(rig);
        const int entriesBefore = window.fileList().EntryCount();
        // The save target already exists with old content. The Yes answer set below agrees to
        // replace it, so only the close can keep the old bytes.
        const QString target = rig.writeFile(QStringLiteral("saved.txt"), "old content\r\n");
        rig.dialog.saveAnswers = {target};
        rig.prompt.answers = {QStringLiteral("*")};
        rig.browser.answers = {tree.path()};
        rig.boxes.setNextAnswer(MessageAnswer::Yes); // replace the old file
        // Yields made while setting up, during the extraction, are counted first, so the window is
        // closed on the command's own first yield.
        const int yieldsBefore = rig.events.yields;
        rig.events.onYield = [&](int yields) {
            if (yields == yieldsBefore + 1)
                window.close();
        };

        if (!button)
            dropOnto(&window.fileList(), {tree.path()});
        else
            QTest::mouseClick(window.button(*button), Qt::LeftButton);

        // Closing the window while the command runs must mark the event queue as ending, and the
        // command must make no yield after that.
        QVERIFY(rig.events.ending);
        QVERIFY(!window.isVisible());
        QCOMPARE(rig.events.yields, yieldsBefore + 1);
        QCOMPARE(readAll(target), QByteArray("old content\r\n"));
        QCOMPARE(window.fileList().EntryCount(), entriesBefore);
        // No step after the yield ran: the hourglass was never taken back (a drop shows none).
        QCOMPARE(window.windowPointer().pointer(),
                 !button ? PointerShape::Default : PointerShape::Hourglass);
        // Being ended by the close must not show as an error. Any box titled "Application Error"
        // fails the test and shows its text.
        for (const auto& box : rig.boxes.shown)
            QVERIFY2(box.title != QStringLiteral("Application Error"), qPrintable(box.text));
        // Hidden files are listed too, so any temporary file left behind by the interrupted save
        // would show up next to the three expected files.
        QCOMPARE(QDir(rig.folder.path())
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("one.txt"), QStringLiteral("saved.txt"),
                              QStringLiteral("two.txt")}));
    }
};

// Generates the test program's main function, which creates the application object and runs every
// private slot of TestWindowCommands as a test.
QTEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
