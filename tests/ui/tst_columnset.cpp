// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/ResultsListView.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeSettingsStore.h"
#include "tests/ui/WindowRig.h"
#include "ui/ColumnSetStrip.h"
#include "ui/ColumnSetText.h"
#include "ui/SettingsKeys.h"
#include "ui/SettingsPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <vector>

// What becomes of a line's fields, and the column set: their controls, their keys, the snapshot
// they give.

using Columns = std::vector<ExtractionSettings>;

namespace {

// The settings controls and the column set's strip, over a given store, as the window joins them.
struct Panel {
    // RestoreSettings runs last, after the strip is attached to the panel, so whatever the store
    // holds when the Panel is built is read into the controls at once; tests that fill the store
    // first depend on this.
    explicit Panel(SettingsStore& store) {
        widget.resize(1060, 420);
        panel = new SettingsPanel(&widget, store, boxes);
        strip = new ColumnSetStrip(&widget, store);
        strip->setGeometry(536, 188, 520, 25);
        panel->attachColumnSet(strip);
        panel->RestoreSettings();
    }

    // Declared before widget, so it is built first and destroyed last: it outlives the panel that
    // was handed it, because widget goes first and deletes its children.
    FakeMessageBox boxes;
    QWidget widget;
    SettingsPanel* panel = nullptr; // owned by the window
    // A child of widget like the panel, so it is deleted with widget and must not be deleted here.
    ColumnSetStrip* strip = nullptr;
};

// Fills the marker and delimiter fields too, with fixed values, so two columns built with the same
// arguments compare equal field by field, including after a trip through the store.
ExtractionSettings positions(const char* start, const char* length) {
    ExtractionSettings column;
    column.method = ExtractionMethod::ByPosition;
    column.startRule = EndpointRule::Number;
    column.endRule = EndpointRule::Number;
    column.startNumber = QString::fromLatin1(start);
    column.startMarker = QStringLiteral("a");
    column.endNumber = QString::fromLatin1(length);
    column.endMarker = QStringLiteral("a");
    column.delimiter = DelimiterChoice::Other;
    column.otherDelimiter = QStringLiteral(",");
    return column;
}

// Built on positions("1", "5") and switched to comma-delimited fields as columns; keep is the
// keep-fields text as typed, e.g. "2,5-".
ExtractionSettings fields(const char* keep, bool quoted) {
    ExtractionSettings column = positions("1", "5");
    column.method = ExtractionMethod::ByDelimiter;
    column.delimiter = DelimiterChoice::Comma;
    column.fieldSplit = FieldSplit::FieldsAsColumns;
    column.keepFields = QString::fromLatin1(keep);
    column.quoted = quoted;
    return column;
}

// Only the endpoint rules and markers change, so the start and end numbers stay "1" and "5".
ExtractionSettings markers(const char* start, const char* end) {
    ExtractionSettings column = positions("1", "5");
    column.startRule = EndpointRule::Marker;
    column.endRule = EndpointRule::Marker;
    column.startMarker = QString::fromUtf8(start);
    column.endMarker = QString::fromUtf8(end);
    return column;
}

// Reads each item as UTF-8, so data rows can hold text such as the curly quotes in the warnings.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// The strip's item texts in row order, e.g. "1: characters 1 to 5".
QStringList labels(const ColumnSetStrip& strip) {
    QStringList out;
    for (int i = 0; i < strip.list()->count(); ++i)
        out << strip.list()->item(i)->text();
    return out;
}

// Clicks the centre of the row on the viewport, so selection goes through the list's mouse
// handling as a user's click would.
void clickItem(QListWidget* list, int row) {
    const QRect item = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
}

// Steps a user takes, one a word: "add", "select<N>", "remove", "left", "right", or
// "<box>=<text>" to type into a settings box named by its key.
void run(Panel& p, const QString& script) {
    // Empty pieces are dropped. "select1" gives mid(6) "1", so row 1. A box step splits at the
    // first '=' only, so the text may hold more '=' signs. A step that matches nothing and names
    // no line edit does nothing.
    for (const QString& step : script.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"add")
            p.strip->button(StripButton::Add)->click();
        else if (step.startsWith(u"select"))
            clickItem(p.strip->list(), step.mid(6).toInt());
        else if (step == u"remove")
            p.strip->button(StripButton::Remove)->click();
        else if (step == u"left")
            p.strip->button(StripButton::MoveLeft)->click();
        else if (step == u"right")
            p.strip->button(StripButton::MoveRight)->click();
        else if (auto* box = p.widget.findChild<QLineEdit*>(step.section(u'=', 0, 0)))
            box->setText(step.section(u'=', 1));
    }
}

} // namespace

// Each slot ending in _data adds rows, and the slot of the same name without it runs once per row.
class TestColumnSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedSplitComesBack_data() {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<FieldSplit>("split");
        QTest::addColumn<QString>("keep");
        QTest::addColumn<bool>("quoted");
        // With nothing stored the split is FieldsAsRows, keep-fields is empty and quoted is false.
        QTest::newRow("none stored") << QStringList() << FieldSplit::FieldsAsRows << "" << false;
        QTest::newRow("columns") << texts({"FieldSplit=Columns", "KeepFields=2-4,1", "Quoted=True"})
                                 << FieldSplit::FieldsAsColumns << "2-4,1" << true;
        // The split name matches in any case, KeepFields comes back exactly as stored with its
        // spaces, and Quoted=1 reads as true.
        QTest::newRow("any case, a number")
            << texts({"FieldSplit=columns", "KeepFields= 3 ", "Quoted=1"})
            << FieldSplit::FieldsAsColumns << " 3 " << true;
        // An unknown split name and an unreadable Quoted both fall back to the defaults.
        QTest::newRow("unknown split") << texts({"FieldSplit=Sideways", "Quoted=maybe"})
                                       << FieldSplit::FieldsAsRows << "" << false;
    }
    void storedSplitComesBack() {
        QFETCH(QStringList, stored);
        QFETCH(FieldSplit, split);
        QFETCH(QString, keep);
        QFETCH(bool, quoted);
        FakeSettingsStore store;
        // "KeepFields=2-4,1" becomes key "KeepFields" and value "2-4,1".
        for (const QString& pair : stored)
            store.values.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
        Panel p(store);
        // Taken straight after construction, so it shows only what RestoreSettings read.
        const ExtractionSettings snapshot = p.panel->snapshot();
        QCOMPARE(snapshot.fieldSplit, split);
        QCOMPARE(snapshot.keepFields, keep);
        QCOMPARE(snapshot.quoted, quoted);
        // Only a line split into columns keeps fields or reads quotes.
        const bool asColumns = split == FieldSplit::FieldsAsColumns;
        // isEnabledTo checks the control's own state relative to the delimiter frame, so it does
        // not matter whether the frame or the window is enabled.
        QCOMPARE(p.panel->keepFields()->isEnabledTo(p.panel->frame(Frame::Delimiter)), asColumns);
        QCOMPARE(p.panel->quoted()->isEnabledTo(p.panel->frame(Frame::Delimiter)), asColumns);
    }

    void splitChangesAreStored_data() {
        QTest::addColumn<std::function<void(SettingsPanel&)>>("change");
        QTest::addColumn<QString>("written");
        using Change = std::function<void(SettingsPanel&)>;
        QTest::newRow("split") << Change([](SettingsPanel& p) {
            // Index 1 of the split box stands for Columns, as the written value shows.
            p.fieldSplit()->setCurrentIndex(1);
        }) << "FieldSplit=Columns";
        QTest::newRow("keep fields")
            << Change([](SettingsPanel& p) { p.keepFields()->setText(QStringLiteral("3,1")); })
            << "KeepFields=3,1";
        QTest::newRow("quoted") << Change([](SettingsPanel& p) { p.quoted()->setChecked(true); })
                                << "Quoted=True";
    }
    void splitChangesAreStored() {
        QFETCH(std::function<void(SettingsPanel&)>, change);
        QFETCH(QString, written);
        FakeSettingsStore store;
        Panel p(store);
        // Counted after construction, so writes made while the panel restores do not count.
        const auto before = store.writes.size();
        change(*p.panel);
        // Each change must write exactly once: writing nothing or twice fails.
        QCOMPARE(store.writes.size(), before + 1);
        QCOMPARE(store.writes.last().first + u'=' + store.writes.last().second, written);
    }

    void keepFieldsCheckedWhenTheFocusLeaves_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("warning"); // empty: none
        // Empty text and a valid list pass silently; "5-" is an open-ended range and is accepted.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("list") << "3,1-2,5-"
                              << "";
        // The warnings quote the typed text in curly quotes.
        QTest::newRow("letters") << "x"
                                 << "“x” is not a field number.";
        QTest::newRow("backwards") << "4-2"
                                   << "The range “4-2” runs backwards.";
    }
    void keepFieldsCheckedWhenTheFocusLeaves() {
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Option6"), QStringLiteral("True"));
        // Stored before the panel is built so the split reads as columns and the keep-fields box
        // is enabled for typing.
        store.values.insert(QStringLiteral("FieldSplit"), QStringLiteral("Columns"));
        Panel p(store);
        // The window is shown and made active so that setFocus and the Tab key take effect.
        p.widget.show();
        QApplication::setActiveWindow(&p.widget);
        QVERIFY(QTest::qWaitForWindowActive(&p.widget));
        QLineEdit* edit = p.panel->keepFields();
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        // Tab moves focus out of the box, which is when the typed text is checked.
        QTest::keyClick(edit, Qt::Key_Tab);
        // A bad entry raises exactly one message box; a good one raises none.
        QCOMPARE(p.boxes.texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
        // After a warning focus stays in the box; otherwise Tab moves it on.
        QCOMPARE(QApplication::focusWidget() == edit, !warning.isEmpty());
    }

    // Written, then read by a new window on the same store.
    void columnSetSurvivesARestart_data() {
        QTest::addColumn<Columns>("columns");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("line");
        // The two flags are the strip's file and line check boxes.
        QTest::newRow("none") << Columns{} << false << false;
        QTest::newRow("one, with its file") << Columns{positions("4", "2")} << true << false;
        QTest::newRow("three, with their lines")
            << Columns{positions("4", "2"), markers("<td>", "</td>"), fields("2,5-", true)} << false
            << true;
    }
    void columnSetSurvivesARestart() {
        QFETCH(Columns, columns);
        QFETCH(bool, file);
        QFETCH(bool, line);
        FakeSettingsStore store;
        {
            // Built in its own scope, so it is destroyed before the second panel exists, and only
            // the store carries the set across.
            Panel first(store);
            for (const ExtractionSettings& column : columns)
                first.strip->append(column);
            first.strip->fileBox()->setChecked(file);
            first.strip->lineBox()->setChecked(line);
        }
        Panel again(store);
        QCOMPARE(again.strip->columns(), columns);
        QCOMPARE(again.strip->fileColumn(), file);
        QCOMPARE(again.strip->lineColumn(), line);
        // The text form also round-trips on its own, without any window.
        QCOMPARE(columnSetFromText(columnSetToText(columns)), columns);
    }

    void damagedSetReadsAsNone_data() {
        QTest::addColumn<QString>("stored");
        // Each row is a stored value that cannot be read as a set.
        QTest::newRow("no JSON") << "[{";
        QTest::newRow("no array") << "{}";
        QTest::newRow("no object") << "[1]";
        QTest::newRow("unknown method") << R"([{"method":"Sideways"}])";
        // Every ']' becomes ",[]]", so "[{...}]" turns into "[{...},[]]": the good object is
        // followed by an entry that is not an object, and the whole set must read as none.
        QTest::newRow("one good, one not")
            << columnSetToText({positions("1", "5")}).replace(u']', QStringLiteral(",[]]"));
    }
    void damagedSetReadsAsNone() {
        QFETCH(QString, stored);
        FakeSettingsStore store;
        store.values.insert(SettingsKeys::ColumnSet.key(), stored);
        Panel p(store);
        QVERIFY(p.strip->columns().empty());
        // The snapshot's columns are empty as well, not just the strip.
        QCOMPARE(p.panel->snapshot().columns, Columns{});
    }

    // The set's columns, the first also as the method fields; the run's settings from the
    // controls.
    void snapshotOfASet_data() {
        QTest::addColumn<Columns>("columns");
        QTest::newRow("one") << Columns{fields("2", false)};
        QTest::newRow("two") << Columns{markers("<td>", "</td>"), positions("4", "2")};
    }
    void snapshotOfASet() {
        QFETCH(Columns, columns);
        FakeSettingsStore store;
        Panel p(store);
        // Set before any column is added; the snapshot takes it from the control, not from a
        // column.
        p.panel->skipLines()->setValue(3);
        for (const ExtractionSettings& column : columns)
            p.strip->append(column);
        // The expected snapshot is the first column with the whole set attached and the skip count
        // from the control.
        ExtractionSettings expected = columns.front();
        expected.columns = columns;
        expected.skipLines = 3;
        QCOMPARE(p.panel->snapshot(), expected);
    }

    void stripEditsTheSet_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("edited");         // -1: none
        QTest::addColumn<QString>("startShown"); // what "Number for start position:" holds
        // After an add nothing is selected, so typing changes only the controls: the second add
        // appends start 4 and Text3 2, labelled "4 to 5", while the first keeps the default 1 to
        // 5.
        QTest::newRow("add") << "add Text1=4 Text3=2 add"
                             << texts({"1: characters 1 to 5", "2: characters 4 to 5"}) << -1
                             << "4";
        // Start 4 with the default 5 gives 4 to 8; selecting column 0 loads its start, 1, back
        // into the controls.
        QTest::newRow("select brings it back")
            << "add Text1=4 add select0" << texts({"1: characters 1 to 5", "2: characters 4 to 8"})
            << 0 << "1";
        // While column 1 is selected, typing edits it: start 7 with Text3 1 becomes "character 7".
        QTest::newRow("selected, edited")
            << "add add select1 Text1=7 Text3=1"
            << texts({"1: characters 1 to 5", "2: character 7"}) << 1 << "7";
        // Clicking the selected column again deselects it, so the typed start 7 reaches the
        // controls but no column.
        QTest::newRow("selected again, left")
            << "add add select1 select1 Text1=7"
            << texts({"1: characters 1 to 5", "2: characters 1 to 5"}) << -1 << "7";
        // The columns are 1 to 5, 2 to 6 and 3 to 7; removing row 1 clears the selection, and the
        // controls keep the last typed start, 2.
        QTest::newRow("removed") << "add Text1=2 add Text1=3 add select1 remove"
                                 << texts({"1: characters 1 to 5", "2: characters 3 to 7"}) << -1
                                 << "2";
        // Moving column 3 left swaps it with column 2, and the edited index follows it to 1.
        QTest::newRow("moved left")
            << "add Text1=2 add Text1=3 add select2 left"
            << texts({"1: characters 1 to 5", "2: characters 3 to 7", "3: characters 2 to 6"}) << 1
            << "3";
        // Column 0 moves to row 1 and stays edited there, so Text3=1 changes it to "character 1".
        QTest::newRow("moved right, edited there")
            << "add Text1=2 add select0 right Text3=1"
            << texts({"1: characters 2 to 6", "2: character 1"}) << 1 << "1";
    }
    void stripEditsTheSet() {
        QFETCH(QString, steps);
        QFETCH(QStringList, labels);
        QFETCH(int, edited);
        QFETCH(QString, startShown);
        FakeSettingsStore store;
        Panel p(store);
        p.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p.widget));
        run(p, steps);
        // Qualified because the local `labels` hides the helper of the same name.
        QCOMPARE(::labels(*p.strip), labels);
        QCOMPARE(p.strip->edited().value_or(-1), edited);
        QCOMPARE(p.panel->text(TextBox::StartNumber)->text(), startShown);
        // After the steps, the stored set reads back as exactly what the strip holds.
        QCOMPARE(columnSetFromText(store.values.value(SettingsKeys::ColumnSet.key())),
                 p.strip->columns());
        // Remove is enabled only while a column is selected for editing.
        QCOMPARE(p.strip->button(StripButton::Remove)->isEnabled(), edited >= 0);
    }

    // The results' columns follow the source choices and the settings.
    void resultsFollow_data() {
        QTest::addColumn<std::function<void(MainWindow&)>>("change");
        QTest::addColumn<bool>("file");
        QTest::addColumn<bool>("line");
        using Change = std::function<void(MainWindow&)>;
        QTest::newRow("file") << Change([](MainWindow& w) {
            w.columnSet().fileBox()->setChecked(true);
        }) << true << false;
        QTest::newRow("line") << Change([](MainWindow& w) {
            w.columnSet().lineBox()->setChecked(true);
        }) << false << true;
        QTest::newRow("a setting") << Change([](MainWindow& w) {
            w.settingsPanel().text(TextBox::EndNumber)->setText(QStringLiteral("9"));
        }) << false << false;
        QTest::newRow("a column added")
            << Change([](MainWindow& w) { w.columnSet().button(StripButton::Add)->click(); })
            << false << false;
    }
    void resultsFollow() {
        QFETCH(std::function<void(MainWindow&)>, change);
        QFETCH(bool, file);
        QFETCH(bool, line);
        // The whole main window, built over fakes by WindowRig.
        WindowRig rig;
        MainWindow& window = rig.load();
        change(window);
        // After every change the results' columns must equal the two source flags plus the current
        // snapshot, so adding a column or editing a setting must update them too.
        const ResultColumns expected{file, line, window.settingsPanel().snapshot()};
        QCOMPARE(window.results().store().columns(), expected);
    }
};

// The moc include below is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestColumnSet)
#include "tst_columnset.moc"
