// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtSettingsStore.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeSettingsStore.h"
#include "ui/SettingsKeys.h"
#include "ui/SettingsPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A main window with the settings controls on it, over a given store.
struct Window {
    // Fixes the size and a bold 9-point Arial font on the window; the placement test checks each
    // control's geometry and that each takes on this font. The panel builds its controls on the
    // widget and reports through the fake message boxes.
    explicit Window(SettingsStore& store) {
        widget.resize(1060, 420);
        widget.setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        panel = new SettingsPanel(&widget, store, boxes);
    }
    // Focus and key tests need an active window; the result is false if it never becomes active,
    // and callers QVERIFY it.
    bool showActive() {
        widget.show();
        QApplication::setActiveWindow(&widget);
        return QTest::qWaitForWindowActive(&widget);
    }

    // Declared before the widget so it is destroyed after it, since members go in reverse order
    // and the panel, built with these boxes, goes with the widget.
    FakeMessageBox boxes;
    QWidget widget;
    SettingsPanel* panel = nullptr; // owned by the window
};

// Clicks the centre of the radio indicator as the style reports it, not the widget's centre, so
// the click lands on the button however far the button has grown to the right.
void clickOption(QRadioButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QRect indicator =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

using Selected = QList<OptionButton>;
using B = OptionButton;

// Lists the checked buttons in the order of AllOptionButtons, so expected lists must follow that
// order for the comparison to pass.
Selected selectedOptions(const SettingsPanel& panel) {
    Selected out;
    for (OptionButton button : AllOptionButtons)
        if (panel.option(button)->isChecked())
            out << button;
    return out;
}

// Joins the store's writes from index from on as "key=value" separated by blanks; taking the count
// before an action limits the text to that action's writes.
QString writesText(const FakeSettingsStore& store, qsizetype from = 0) {
    QStringList parts;
    for (qsizetype i = from; i < store.writes.size(); ++i)
        parts << store.writes[i].first + QLatin1Char('=') + store.writes[i].second;
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestSettingsPanel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row names a control by objectName, its parent's name or "window" for the top widget,
    // its expected geometry and its caption or title.
    void controlsStandWhereTheyBelong_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Option5") << "Option5"
                                 << "window" << QRect(16, 208, 313, 17)
                                 << "Option 1: Extract columns by start and end position";
        // A group box with an empty title that holds the start and end frames.
        QTest::newRow("Frame3") << "Frame3"
                                << "window" << QRect(8, 208, 520, 185) << "";
        QTest::newRow("Frame1") << "Frame1"
                                << "Frame3" << QRect(16, 20, 488, 73) << "Start";
        // Text boxes are compared by exact geometry; only option buttons may be wider than stated.
        QTest::newRow("Text1") << "Text1"
                               << "Frame1" << QRect(256, 16, 209, 23) << "";
        QTest::newRow("Option2") << "Option2"
                                 << "Frame1" << QRect(16, 43, 233, 17)
                                 << "Unique character(s) for start position:";
        QTest::newRow("Frame2") << "Frame2"
                                << "Frame3" << QRect(16, 96, 488, 73) << "End";
        QTest::newRow("Option3") << "Option3"
                                 << "Frame2" << QRect(16, 20, 169, 17)
                                 << "Number for end position:";
        QTest::newRow("Option6") << "Option6"
                                 << "window" << QRect(544, 4, 379, 17)
                                 << "Option 2: Extract each column separated by these character(s)";
        QTest::newRow("Frame4") << "Frame4"
                                << "window" << QRect(536, 4, 520, 145) << "";
        QTest::newRow("Option8") << "Option8"
                                 << "Frame4" << QRect(16, 43, 105, 17) << "Comma-Space";
        QTest::newRow("Option11") << "Option11"
                                  << "Frame4" << QRect(16, 113, 65, 17) << "Others:";
        QTest::newRow("Text5") << "Text5"
                               << "Frame4" << QRect(88, 112, 241, 23) << "";
    }
    // Builds a fresh window per row, so each control is checked as the panel lays it out, before
    // any restore.
    void controlsStandWhereTheyBelong() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        FakeSettingsStore store;
        Window w(store);
        // findChild searches all descendants, so the parent is checked separately.
        auto* control = w.widget.findChild<QWidget*>(name);
        QVERIFY(control);
        // For "window" the top widget's own name is expected, and since names could match by
        // accident the identity is checked too.
        QCOMPARE(control->parentWidget()->objectName(),
                 parent == QLatin1String("window") ? w.widget.objectName() : parent);
        if (parent == QLatin1String("window"))
            QCOMPARE(control->parentWidget(), &w.widget);
        if (auto* button = qobject_cast<QRadioButton*>(control)) {
            // An option button may grow to the right so that its caption is never clipped.
            QCOMPARE(button->geometry().topLeft(), place.topLeft());
            QCOMPARE(button->height(), place.height());
            QVERIFY(button->width() >= place.width());
            QVERIFY2(captionShortfall(button) <= 0, "caption clipped");
            QCOMPARE(button->text(), caption);
        } else {
            // Frames and text boxes must match the rectangle exactly.
            QCOMPARE(control->geometry(), place);
        }
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            QCOMPARE(frame->title(), caption);
        // The font comes from the window, so every control, nested or not, must be bold Arial.
        QCOMPARE(control->font().family(), QStringLiteral("Arial"));
        QVERIFY(control->font().bold());
    }

    void emptyStoreGivesTheFirstStartState() {
        FakeSettingsStore store;
        Window w(store);
        // An empty store makes the restore fall back to the first-start defaults and write them.
        w.panel->RestoreSettings();

        // Default: start and end by number, by position, and Others for the delimiter.
        QCOMPARE(selectedOptions(*w.panel),
                 (Selected{B::StartByNumber, B::EndByNumber, B::ByPosition, B::OtherDelimiter}));
        const QStringList texts{w.panel->text(TextBox::StartNumber)->text(),
                                w.panel->text(TextBox::StartMarker)->text(),
                                w.panel->text(TextBox::EndNumber)->text(),
                                w.panel->text(TextBox::EndMarker)->text(),
                                w.panel->text(TextBox::OtherDelimiter)->text()};
        QCOMPARE(texts, (QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("5"),
                                     QStringLiteral("a"), QStringLiteral(",")}));
        // Only the frames for the chosen method are enabled.
        QVERIFY(w.panel->frame(Frame::Start)->isEnabled());
        QVERIFY(w.panel->frame(Frame::End)->isEnabled());
        QVERIFY(w.panel->frame(Frame::Position)->isEnabled());
        QVERIFY(!w.panel->frame(Frame::Delimiter)->isEnabled());
        // The other-delimiter box is enabled relative to its frame, so it is off only because the
        // frame is and comes back with it.
        QVERIFY(
            w.panel->text(TextBox::OtherDelimiter)->isEnabledTo(w.panel->frame(Frame::Delimiter)));
        // Every selection step on the way writes its whole group; each text is written once.
        QCOMPARE(
            writesText(store),
            QStringLiteral("Option5=True Option6=False "
                           "Option1=True Option2=False "
                           "Option3=True Option4=False "
                           "Option7=True Option8=False Option9=False Option10=False Option11=False "
                           "Option7=False Option8=False Option9=True Option10=False Option11=False "
                           "Option7=False Option8=False Option9=False Option10=False Option11=True "
                           "Text1=1 Text2=a Text3=5 Text4=a Text5=,"));
        // The restore shows no message box.
        QVERIFY(w.boxes.shown.isEmpty());

        // The snapshot carries every text, including those in the disabled delimiter frame.
        ExtractionSettings expected;
        expected.method = ExtractionMethod::ByPosition;
        expected.startRule = EndpointRule::Number;
        expected.endRule = EndpointRule::Number;
        expected.startNumber = QStringLiteral("1");
        expected.startMarker = QStringLiteral("a");
        expected.endNumber = QStringLiteral("5");
        expected.endMarker = QStringLiteral("a");
        expected.delimiter = DelimiterChoice::Other;
        expected.otherDelimiter = QStringLiteral(",");
        QCOMPARE(w.panel->snapshot(), expected);
    }

    // Each row stores raw key=value texts, then compares the checked buttons and the snapshot's
    // method, kept as an int.
    void storedChoicesComeBack_data() {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<Selected>("selected");
        QTest::addColumn<int>("method");
        // Option9 checks Comma, and Option11=False keeps Others from overriding it.
        QTest::newRow("delimiter by comma")
            << QStringList{QStringLiteral("Option5=False"), QStringLiteral("Option6=True"),
                           QStringLiteral("Option9=True"), QStringLiteral("Option11=False")}
            << Selected{B::StartByNumber, B::EndByNumber, B::ByDelimiter, B::Comma}
            << int(ExtractionMethod::ByDelimiter);
        // With both method keys false no method button is checked, the method is NoMethod, and the
        // delimiter group falls back to Others.
        QTest::newRow("both methods false")
            << QStringList{QStringLiteral("Option5=False"), QStringLiteral("Option6=False")}
            << Selected{B::StartByNumber, B::EndByNumber, B::OtherDelimiter}
            << int(ExtractionMethod::NoMethod);
        // Numbers read by zero: "0" is false while "-1" and "1" are true, so start goes to the
        // marker and the method to the delimiter.
        QTest::newRow("numbers") << QStringList{QStringLiteral("Option5=0"),
                                                QStringLiteral("Option6=-1"),
                                                QStringLiteral("Option1=0"),
                                                QStringLiteral("Option2=1")}
                                 << Selected{B::StartByMarker, B::EndByNumber, B::ByDelimiter,
                                             B::OtherDelimiter}
                                 << int(ExtractionMethod::ByDelimiter);
        // Option6 is applied after Option5, so with both true the delimiter method stays checked.
        QTest::newRow("both methods true: the later wins")
            << QStringList{QStringLiteral("Option5=True"), QStringLiteral("Option6=True")}
            << Selected{B::StartByNumber, B::EndByNumber, B::ByDelimiter, B::OtherDelimiter}
            << int(ExtractionMethod::ByDelimiter);
        // Texts that are neither a boolean word nor a number, and the empty text, read as each
        // key's default.
        QTest::newRow("unreadable reads as the default")
            << QStringList{QStringLiteral("Option5=yes"), QStringLiteral("Option6=maybe"),
                           QStringLiteral("Option3="), QStringLiteral("Option4=x")}
            << Selected{B::StartByNumber, B::EndByNumber, B::ByPosition, B::OtherDelimiter}
            << int(ExtractionMethod::ByPosition);
        // All five delimiter keys false leave that group with nothing checked.
        QTest::newRow("whole delimiter group false")
            << QStringList{QStringLiteral("Option7=False"), QStringLiteral("Option8=False"),
                           QStringLiteral("Option9=False"), QStringLiteral("Option10=False"),
                           QStringLiteral("Option11=False")}
            << Selected{B::StartByNumber, B::EndByNumber, B::ByPosition}
            << int(ExtractionMethod::ByPosition);
        // "0" reads false like "False", so neither a start nor an end option is checked.
        QTest::newRow("start and end groups false")
            << QStringList{QStringLiteral("Option1=False"), QStringLiteral("Option2=0"),
                           QStringLiteral("Option3=False"), QStringLiteral("Option4=False")}
            << Selected{B::ByPosition, B::OtherDelimiter} << int(ExtractionMethod::ByPosition);
    }
    void storedChoicesComeBack() {
        QFETCH(QStringList, stored);
        QFETCH(Selected, selected);
        QFETCH(int, method);
        FakeSettingsStore store;
        // Values go straight into the fake store, split at the first '=', without counting as
        // writes.
        for (const QString& pair : stored)
            store.values.insert(pair.section(QLatin1Char('='), 0, 0),
                                pair.section(QLatin1Char('='), 1));
        Window w(store);
        w.panel->RestoreSettings();
        QCOMPARE(selectedOptions(*w.panel), selected);
        QCOMPARE(int(w.panel->snapshot().method), method);
    }

    void neitherMethodStoredLeavesBothSelectable() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Option5"), QStringLiteral("False"));
        store.values.insert(QStringLiteral("Option6"), QStringLiteral("False"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        // No selection step ran for the method group: its keys were not written.
        for (const auto& write : store.writes)
            QVERIFY(write.first != QLatin1String("Option5") &&
                    write.first != QLatin1String("Option6"));
        // No method button is checked, so the snapshot reports NoMethod.
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::NoMethod);
        // Both method buttons stay enabled so either can still be picked.
        QVERIFY(w.panel->option(OptionButton::ByPosition)->isEnabled());
        QVERIFY(w.panel->option(OptionButton::ByDelimiter)->isEnabled());

        // A click runs a selection step, which writes the method group.
        clickOption(w.panel->option(OptionButton::ByDelimiter));
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::ByDelimiter);
        clickOption(w.panel->option(OptionButton::ByPosition));
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::ByPosition);
        // Only the final click's choice remains stored.
        QCOMPARE(store.values.value(QStringLiteral("Option5")), QStringLiteral("True"));
        QCOMPARE(store.values.value(QStringLiteral("Option6")), QStringLiteral("False"));
    }

    void restoringAgainFollowsTheStore() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        // Clears the method and delimiter keys after a first restore, so the second restore must
        // uncheck buttons the first one checked.
        for (OptionButton button : {B::ByPosition, B::ByDelimiter, B::Space, B::CommaSpace,
                                    B::Comma, B::Tab, B::OtherDelimiter})
            store.values.insert(SettingsKeys::key(button).key(), QStringLiteral("False"));
        w.panel->RestoreSettings();
        QCOMPARE(selectedOptions(*w.panel), (Selected{B::StartByNumber, B::EndByNumber}));
        // The cleared groups still work as groups.
        clickOption(w.panel->option(OptionButton::ByDelimiter));
        clickOption(w.panel->option(OptionButton::CommaSpace));
        QCOMPARE(selectedOptions(*w.panel),
                 (Selected{B::StartByNumber, B::EndByNumber, B::ByDelimiter, B::CommaSpace}));
        // Going to position and back leaves CommaSpace checked and ByPosition unchecked, so the
        // method pair is still exclusive.
        clickOption(w.panel->option(OptionButton::ByPosition));
        clickOption(w.panel->option(OptionButton::ByDelimiter));
        QCOMPARE(selectedOptions(*w.panel),
                 (Selected{B::StartByNumber, B::EndByNumber, B::ByDelimiter, B::CommaSpace}));
    }

    void methodChoiceSwitchesTheFramesAndSurvivesARestart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        {
            // Its scope destroys window then store, so the next store reads the file this one
            // wrote.
            QtSettingsStore store(path);
            Window w(store);
            QVERIFY(w.showActive());
            w.panel->RestoreSettings();

            // Choosing the delimiter disables the start, end and position frames and enables the
            // delimiter frame.
            clickOption(w.panel->option(OptionButton::ByDelimiter));
            QVERIFY(!w.panel->frame(Frame::Start)->isEnabled());
            QVERIFY(!w.panel->frame(Frame::End)->isEnabled());
            QVERIFY(!w.panel->frame(Frame::Position)->isEnabled());
            QVERIFY(w.panel->frame(Frame::Delimiter)->isEnabled());
            QVERIFY(!w.panel->text(TextBox::StartNumber)->isEnabled()); // no input, no focus
            QVERIFY(!w.panel->option(OptionButton::StartByNumber)->isEnabled());
            // The heads of the frames stay usable whatever their frames are.
            QVERIFY(w.panel->option(OptionButton::ByPosition)->isEnabled());
            QVERIFY(w.panel->option(OptionButton::ByDelimiter)->isEnabled());
            // ReadSetting returns the stored words "False" and "True" as written.
            QCOMPARE(store.ReadSetting(QStringLiteral("Option5"), QString()),
                     QStringLiteral("False"));
            QCOMPARE(store.ReadSetting(QStringLiteral("Option6"), QString()),
                     QStringLiteral("True"));

            // Back to position re-enables the controls inside, and the delimiter frame's buttons
            // go off with their frame.
            clickOption(w.panel->option(OptionButton::ByPosition));
            QVERIFY(w.panel->frame(Frame::Position)->isEnabled());
            QVERIFY(w.panel->text(TextBox::StartNumber)->isEnabled());
            QVERIFY(!w.panel->frame(Frame::Delimiter)->isEnabled());
            QVERIFY(!w.panel->option(OptionButton::Space)->isEnabled());
            QVERIFY(w.panel->option(OptionButton::ByDelimiter)->isEnabled());

            // The delimiter choice is the state left for the restart.
            clickOption(w.panel->option(OptionButton::ByDelimiter));
        }
        QtSettingsStore store(path);
        Window next(store);
        // The restart finds the delimiter method and enables the frames to match.
        next.panel->RestoreSettings();
        QVERIFY(next.panel->option(OptionButton::ByDelimiter)->isChecked());
        QVERIFY(!next.panel->option(OptionButton::ByPosition)->isChecked());
        QVERIFY(!next.panel->frame(Frame::Position)->isEnabled());
        QVERIFY(next.panel->frame(Frame::Delimiter)->isEnabled());
    }

    // Each fixed delimiter writes its whole group with only its own key True, and every row
    // expects the other-delimiter box to stay disabled.
    void delimiterChoiceWritesItsGroup_data() {
        QTest::addColumn<OptionButton>("option");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<bool>("text5Usable");
        QTest::newRow("Space")
            << B::Space << "Option7=True Option8=False Option9=False Option10=False Option11=False"
            << false;
        QTest::newRow("Comma-Space")
            << B::CommaSpace
            << "Option7=False Option8=True Option9=False Option10=False Option11=False" << false;
        QTest::newRow("Comma")
            << B::Comma << "Option7=False Option8=False Option9=True Option10=False Option11=False"
            << false;
        QTest::newRow("Tab")
            << B::Tab << "Option7=False Option8=False Option9=False Option10=True Option11=False"
            << false;
    }
    // Takes the write count before each click, so each comparison sees just that click's group.
    void delimiterChoiceWritesItsGroup() {
        QFETCH(OptionButton, option);
        QFETCH(QString, writes);
        QFETCH(bool, text5Usable);
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        // The delimiter frame must be enabled before its buttons take a click.
        clickOption(w.panel->option(OptionButton::ByDelimiter));

        const auto before = store.writes.size();
        clickOption(w.panel->option(option));
        QCOMPARE(writesText(store, before), writes);
        QCOMPARE(w.panel->text(TextBox::OtherDelimiter)->isEnabled(), text5Usable);

        const auto beforeOthers = store.writes.size();
        // Others then rewrites the group with Option11 alone True and enables the box.
        clickOption(w.panel->option(OptionButton::OtherDelimiter));
        QCOMPARE(writesText(store, beforeOthers),
                 QStringLiteral(
                     "Option7=False Option8=False Option9=False Option10=False Option11=True"));
        QVERIFY(w.panel->text(TextBox::OtherDelimiter)->isEnabled());
    }

    void startAndEndChoicesDisableNothing() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        const auto before = store.writes.size();
        clickOption(w.panel->option(OptionButton::StartByMarker));
        clickOption(w.panel->option(OptionButton::EndByMarker));
        // Each click writes its own group of two keys.
        QCOMPARE(writesText(store, before),
                 QStringLiteral("Option1=False Option2=True Option3=False Option4=True"));
        // Choosing a marker leaves the number boxes enabled too.
        for (TextBox box :
             {TextBox::StartNumber, TextBox::StartMarker, TextBox::EndNumber, TextBox::EndMarker})
            QVERIFY(w.panel->text(box)->isEnabled());
        QCOMPARE(w.panel->snapshot().startRule, EndpointRule::Marker);
        QCOMPARE(w.panel->snapshot().endRule, EndpointRule::Marker);
    }

    void everyKeystrokeIsStored() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* box = w.panel->text(TextBox::StartMarker);
        box->setFocus();
        // Selecting all lets the first keystroke replace the default "a", so the first write is
        // "<".
        box->selectAll();
        const auto before = store.writes.size();
        // Every keystroke writes the whole text: four keys give four writes, the third ending in a
        // blank.
        QTest::keyClicks(box, QStringLiteral("<t d"));
        QCOMPARE(writesText(store, before),
                 QStringLiteral("Text2=< Text2=<t Text2=<t  Text2=<t d"));
        // The backspace stores the text with its trailing blank.
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(store.values.value(QStringLiteral("Text2")), QStringLiteral("<t "));
        // Texts reach the extraction exactly as typed, blanks and all.
        QCOMPARE(w.panel->snapshot().startMarker, QStringLiteral("<t "));
    }

    // Each row types into a number box, tabs away and says whether the check rejects it: blanks
    // around a number, a sign, a decimal and an empty box pass, while blanks alone, letters and an
    // inner blank fail.
    void numericCheckWhenTheFocusLeaves_data() {
        QTest::addColumn<TextBox>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("12x") << TextBox::StartNumber << "12x" << true;
        QTest::newRow("empty") << TextBox::EndNumber << "" << false;
        QTest::newRow("decimal") << TextBox::EndNumber << "2.5" << false;
        QTest::newRow("blanks around") << TextBox::StartNumber << " 7 " << false;
        QTest::newRow("blanks only") << TextBox::EndNumber << "   " << true;
        QTest::newRow("sign") << TextBox::StartNumber << "-3" << false;
        QTest::newRow("letters") << TextBox::EndNumber << "abc" << true;
        QTest::newRow("inner blank") << TextBox::StartNumber << "1 2" << true;
    }
    void numericCheckWhenTheFocusLeaves() {
        QFETCH(TextBox, box);
        QFETCH(QString, typed);
        QFETCH(bool, rejected);
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* edit = w.panel->text(box);
        edit->setFocus();
        // The check runs when the focus leaves, so the box must hold it first.
        QCOMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        // Delete clears the selected default so only the typed text remains.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        // Tab moves the focus away, which runs the check.
        QTest::keyClick(edit, Qt::Key_Tab);

        // The typed text is stored whether or not the check rejects it.
        QCOMPARE(store.values.value(SettingsKeys::key(box).key()), typed);
        QCOMPARE(edit->text(), typed); // neither cleared nor reverted
        // An accepted number shows nothing and lets the focus go.
        if (!rejected) {
            QVERIFY(w.boxes.shown.isEmpty());
            QVERIFY(QApplication::focusWidget() != edit);
            return;
        }
        // A rejected one shows one exclamation box with an OK button, then returns the focus with
        // the whole text selected from the start for retyping.
        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(w.boxes.shown[0].text, QStringLiteral("Must be numeric entry."));
        QCOMPARE(w.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(w.boxes.shown[0].icon, MessageIcon::Exclamation);
        QCOMPARE(w.boxes.shown[0].buttons, MessageButtons::Ok);
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectionStart(), 0);
        QCOMPARE(edit->selectedText(), typed);
    }

    void clickingIntoTheOtherNumberBoxChecksOnlyTheOneLeft() {
        FakeSettingsStore store;
        // Both number boxes hold bad values, restored without a check.
        store.values.insert(QStringLiteral("Text1"), QStringLiteral("12x"));
        store.values.insert(QStringLiteral("Text3"), QStringLiteral("abc"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QVERIFY(w.boxes.shown.isEmpty());
        QLineEdit* first = w.panel->text(TextBox::StartNumber);
        first->setFocus();
        // The click tries to move the focus into the end box, so only the start box is checked.
        QTest::mouseClick(w.panel->text(TextBox::EndNumber), Qt::LeftButton);
        // Text3 never got the focus, so it has nothing to check: one box, no ping-pong.
        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(first->selectedText(), QStringLiteral("12x"));
    }

    // The press that took the focus from a rejected number goes to the button only after the
    // message; its release went to the message box. The button must not stay drawn pressed.
    void aButtonPressedAwayFromARejectedNumberDoesNotStayPressed() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Text1"), QStringLiteral("12x"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* edit = w.panel->text(TextBox::StartNumber);
        edit->setFocus();
        // A button outside the rejected box, the target of the press.
        QRadioButton* option = w.panel->option(OptionButton::StartByMarker);
        const QPoint on = option->rect().center();

        QTest::mousePress(option, Qt::LeftButton, {}, on);
        // Processing events lets the focus change, and with it the check and its message, run
        // before anything is asserted.
        QCoreApplication::processEvents();

        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!option->isDown());
        QTest::mouseRelease(option, Qt::LeftButton, {}, on);
        QVERIFY(!option->isChecked()); // the click was swallowed
    }

    // Marker boxes take any text, so blanks and letters pass without a message.
    void checkedBoxesHaveNoCheckElsewhere() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        for (TextBox box : {TextBox::StartMarker, TextBox::EndMarker}) {
            QLineEdit* edit = w.panel->text(box);
            edit->setFocus();
            QTest::keyClicks(edit, QStringLiteral("x y"));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        QVERIFY(w.boxes.shown.isEmpty());
    }

    void rejectedNumberIsStoredAndComesBack() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        {
            // A real store on a temporary file; its scope closes it before the restart reads the
            // file.
            QtSettingsStore store(path);
            Window w(store);
            QVERIFY(w.showActive());
            w.panel->RestoreSettings();
            QLineEdit* edit = w.panel->text(TextBox::StartNumber);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("12x"));
            QTest::keyClick(edit, Qt::Key_Tab);
            // One message for the rejected number, yet the text is already stored.
            QCOMPARE(w.boxes.shown.size(), 1);
        }
        QtSettingsStore store(path);
        Window next(store);
        QVERIFY(next.showActive());
        next.panel->RestoreSettings();
        // The rejected text comes back exactly as typed.
        QCOMPARE(next.panel->text(TextBox::StartNumber)->text(), QStringLiteral("12x"));
        QVERIFY(next.boxes.shown.isEmpty()); // the restore runs no check
        QCOMPARE(next.panel->snapshot().startNumber, QStringLiteral("12x"));
    }

    // Texts that a settings file might quote or escape, the empty text, and one longer than
    // QLineEdit's default maximum length of 32767 characters, all expected back unchanged.
    void storedTextsComeBackExactly_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("comma-space") << ", ";
        QTest::newRow("quotes and backslash") << "\"a\\b\"";
        QTest::newRow("semicolon hash equals") << ";#=";
        QTest::newRow("non-ASCII") << QStringLiteral(u"\u00e9\u20ac");
        QTest::newRow("empty") << "";
        QTest::newRow("longer than a default line edit takes") << QString(40000, QLatin1Char('7'));
    }
    void storedTextsComeBackExactly() {
        QFETCH(QString, value);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        {
            // Each key is written through the real store, whose scope closes it before reading.
            QtSettingsStore store(path);
            for (TextBox box : AllTextBoxes)
                store.WriteSetting(SettingsKeys::key(box).key(), value);
        }
        QtSettingsStore store(path);
        Window w(store);
        w.panel->RestoreSettings();
        for (TextBox box : AllTextBoxes) {
            QCOMPARE(w.panel->text(box)->text(), value);
            // The "?" default comes back only for a missing key, so the empty row shows an empty
            // text is stored rather than dropped.
            QCOMPARE(store.ReadSetting(SettingsKeys::key(box).key(), QStringLiteral("?")), value);
        }
        QCOMPARE(w.panel->snapshot().otherDelimiter, value);
    }

    void storedOtherDelimiterShowsWhileDisabled() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Option6"), QStringLiteral("True"));
        store.values.insert(QStringLiteral("Option9"), QStringLiteral("True"));
        // Comma is chosen, so the other-delimiter box is disabled yet shows its stored text.
        store.values.insert(QStringLiteral("Option11"), QStringLiteral("False"));
        store.values.insert(QStringLiteral("Text5"), QStringLiteral("|;"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* edit = w.panel->text(TextBox::OtherDelimiter);
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("|;"));
        // Typing into the disabled box changes neither the box nor the store.
        QTest::keyClicks(edit, QStringLiteral("zz"));
        QCOMPARE(edit->text(), QStringLiteral("|;"));
        QCOMPARE(store.values.value(QStringLiteral("Text5")), QStringLiteral("|;"));
        const ExtractionSettings s = w.panel->snapshot();
        // The snapshot reports the chosen comma and still carries the stored other delimiter.
        QCOMPARE(s.delimiter, DelimiterChoice::Comma);
        QCOMPARE(s.otherDelimiter, QStringLiteral("|;"));

        // Back to the positions: Text5 stays off although its frame is usable again later.
        clickOption(w.panel->option(OptionButton::ByPosition));
        clickOption(w.panel->option(OptionButton::ByDelimiter));
        QVERIFY(!edit->isEnabled());
    }

    // After switching to the delimiter, the snapshot still reports the position controls' rule and
    // raw texts, blanks and letters included.
    void disabledControlsStillReport() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Text1"), QStringLiteral(" 7 "));
        store.values.insert(QStringLiteral("Text3"), QStringLiteral("abc"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        clickOption(w.panel->option(OptionButton::ByDelimiter));
        const ExtractionSettings s = w.panel->snapshot();
        QCOMPARE(s.method, ExtractionMethod::ByDelimiter);
        QCOMPARE(s.startRule, EndpointRule::Number);
        QCOMPARE(s.startNumber, QStringLiteral(" 7 "));
        QCOMPARE(s.endNumber, QStringLiteral("abc"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need.
QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
