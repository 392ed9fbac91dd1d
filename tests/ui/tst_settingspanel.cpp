#include "platform/QtSettingsStore.h"
#include "tests/testsupport/FakeMessageBox.h"
#include "tests/testsupport/FakeSettingsStore.h"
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
    explicit Window(SettingsStore& store) {
        widget.resize(1060, 420);
        widget.setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
        panel = new SettingsPanel(&widget, store, boxes);
    }
    bool showActive() {
        widget.show();
        QApplication::setActiveWindow(&widget);
        return QTest::qWaitForWindowActive(&widget);
    }

    FakeMessageBox boxes;
    QWidget widget;
    SettingsPanel* panel = nullptr; // owned by the window
};

void clickOption(QRadioButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    const QRect indicator =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

QList<int> selectedOptions(const SettingsPanel& panel) {
    QList<int> out;
    for (int n = 1; n <= 11; ++n)
        if (panel.option(n)->isChecked())
            out << n;
    return out;
}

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
    void controlsStandWhereTheyBelong_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Option5") << "Option5"
                                 << "window" << QRect(16, 208, 313, 17)
                                 << "Option 1: Extract columns by start and end position";
        QTest::newRow("Frame3") << "Frame3"
                                << "window" << QRect(8, 208, 520, 185) << "";
        QTest::newRow("Frame1") << "Frame1"
                                << "Frame3" << QRect(16, 20, 488, 73) << "Start";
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
    void controlsStandWhereTheyBelong() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        FakeSettingsStore store;
        Window w(store);
        auto* control = w.widget.findChild<QWidget*>(name);
        QVERIFY(control);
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
            QCOMPARE(control->geometry(), place);
        }
        if (auto* frame = qobject_cast<QGroupBox*>(control))
            QCOMPARE(frame->title(), caption);
        QCOMPARE(control->font().family(), QStringLiteral("Arial"));
        QVERIFY(control->font().bold());
    }

    void emptyStoreGivesTheFirstStartState() {
        FakeSettingsStore store;
        Window w(store);
        w.panel->RestoreSettings();

        QCOMPARE(selectedOptions(*w.panel), (QList<int>{1, 3, 5, 11}));
        const QStringList texts{w.panel->text(1)->text(), w.panel->text(2)->text(),
                                w.panel->text(3)->text(), w.panel->text(4)->text(),
                                w.panel->text(5)->text()};
        QCOMPARE(texts, (QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("5"),
                                     QStringLiteral("a"), QStringLiteral(",")}));
        QVERIFY(w.panel->frame(1)->isEnabled());
        QVERIFY(w.panel->frame(2)->isEnabled());
        QVERIFY(w.panel->frame(3)->isEnabled());
        QVERIFY(!w.panel->frame(4)->isEnabled());
        QVERIFY(w.panel->text(5)->isEnabledTo(w.panel->frame(4)));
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
        QVERIFY(w.boxes.shown.isEmpty());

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

    void storedChoicesComeBack_data() {
        QTest::addColumn<QStringList>("stored"); // key=value pairs
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("method");
        QTest::newRow("delimiter by comma")
            << QStringList{QStringLiteral("Option5=False"), QStringLiteral("Option6=True"),
                           QStringLiteral("Option9=True"), QStringLiteral("Option11=False")}
            << QList<int>{1, 3, 6, 9} << int(ExtractionMethod::ByDelimiter);
        QTest::newRow("both methods false")
            << QStringList{QStringLiteral("Option5=False"), QStringLiteral("Option6=False")}
            << QList<int>{1, 3, 11} << int(ExtractionMethod::NoMethod);
        QTest::newRow("numbers") << QStringList{QStringLiteral("Option5=0"),
                                                QStringLiteral("Option6=-1"),
                                                QStringLiteral("Option1=0"),
                                                QStringLiteral("Option2=1")}
                                 << QList<int>{2, 3, 6, 11} << int(ExtractionMethod::ByDelimiter);
        QTest::newRow("both methods true: the later wins")
            << QStringList{QStringLiteral("Option5=True"), QStringLiteral("Option6=True")}
            << QList<int>{1, 3, 6, 11} << int(ExtractionMethod::ByDelimiter);
        QTest::newRow("unreadable reads as the default")
            << QStringList{QStringLiteral("Option5=yes"), QStringLiteral("Option6=maybe"),
                           QStringLiteral("Option3="), QStringLiteral("Option4=x")}
            << QList<int>{1, 3, 5, 11} << int(ExtractionMethod::ByPosition);
        QTest::newRow("whole delimiter group false")
            << QStringList{QStringLiteral("Option7=False"), QStringLiteral("Option8=False"),
                           QStringLiteral("Option9=False"), QStringLiteral("Option10=False"),
                           QStringLiteral("Option11=False")}
            << QList<int>{1, 3, 5} << int(ExtractionMethod::ByPosition);
        QTest::newRow("start and end groups false")
            << QStringList{QStringLiteral("Option1=False"), QStringLiteral("Option2=0"),
                           QStringLiteral("Option3=False"), QStringLiteral("Option4=False")}
            << QList<int>{5, 11} << int(ExtractionMethod::ByPosition);
    }
    void storedChoicesComeBack() {
        QFETCH(QStringList, stored);
        QFETCH(QList<int>, selected);
        QFETCH(int, method);
        FakeSettingsStore store;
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
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::NoMethod);
        QVERIFY(w.panel->option(5)->isEnabled());
        QVERIFY(w.panel->option(6)->isEnabled());

        clickOption(w.panel->option(6));
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::ByDelimiter);
        clickOption(w.panel->option(5));
        QCOMPARE(w.panel->snapshot().method, ExtractionMethod::ByPosition);
        QCOMPARE(store.values.value(QStringLiteral("Option5")), QStringLiteral("True"));
        QCOMPARE(store.values.value(QStringLiteral("Option6")), QStringLiteral("False"));
    }

    void restoringAgainFollowsTheStore() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        for (int n : {5, 6, 7, 8, 9, 10, 11})
            store.values.insert(QStringLiteral("Option%1").arg(n), QStringLiteral("False"));
        w.panel->RestoreSettings();
        QCOMPARE(selectedOptions(*w.panel), (QList<int>{1, 3}));
        // The cleared groups still work as groups.
        clickOption(w.panel->option(6));
        clickOption(w.panel->option(8));
        QCOMPARE(selectedOptions(*w.panel), (QList<int>{1, 3, 6, 8}));
        clickOption(w.panel->option(5));
        clickOption(w.panel->option(6));
        QCOMPARE(selectedOptions(*w.panel), (QList<int>{1, 3, 6, 8}));
    }

    void methodChoiceSwitchesTheFramesAndSurvivesARestart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quorvane.conf"));
        {
            QtSettingsStore store(path);
            Window w(store);
            QVERIFY(w.showActive());
            w.panel->RestoreSettings();

            clickOption(w.panel->option(6));
            QVERIFY(!w.panel->frame(1)->isEnabled());
            QVERIFY(!w.panel->frame(2)->isEnabled());
            QVERIFY(!w.panel->frame(3)->isEnabled());
            QVERIFY(w.panel->frame(4)->isEnabled());
            QVERIFY(!w.panel->text(1)->isEnabled()); // no input, no focus
            QVERIFY(!w.panel->option(1)->isEnabled());
            // The heads of the frames stay usable whatever their frames are.
            QVERIFY(w.panel->option(5)->isEnabled());
            QVERIFY(w.panel->option(6)->isEnabled());
            QCOMPARE(store.ReadSetting(QStringLiteral("Option5"), QString()),
                     QStringLiteral("False"));
            QCOMPARE(store.ReadSetting(QStringLiteral("Option6"), QString()),
                     QStringLiteral("True"));

            clickOption(w.panel->option(5));
            QVERIFY(w.panel->frame(3)->isEnabled());
            QVERIFY(w.panel->text(1)->isEnabled());
            QVERIFY(!w.panel->frame(4)->isEnabled());
            QVERIFY(!w.panel->option(7)->isEnabled());
            QVERIFY(w.panel->option(6)->isEnabled());

            clickOption(w.panel->option(6));
        }
        QtSettingsStore store(path);
        Window next(store);
        next.panel->RestoreSettings();
        QVERIFY(next.panel->option(6)->isChecked());
        QVERIFY(!next.panel->option(5)->isChecked());
        QVERIFY(!next.panel->frame(3)->isEnabled());
        QVERIFY(next.panel->frame(4)->isEnabled());
    }

    void delimiterChoiceWritesItsGroup_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<bool>("text5Usable");
        QTest::newRow("Space")
            << 7 << "Option7=True Option8=False Option9=False Option10=False Option11=False"
            << false;
        QTest::newRow("Comma-Space")
            << 8 << "Option7=False Option8=True Option9=False Option10=False Option11=False"
            << false;
        QTest::newRow("Comma")
            << 9 << "Option7=False Option8=False Option9=True Option10=False Option11=False"
            << false;
        QTest::newRow("Tab")
            << 10 << "Option7=False Option8=False Option9=False Option10=True Option11=False"
            << false;
    }
    void delimiterChoiceWritesItsGroup() {
        QFETCH(int, option);
        QFETCH(QString, writes);
        QFETCH(bool, text5Usable);
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        clickOption(w.panel->option(6));

        const auto before = store.writes.size();
        clickOption(w.panel->option(option));
        QCOMPARE(writesText(store, before), writes);
        QCOMPARE(w.panel->text(5)->isEnabled(), text5Usable);

        const auto beforeOthers = store.writes.size();
        clickOption(w.panel->option(11));
        QCOMPARE(writesText(store, beforeOthers),
                 QStringLiteral(
                     "Option7=False Option8=False Option9=False Option10=False Option11=True"));
        QVERIFY(w.panel->text(5)->isEnabled());
    }

    void startAndEndChoicesDisableNothing() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        const auto before = store.writes.size();
        clickOption(w.panel->option(2));
        clickOption(w.panel->option(4));
        QCOMPARE(writesText(store, before),
                 QStringLiteral("Option1=False Option2=True Option3=False Option4=True"));
        for (int n = 1; n <= 4; ++n)
            QVERIFY(w.panel->text(n)->isEnabled());
        QCOMPARE(w.panel->snapshot().startRule, EndpointRule::Marker);
        QCOMPARE(w.panel->snapshot().endRule, EndpointRule::Marker);
    }

    void everyKeystrokeIsStored() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* box = w.panel->text(2);
        box->setFocus();
        box->selectAll();
        const auto before = store.writes.size();
        QTest::keyClicks(box, QStringLiteral("<t d"));
        QCOMPARE(writesText(store, before),
                 QStringLiteral("Text2=< Text2=<t Text2=<t  Text2=<t d"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(store.values.value(QStringLiteral("Text2")), QStringLiteral("<t "));
        // Texts reach the extraction exactly as typed, blanks and all.
        QCOMPARE(w.panel->snapshot().startMarker, QStringLiteral("<t "));
    }

    void numericCheckWhenTheFocusLeaves_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("12x") << 1 << "12x" << true;
        QTest::newRow("empty") << 3 << "" << false;
        QTest::newRow("decimal") << 3 << "2.5" << false;
        QTest::newRow("blanks around") << 1 << " 7 " << false;
        QTest::newRow("blanks only") << 3 << "   " << true;
        QTest::newRow("sign") << 1 << "-3" << false;
        QTest::newRow("letters") << 3 << "abc" << true;
        QTest::newRow("inner blank") << 1 << "1 2" << true;
    }
    void numericCheckWhenTheFocusLeaves() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(bool, rejected);
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* edit = w.panel->text(box);
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);

        QCOMPARE(store.values.value(QStringLiteral("Text%1").arg(box)), typed);
        QCOMPARE(edit->text(), typed); // neither cleared nor reverted
        if (!rejected) {
            QVERIFY(w.boxes.shown.isEmpty());
            QVERIFY(QApplication::focusWidget() != edit);
            return;
        }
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
        store.values.insert(QStringLiteral("Text1"), QStringLiteral("12x"));
        store.values.insert(QStringLiteral("Text3"), QStringLiteral("abc"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QVERIFY(w.boxes.shown.isEmpty());
        QLineEdit* first = w.panel->text(1);
        first->setFocus();
        QTest::mouseClick(w.panel->text(3), Qt::LeftButton);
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
        QLineEdit* edit = w.panel->text(1);
        edit->setFocus();
        QRadioButton* option = w.panel->option(2);
        const QPoint on = option->rect().center();

        QTest::mousePress(option, Qt::LeftButton, {}, on);
        QCoreApplication::processEvents();

        QCOMPARE(w.boxes.shown.size(), 1);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!option->isDown());
        QTest::mouseRelease(option, Qt::LeftButton, {}, on);
        QVERIFY(!option->isChecked()); // the click was swallowed
    }

    void checkedBoxesHaveNoCheckElsewhere() {
        FakeSettingsStore store;
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        for (int n : {2, 4}) {
            QLineEdit* edit = w.panel->text(n);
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
            QtSettingsStore store(path);
            Window w(store);
            QVERIFY(w.showActive());
            w.panel->RestoreSettings();
            QLineEdit* edit = w.panel->text(1);
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("12x"));
            QTest::keyClick(edit, Qt::Key_Tab);
            QCOMPARE(w.boxes.shown.size(), 1);
        }
        QtSettingsStore store(path);
        Window next(store);
        QVERIFY(next.showActive());
        next.panel->RestoreSettings();
        QCOMPARE(next.panel->text(1)->text(), QStringLiteral("12x"));
        QVERIFY(next.boxes.shown.isEmpty()); // the restore runs no check
        QCOMPARE(next.panel->snapshot().startNumber, QStringLiteral("12x"));
    }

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
            QtSettingsStore store(path);
            for (int n = 1; n <= 5; ++n)
                store.WriteSetting(QStringLiteral("Text%1").arg(n), value);
        }
        QtSettingsStore store(path);
        Window w(store);
        w.panel->RestoreSettings();
        for (int n = 1; n <= 5; ++n) {
            QCOMPARE(w.panel->text(n)->text(), value);
            QCOMPARE(store.ReadSetting(QStringLiteral("Text%1").arg(n), QStringLiteral("?")),
                     value);
        }
        QCOMPARE(w.panel->snapshot().otherDelimiter, value);
    }

    void storedOtherDelimiterShowsWhileDisabled() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Option6"), QStringLiteral("True"));
        store.values.insert(QStringLiteral("Option9"), QStringLiteral("True"));
        store.values.insert(QStringLiteral("Option11"), QStringLiteral("False"));
        store.values.insert(QStringLiteral("Text5"), QStringLiteral("|;"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        QLineEdit* edit = w.panel->text(5);
        QVERIFY(!edit->isEnabled());
        QCOMPARE(edit->text(), QStringLiteral("|;"));
        QTest::keyClicks(edit, QStringLiteral("zz"));
        QCOMPARE(edit->text(), QStringLiteral("|;"));
        QCOMPARE(store.values.value(QStringLiteral("Text5")), QStringLiteral("|;"));
        const ExtractionSettings s = w.panel->snapshot();
        QCOMPARE(s.delimiter, DelimiterChoice::Comma);
        QCOMPARE(s.otherDelimiter, QStringLiteral("|;"));

        // Back to the positions: Text5 stays off although its frame is usable again later.
        clickOption(w.panel->option(5));
        clickOption(w.panel->option(6));
        QVERIFY(!edit->isEnabled());
    }

    void disabledControlsStillReport() {
        FakeSettingsStore store;
        store.values.insert(QStringLiteral("Text1"), QStringLiteral(" 7 "));
        store.values.insert(QStringLiteral("Text3"), QStringLiteral("abc"));
        Window w(store);
        QVERIFY(w.showActive());
        w.panel->RestoreSettings();
        clickOption(w.panel->option(6));
        const ExtractionSettings s = w.panel->snapshot();
        QCOMPARE(s.method, ExtractionMethod::ByDelimiter);
        QCOMPARE(s.startRule, EndpointRule::Number);
        QCOMPARE(s.startNumber, QStringLiteral(" 7 "));
        QCOMPARE(s.endNumber, QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settingspanel.moc"
