// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"
#include "results/ResultsListView.h"
#include "tests/testsupport/FakeRunInputs.h"
#include "tests/ui/WindowRig.h"
#include "ui/PreviewWindow.h"
#include "ui/SettingsPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

// Lets ExtractionSettings travel through QVariant, which QTest::addColumn and QFETCH need for the
// table test's settings column.
Q_DECLARE_METATYPE(ExtractionSettings)

using namespace Qt::StringLiterals;

// The preview window, opened from the main window over fakes: what it shows for each method and
// for settings the run would refuse, and how it follows changes.

namespace {

// Names a data row may use in its settings list, each paired with the option button it checks;
// applySettings compares against these, and a name found in neither table is passed over without a
// failure.
const std::pair<const char*, OptionButton> OptionNames[] = {
    {"ByPosition", OptionButton::ByPosition},
    {"ByDelimiter", OptionButton::ByDelimiter},
    {"StartByNumber", OptionButton::StartByNumber},
    {"StartByMarker", OptionButton::StartByMarker},
    {"EndByNumber", OptionButton::EndByNumber},
    {"EndByMarker", OptionButton::EndByMarker},
    {"Comma", OptionButton::Comma},
    {"OtherDelimiter", OptionButton::OtherDelimiter},
};
// Names for the text boxes, matched only against the part before '='; "OtherDelimiterText" differs
// from the option name "OtherDelimiter" so one list can both check that button and type into its
// box.
const std::pair<const char*, TextBox> TextNames[] = {
    {"StartNumber", TextBox::StartNumber},
    {"StartMarker", TextBox::StartMarker},
    {"EndNumber", TextBox::EndNumber},
    {"EndMarker", TextBox::EndMarker},
    {"OtherDelimiterText", TextBox::OtherDelimiter},
};

// "ByDelimiter" selects that option button; "StartNumber=value" types into that text box.
void applySettings(MainWindow& window, const QStringList& settings) {
    SettingsPanel& panel = window.settingsPanel();
    for (const QString& setting : settings) {
        // The part before the first '=' is the name: "StartNumber=2" gives "StartNumber", and a
        // bare "ByDelimiter" gives the whole string.
        const QString name = setting.section(QLatin1Char('='), 0, 0);
        // The check state is set directly rather than by a click, and setChecked emits toggled but
        // not clicked.
        for (const auto& [optionName, button] : OptionNames)
            if (name == QLatin1StringView(optionName))
                panel.option(button)->setChecked(true);
        // Everything after the first '=' is typed, so "EndMarker=," gives "," and "StartNumber="
        // empties the box.
        for (const auto& [textName, box] : TextNames)
            if (name == QLatin1StringView(textName))
                panel.text(box)->setText(setting.section(QLatin1Char('='), 1));
    }
}

// Each line as "N: line -> [row][row]", or "N: line" when it gives nothing (and is greyed).
QStringList shownLines(const PreviewWindow& preview) {
    const QAbstractItemModel& model = *preview.rowsModel();
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) {
        const QString number = model.headerData(r, Qt::Vertical).toString();
        // Column 1 carries two values per row: UserRole + 1 tells whether the line gave a row,
        // UserRole + 2 holds the cut text.
        const QModelIndex row = model.index(r, 1);
        if (!number.isEmpty()) {
            const QModelIndex line = model.index(r, 0);
            lines << number + QStringLiteral(": ") + line.data().toString();
            // A line with no row ends its entry here; it must also carry a foreground colour,
            // otherwise " (not greyed)" is appended and the comparison with the expected plain
            // text fails.
            if (!row.data(Qt::UserRole + 1).toBool()) {
                if (!line.data(Qt::ForegroundRole).isValid())
                    lines.last() += QStringLiteral(" (not greyed)");
                continue;
            }
            lines.last() += QStringLiteral(" -> ");
        }
        // Cells go on the last entry, which a continuation row finds already started by the
        // numbered row above it.
        lines.last() += u'[' + row.data(Qt::UserRole + 2).toString() + u']';
    }
    return lines;
}

const QByteArray SmallFile("ab,cd,ef\r\n<td>Price</td>\nshort\na, ,b\n");

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Columns: the settings applied on the panel, whether the file is deleted before previewing,
    // the expected entries from shownLines, and the tail the preview's message must end with.
    void showsTheRowsOfEachLine_data() {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<bool>("fileGone");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        using S = QStringList;
        const QString all = QStringLiteral("from all 5 lines of the file");
        // Every line shown but none yielding a row, the expected result whenever the settings are
        // refused.
        const S greyed{QStringLiteral("1: ab,cd,ef"), QStringLiteral("2: <td>Price</td>"),
                       QStringLiteral("3: short"), QStringLiteral("4: a, ,b"),
                       QStringLiteral("5: ")};
        QTest::newRow("delimiter: several rows a line, an empty one among them")
            << S{QStringLiteral("ByDelimiter"), QStringLiteral("Comma")} << false
            << S{QStringLiteral("1: ab,cd,ef -> [ab][cd][ef]"), QStringLiteral("2: <td>Price</td>"),
                 QStringLiteral("3: short"), QStringLiteral("4: a, ,b -> [a][][b]"),
                 QStringLiteral("5: ")}
            << QStringLiteral("6 rows ") + all;
        QTest::newRow("number and number")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByNumber"),
                 QStringLiteral("EndByNumber"), QStringLiteral("StartNumber=2"),
                 QStringLiteral("EndNumber=3")}
            << false
            << S{QStringLiteral("1: ab,cd,ef -> [b,c]"),
                 QStringLiteral("2: <td>Price</td> -> [td>]"), QStringLiteral("3: short -> [hor]"),
                 QStringLiteral("4: a, ,b -> [, ,]"), QStringLiteral("5: ")}
            << QStringLiteral("4 rows ") + all;
        QTest::newRow("number and marker")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByNumber"),
                 QStringLiteral("EndByMarker"), QStringLiteral("StartNumber=1"),
                 QStringLiteral("EndMarker=,")}
            << false
            << S{QStringLiteral("1: ab,cd,ef -> [ab]"), QStringLiteral("2: <td>Price</td>"),
                 QStringLiteral("3: short"), QStringLiteral("4: a, ,b -> [a]"),
                 QStringLiteral("5: ")}
            << QStringLiteral("2 rows ") + all;
        QTest::newRow("marker and number")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByMarker"),
                 QStringLiteral("EndByNumber"), QStringLiteral("StartMarker=>"),
                 QStringLiteral("EndNumber=5")}
            << false
            << S{QStringLiteral("1: ab,cd,ef"), QStringLiteral("2: <td>Price</td> -> [Price]"),
                 QStringLiteral("3: short"), QStringLiteral("4: a, ,b"), QStringLiteral("5: ")}
            << QStringLiteral("1 row ") + all;
        QTest::newRow("marker and marker")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByMarker"),
                 QStringLiteral("EndByMarker"), QStringLiteral("StartMarker=,"),
                 QStringLiteral("EndMarker=,")}
            << false
            << S{QStringLiteral("1: ab,cd,ef -> [cd]"), QStringLiteral("2: <td>Price</td>"),
                 QStringLiteral("3: short"), QStringLiteral("4: a, ,b"), QStringLiteral("5: ")}
            << QStringLiteral("1 row ") + all;
        // An empty start number is refused before any line is cut, so every line is greyed and the
        // message names the field.
        QTest::newRow("a missing number")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByNumber"),
                 QStringLiteral("StartNumber=")}
            << false << greyed << QStringLiteral("You forgot to input the start position.");
        // Start 4 with end 2 is refused with the order message instead of being cut.
        QTest::newRow("end before start")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByNumber"),
                 QStringLiteral("EndByNumber"), QStringLiteral("StartNumber=4"),
                 QStringLiteral("EndNumber=2")}
            << false << greyed
            << QStringLiteral("End position must be greater than start position.");
        // The unconverted text is quoted in the message exactly as typed, between curly quotes.
        QTest::newRow("a number that does not convert")
            << S{QStringLiteral("ByPosition"), QStringLiteral("StartByMarker"),
                 QStringLiteral("EndByNumber"), QStringLiteral("EndNumber=12x")}
            << false << greyed
            << QStringLiteral(u"The end position \u201C12x\u201D is not a number.");
        // The file is deleted after it was added, so the preview shows no lines at all and only
        // its message tells why.
        QTest::newRow("a file that is gone")
            << S{QStringLiteral("ByDelimiter"), QStringLiteral("Comma")} << true << S()
            << QStringLiteral("does not exist.");
    }
    void showsTheRowsOfEachLine() {
        QFETCH(QStringList, settings);
        QFETCH(bool, fileGone);
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        // load builds the main window over the rig's fakes.
        WindowRig rig;
        MainWindow& window = rig.load();
        const QString file = rig.writeFile(QStringLiteral("small.txt"), SmallFile);
        // The fake open dialog answers the next Add Files click with this one file.
        rig.dialog.openAnswers = {{file}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        applySettings(window, settings);
        // Removal comes after adding, so the file list still names a path that no longer exists.
        if (fileGone)
            QFile::remove(file);
        // Remembered so the end can check that previewing wrote no settings.
        const auto stored = rig.store.writes.size();

        // The preview is opened through the file list's preview action, the route a user takes.
        window.fileList().previewAction()->trigger();

        PreviewWindow* preview = window.preview();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Preview"));
        QCOMPARE(preview->fileText(), file);
        QCOMPARE(shownLines(*preview), lines);
        // Only the tail is compared, since the row count in front varies; on failure the actual
        // text is printed.
        QVERIFY2(preview->messageText().endsWith(message), qPrintable(preview->messageText()));
        // Never a message box, nothing in the results, nothing stored.
        QCOMPARE(rig.boxes.texts(), QStringList());
        QCOMPARE(window.results().store().size(), 0);
        QCOMPARE(rig.store.writes.size(), stored);
    }

    // A table's rows show a column per cell, headed by what each column cuts.
    void showsATableOfCells_data() {
        QTest::addColumn<ExtractionSettings>("settings");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("lines");
        ExtractionSettings fields;
        fields.method = ExtractionMethod::ByDelimiter;
        fields.delimiter = DelimiterChoice::Comma;
        fields.fieldSplit = FieldSplit::FieldsAsColumns;
        fields.keepFields = QStringLiteral("3,1");
        QTest::newRow("fields as columns")
            << fields << QStringList{u"Line"_s, u"field 3"_s, u"field 1"_s}
            << QStringList{u"1: ef|ab"_s, u"4: b|a"_s};
        // Cuts between "<td>" and "</td>"; its column header names both markers.
        ExtractionSettings marker;
        marker.method = ExtractionMethod::ByPosition;
        marker.startRule = marker.endRule = EndpointRule::Marker;
        marker.startMarker = u"<td>"_s;
        marker.endMarker = u"</td>"_s;
        // Copies the field settings but keeps only field 2, for the second table column.
        ExtractionSettings two = fields;
        two.keepFields = QStringLiteral("2");
        ExtractionSettings set = marker;
        set.columns = {marker, two};
        QTest::newRow("two columns")
            << set << QStringList{u"Line"_s, u"between <td> and </td>"_s, u"field 2"_s}
            << QStringList{u"1: |cd"_s, u"2: Price|"_s};
    }
    // Builds the preview window alone, with settings that never change and a callback that always
    // names the temporary file, then updates at once instead of waiting for the pause.
    void showsATableOfCells() {
        QFETCH(ExtractionSettings, settings);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"small.txt"_s);
        QFile file(path);
        // The file is closed before the preview reads it, so all its bytes are on disk.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(SmallFile) == SmallFile.size());
        file.close();
        FixedSettings source;
        source.settings = settings;
        PreviewWindow preview(source, [path] { return std::optional<QString>(path); });
        preview.updateNow();
        const QAbstractItemModel& model = *preview.rowsModel();
        QStringList shownHeaders, shown;
        // Column 0 is the line itself, so the expected headers start with "Line".
        for (int c = 0; c < model.columnCount(); ++c)
            shownHeaders << model.headerData(c, Qt::Horizontal).toString();
        for (int r = 0; r < model.rowCount(); ++r) {
            // Lines without a row are left out; each kept line joins its cells from column 1 on
            // with '|', empty cells included.
            if (!model.index(r, 1).data(Qt::UserRole + 1).toBool())
                continue;
            QStringList cells;
            for (int c = 1; c < model.columnCount(); ++c)
                cells << model.index(r, c).data(Qt::UserRole + 2).toString();
            shown << model.headerData(r, Qt::Vertical).toString() + u": "_s + cells.join(u'|');
        }
        QCOMPARE(shownHeaders, headers);
        QCOMPARE(shown, lines);
    }

    // Settings changes and another highlighted file show after the pause, Ctrl+P brings it up,
    // the first 1,000 lines of a long file and whole lines of the first 8 MiB are all it reads.
    // The stored character set comes back in its list (one the library does not offer as
    // "Automatic"), the preview reads the file in it, and a choice is stored and followed.
    void followsTheCharacterSet_data() {
        // The stored character-set name, the text the combo box must show for it, and the first
        // preview entry expected for the test file.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("line");
        // A name the list offers is shown and used as stored.
        QTest::newRow("windows-1251")
            << u"windows-1251"_qs << u"windows-1251"_qs << u"1: Привет -> [Приве]"_qs;
        // A name the list lacks leaves the combo on "Automatic", and the same bytes then come out
        // as the different text expected here.
        QTest::newRow("unknown") << u"no-such-set"_qs << u"Automatic"_qs
                                 << u"1: Ïðèâåò -> [Ïðèâå]"_qs;
    }
    void followsTheCharacterSet() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, line);
        WindowRig rig;
        // Stored before load, so the restore finds it on start-up.
        rig.store.values.insert(u"CharacterSet"_qs, stored);
        MainWindow& window = rig.load();
        QComboBox* sets = window.settingsPanel().characterSet();
        QCOMPARE(sets->currentText(), shown);
        // One line of six non-ASCII bytes with no byte-order mark, so only the chosen character
        // set decides how it reads.
        rig.dialog.openAnswers = {
            {rig.writeFile(u"cyrillic.txt"_qs, QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2\n"))}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        // With the first-start settings (by position, start number 1, end number 5) the cut is the
        // first five characters of the six-character line.
        window.fileList().previewAction()->trigger();
        QCOMPARE(shownLines(*window.preview()).value(0), line);

        // Choosing another set stores it at once, while the preview only catches up after its
        // pause, hence the retrying comparison.
        sets->setCurrentText(u"KOI8-R"_qs);
        QCOMPARE(rig.store.values.value(u"CharacterSet"_qs), u"KOI8-R"_qs);
        QTRY_COMPARE(shownLines(*window.preview()).value(0), u"1: оПХБЕР -> [оПХБЕ]"_qs);
    }

    void followsChangesAndReadsOnlyWhatItShows() {
        WindowRig rig;
        MainWindow& window = rig.load();
        QByteArray many;
        // 1,500 lines "n,1" to "n,1500", half again the preview's line limit.
        for (int i = 1; i <= 1500; ++i)
            many += "n," + QByteArray::number(i) + '\n';
        const QString small = rig.writeFile(QStringLiteral("small.txt"), SmallFile);
        const QString manyLines = rig.writeFile(QStringLiteral("many.txt"), many);
        const QString longLines =
            rig.writeFile(QStringLiteral("long.txt"),
                          QByteArray(5 << 20, 'x') + ",y\n" + QByteArray(5 << 20, 'z'));
        rig.dialog.openAnswers = {{small, manyLines, longLines}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        applySettings(window, {QStringLiteral("ByDelimiter"), QStringLiteral("Comma")});
        // Qt shortcuts fire only in the active window, so the test waits for activation before
        // sending Ctrl+P.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
        PreviewWindow* preview = window.preview();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->fileText(), small); // none highlighted: the first

        // Another delimiter, 'd', splits "ab,cd,ef" into "ab,c" and ",ef".
        applySettings(window,
                      {QStringLiteral("OtherDelimiter"), QStringLiteral("OtherDelimiterText=d")});
        // The change only schedules an update; the retrying comparison waits for the pause to run
        // out.
        QVERIFY(preview->updatePending());
        QTRY_COMPARE(shownLines(*preview).first(), QStringLiteral("1: ab,cd,ef -> [ab,c][,ef]"));

        // The second file is highlighted and the delimiter set back to comma; the preview moves to
        // the highlighted file.
        window.fileList().setCurrentIndex(window.fileList().model()->index(1, 0));
        applySettings(window, {QStringLiteral("Comma")});
        QTRY_COMPARE(preview->fileText(), manyLines);
        // Only the first 1,000 of 1,500 lines are read, two rows each, which the message counts
        // with thousands separators.
        QCOMPARE(shownLines(*preview).size(), PreviewWindow::MaxLines);
        QCOMPARE(shownLines(*preview).last(), QStringLiteral("1000: n,1000 -> [n][1000]"));
        QCOMPARE(preview->messageText(), QStringLiteral("2,000 rows from the first 1,000 lines"));

        // Highlighting alone, with no settings change, also moves the preview to the new file.
        window.fileList().setCurrentIndex(window.fileList().model()->index(2, 0));
        QTRY_COMPARE(preview->fileText(), longLines);
        QCOMPARE(preview->rowsModel()->rowCount(), 2);
        QCOMPARE(preview->rowsModel()->index(1, 1).data(Qt::UserRole + 2).toString(),
                 QStringLiteral("y"));
        QCOMPARE(preview->messageText(),
                 QStringLiteral("2 rows from the first 1 line (those that lie whole in the first "
                                "8 MiB)"));
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
