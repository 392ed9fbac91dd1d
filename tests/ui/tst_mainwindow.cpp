// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"
#include "results/ResultsListView.h"
#include "support/Maker.h"
#include "tests/ui/WindowRig.h"
#include "ui/Fonts.h"
#include "ui/PreviewWindow.h"
#include "ui/SettingsPanel.h"
#include "ui/Splash.h"
#include "ui/Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tooltip the file list must carry, compared word for word with the view's own tooltip when the
// lists are checked.
const QString FileListTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move bar to right and out of "
    "window to reveal full names.");
// Tooltip the results list must carry; it is the file list's text without the sentence about
// dragging and dropping.
const QString ResultsTip = QStringLiteral(
    "Double-click item to remove it. Move bar to right and out of window to reveal full names.");

// Copies the cursor image kept in the source tree into the rig's folder, under the same file name,
// so that the window finds it at load. Tests call this before rig.load() when they expect bitmap
// hand cursors; without the file they expect the plain arrow cursor, even while the window's
// pointer state still says Hand.
void copyHandPointer(const QTemporaryDir& folder) {
    QFile::copy(QStringLiteral(TESSALY_SOURCE_DIR "/app/shipped/HAND-M.CUR"),
                folder.filePath(QStringLiteral("HAND-M.CUR")));
}

// Reads every row's text from the results store in order, rather than from the view, so a check
// does not depend on whether the model has already announced the rows.
QStringList rowsOf(const ResultsModel& model) {
    QStringList rows;
    for (qsizetype i = 0; i < model.store().size(); ++i)
        rows << model.store().text(i);
    return rows;
}

} // namespace

// Each test slot builds its own WindowRig and loads a fresh window, so nothing carries from one
// test to the next. Each _data slot feeds its rows to the slot of the same name, and QFETCH takes
// the values by column name.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row per control: its object name, its rectangle at the designed window size, and its
    // caption. The lists have an empty caption, which is never read.
    void controlsStandWhereDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("caption");
        QTest::newRow("ListView1") << "ListView1" << QRect(8, 8, 520, 125) << "";
        QTest::newRow("PushButton1") << "PushButton1" << QRect(8, 141, 256, 27) << "Add File(s)";
        QTest::newRow("PushButton4")
            << "PushButton4" << QRect(272, 141, 256, 27) << "Add All File(s) In Folder";
        QTest::newRow("PushButton3") << "PushButton3" << QRect(8, 175, 256, 27) << "Clear List";
        QTest::newRow("PushButton11")
            << "PushButton11" << QRect(272, 175, 256, 27) << "Load Sample/Example Files";
        QTest::newRow("PushButton7")
            << "PushButton7" << QRect(536, 156, 520, 27) << "Extract Columns From File(s)";
        QTest::newRow("ListView2") << "ListView2" << QRect(536, 216, 520, 77) << "";
        QTest::newRow("PushButton6")
            << "PushButton6" << QRect(536, 299, 256, 27) << "Save Results As Text File";
        QTest::newRow("PushButton2")
            << "PushButton2" << QRect(800, 299, 256, 27) << "Save As Comma Delim. Text File";
        QTest::newRow("PushButton5")
            << "PushButton5" << QRect(536, 333, 256, 27) << "Save Results As Excel File";
        QTest::newRow("PushButton8")
            << "PushButton8" << QRect(800, 333, 256, 27) << "Copy Results To Clipboard";
        QTest::newRow("PushButton9")
            << "PushButton9" << QRect(536, 367, 256, 27) << "Clear Results";
        QTest::newRow("PushButton10") << "PushButton10" << QRect(800, 367, 256, 27) << "Help";
    }
    // The geometry is compared exactly, so any change to the designed layout must be mirrored in
    // the rows above.
    void controlsStandWhereDesigned() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QString, caption);
        WindowRig rig;
        rig.load();
        QWidget* control = rig.control(name);
        QVERIFY(control);
        // The control must sit directly on the window, because geometry() is relative to the
        // parent and the rows give window coordinates.
        QCOMPARE(control->parentWidget(), rig.window.get());
        QCOMPARE(control->geometry(), place);
        // qobject_cast gives null for the list views, so only push buttons have their caption and
        // font checked.
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
            QCOMPARE(button->font().family(), QStringLiteral("Arial"));
            QCOMPARE(button->font().pointSizeF(), 11.25);
            QVERIFY(button->font().bold());
            // The caption fits the button whatever font stands in for Arial.
            QVERIFY(button->sizeHint().width() <= place.width());
        }
    }

    // 200 pixels wider and 100 higher: each list takes half the width and all the height, what
    // stands below a list moves down with it, the right column moves right, nothing else grows.
    void extraRoomGoesToTheLists_data() {
        // A width of -1 in a row stands for whatever width the control had before the resize.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // The window grows from 1064x401 to 1264x501. This list goes from 520x125 to 620x225: half
        // of the extra 200 in width and all of the extra 100 in height.
        QTest::newRow("file list") << "ListView1" << QRect(8, 8, 620, 225);
        // This button moves down by the 100 the list above it gained, from y 175 to y 275, and
        // keeps its x and size.
        QTest::newRow("its button") << "PushButton11" << QRect(272, 275, 256, 27);
        QTest::newRow("position settings") << "Frame3" << QRect(8, 308, 520, 185);
        QTest::newRow("their option") << "Option5" << QRect(16, 308, -1, 17);
        // Everything in the right column moves right by the 100 the file list gained; for example
        // the extract button goes from x 536 to x 636.
        QTest::newRow("delimiter settings") << "Frame4" << QRect(636, 4, 520, 145);
        QTest::newRow("their option") << "Option6" << QRect(644, 4, -1, 17);
        QTest::newRow("extract button") << "PushButton7" << QRect(636, 156, 520, 27);
        // This list goes from 536,216 520x77 to 636,216 620x177: it shifts right, takes the other
        // half of the extra width, and takes all the extra height.
        QTest::newRow("results list") << "ListView2" << QRect(636, 216, 620, 177);
        // The strip only widens: its height stays 25 and its top stays at 188.
        QTest::newRow("column set, only wider") << "ColumnSetStrip" << QRect(636, 188, 620, 25);
        // The last button moves both right and down by 100, from 800,367 to 900,467.
        QTest::newRow("its last button") << "PushButton10" << QRect(900, 467, 256, 27);
    }
    // Grows the window, checks the control's place, then shrinks the window back to check that the
    // growth is undone.
    void extraRoomGoesToTheLists() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        WindowRig rig;
        MainWindow& window = rig.load();
        QWidget* control = rig.control(name);
        QVERIFY(control);
        // This width is read before any resize, because an option button may have been sized to
        // fit its caption rather than to the design.
        const int fittedWidth = control->width(); // an option button may fit its caption
        window.resize(1264, 501);
        if (place.width() < 0)
            place.setWidth(fittedWidth);
        QCOMPARE(control->geometry(), place);
        // Back at the designed size, every control other than an option button returns to its
        // designed width: the width stored for it, converted from twips to pixels.
        window.resize(1064, 401);
        QCOMPARE(control->width(), name.startsWith(u"Option")
                                       ? fittedWidth
                                       : Twips::toPixels(Twips::designed(control)).width());
    }

    // The place is remembered once the window has settled, and comes back at the next start;
    // one that lies off every screen is brought onto one; a damaged one counts as none.
    void placeIsRemembered_data() {
        // "stored" is the WindowPlace text in the form x,y,width,height, and "maximised" is the
        // WindowMaximized text "True" or "False".
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("maximised");
        QTest::addColumn<QRect>("expected"); // empty: the designed size, centred
        QTest::newRow("none") << QString() << QString() << QRect();
        QTest::newRow("remembered") << "20,40,1100,450"
                                    << "False" << QRect(20, 40, 1100, 450);
        // A stored size below the minimum is raised to 1064x401, and the stored position is kept.
        QTest::newRow("smaller than designed") << "20,40,300,200"
                                               << "False" << QRect(20, 40, 1064, 401);
        // A top-left of (-1, -1) marks a row whose position cannot be known in advance. Only the
        // size and the position relative to the screen are checked.
        QTest::newRow("off every screen") << "5000,-3000,1100,450"
                                          << "False" << QRect(QPoint(-1, -1), QSize(1100, 450));
        // Text that does not parse as four numbers leads to the same result as the "none" row.
        QTest::newRow("damaged") << "20,40,zero"
                                 << "False" << QRect();
        // A maximised window still keeps the stored rectangle as its normal geometry.
        QTest::newRow("maximised") << "20,40,1100,450"
                                   << "True" << QRect(20, 40, 1100, 450);
    }
    void placeIsRemembered() {
        QFETCH(QString, stored);
        QFETCH(QString, maximised);
        QFETCH(QRect, expected);
        WindowRig rig;
        // Both keys are written only when a place is given, so the "none" row starts with an empty
        // store.
        if (!stored.isEmpty()) {
            rig.store.values.insert(QStringLiteral("WindowPlace"), stored);
            rig.store.values.insert(QStringLiteral("WindowMaximized"), maximised);
        }
        MainWindow& window = rig.load();
        // Each write is a key-value pair. No key beginning with "Window" may be written while the
        // window loads.
        for (const auto& write : rig.store.writes) // a start leaves the place as it was
            QVERIFY(!write.first.startsWith(u"Window"));
        const QRect screen = window.screen()->availableGeometry();
        QCOMPARE(window.isMaximized(), maximised == u"True");
        const QRect normal = window.normalGeometry();
        // A null QRect (the "none" and "damaged" rows) expects the designed size, with the frame
        // centred horizontally on the whole screen.
        if (expected.isNull()) {
            QCOMPARE(normal.size(), QSize(1064, 401));
            QCOMPARE(window.frameGeometry().center().x(), window.screen()->geometry().center().x());
        } else if (expected.topLeft() == QPoint(-1, -1)) {
            // Example: a stored 1100x450 is first bounded to the available screen size and then
            // raised to at least 1064x401. On a 1920x1080 screen it stays 1100x450.
            QCOMPARE(normal.size(),
                     expected.size().boundedTo(screen.size()).expandedTo(QSize(1064, 401)));
            // Part of the window must lie on the available area, and its top must not be above
            // that area.
            QVERIFY(screen.intersects(normal));
            QVERIFY(normal.top() >= screen.top());
        } else {
            QCOMPARE(normal, expected);
        }

        // showNormal comes first so that setGeometry changes the normal geometry. This also lets
        // the maximised row save "False" afterwards.
        window.showNormal();
        window.setGeometry(30, 50, 1200, 500);
        // QTRY_COMPARE polls until a timeout, because the place is stored only once the window has
        // settled, not during setGeometry.
        QTRY_COMPARE(rig.store.values.value(QStringLiteral("WindowPlace")),
                     QStringLiteral("30,50,1200,500"));
        // The "False" default lets the check pass whether the key was written as "False" or never
        // written at all.
        QCOMPARE(rig.store.values.value(QStringLiteral("WindowMaximized"), u"False"_s),
                 QStringLiteral("False"));
    }

    // The keyboard alone: Enter presses the focused button, Tab passes over the choices that are
    // not checked, Esc closes the preview.
    void keyboard_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("check"); // an option button clicked first
        QTest::addColumn<int>("key");
        // An empty value means a different check. For Enter on Help, one message box must have
        // been shown; for Esc, the preview must be hidden.
        QTest::addColumn<QString>("focused"); // afterwards; empty: see below
        QTest::newRow("Enter on Help") << "PushButton10"
                                       << "" << int(Qt::Key_Return) << "";
        // Option1 is checked at a fresh start, so Tab from Option5 lands on it.
        QTest::newRow("Tab onto the checked start") << "Option5"
                                                    << "" << int(Qt::Key_Tab) << "Option1";
        // With Option2 clicked, Option1 is no longer checked and Tab passes over it. Focus goes to
        // Text1, which comes before Option2 in the tab order.
        QTest::newRow("Tab past the start not checked") << "Option5"
                                                        << "Option2" << int(Qt::Key_Tab) << "Text1";
        QTest::newRow("Tab from its box onto it") << "Text1"
                                                  << "Option2" << int(Qt::Key_Tab) << "Option2";
        // An empty "from" sends the test down the preview path instead of the main window's
        // controls.
        QTest::newRow("Esc in the preview") << ""
                                            << "" << int(Qt::Key_Escape) << "";
    }
    void keyboard() {
        QFETCH(QString, from);
        QFETCH(QString, check);
        QFETCH(int, key);
        QFETCH(QString, focused);
        WindowRig rig;
        MainWindow& window = rig.load();
        // The window must be active for key events to reach it and for QApplication::focusWidget()
        // to report a widget.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The option is clicked before focus is set, so its checked state is already in place when
        // Tab moves.
        if (!check.isEmpty())
            QTest::mouseClick(rig.control<QRadioButton>(check), Qt::LeftButton);
        if (from.isEmpty()) {
            window.showPreview();
            QVERIFY(QTest::qWaitForWindowActive(window.preview()));
            // The key goes to the preview's table, and the preview must close in answer to it.
            QTest::keyClick(window.preview()->table(), Qt::Key(key));
            QVERIFY(!window.preview()->isVisible());
            return;
        }
        QWidget* start = rig.control(from);
        start->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(start, Qt::Key(key));
        // Enter on Help runs the Help command, which shows exactly one box.
        if (focused.isEmpty())
            QCOMPARE(rig.boxes.shown.size(), 1); // the button's command ran
        else
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // Checks the designed size, which is also the minimum size, a white palette with no style
    // sheet, a bold 9-point Arial font, an icon, and a centred position.
    void windowIsWhiteAndCentred() {
        WindowRig rig;
        MainWindow& window = rig.load();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Tessaly"));
        QCOMPARE(window.size(), QSize(1064, 401));
        QCOMPARE(window.minimumSize(), QSize(1064, 401));
        QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(window.styleSheet().isEmpty());
        QCOMPARE(window.font().family(), QStringLiteral("Arial"));
        QCOMPARE(window.font().pointSize(), 9);
        QVERIFY(window.font().bold());
        QVERIFY(!window.windowIcon().isNull());
        const QRect screen = window.screen()->geometry();
        const QSize outer = window.frameGeometry().size();
        // Worked example: on a 1920x1080 screen with a 1080x440 frame, integer division gives the
        // top-left (420, 320).
        QCOMPARE(window.frameGeometry().topLeft(),
                 QPoint(screen.x() + (screen.width() - outer.width()) / 2,
                        screen.y() + (screen.height() - outer.height()) / 2));
    }

    void eachListHasOneColumn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("tip");
        QTest::newRow("files") << "ListView1"
                               << "File(s)" << FileListTip;
        QTest::newRow("results") << "ListView2"
                                 << "Results" << ResultsTip;
    }
    void eachListHasOneColumn() {
        QFETCH(QString, name);
        QFETCH(QString, header);
        QFETCH(QString, tip);
        WindowRig rig;
        rig.load();
        auto* list = rig.control<QAbstractItemView>(name);
        QVERIFY(list);
        QCOMPARE(list->model()->columnCount(), 1);
        QCOMPARE(list->model()->headerData(0, Qt::Horizontal).toString(), header);
        // The horizontal header is found among the view's children, so the test works for any view
        // type that has a header.
        const QHeaderView* columns = nullptr;
        for (const QHeaderView* part : list->findChildren<QHeaderView*>())
            if (part->orientation() == Qt::Horizontal)
                columns = part;
        QVERIFY(columns);
        QVERIFY(!columns->isHidden());
        // At 15 twips per pixel, 7000 / 15 = 466.7, which rounds to 467.
        QCOMPARE(columns->sectionSize(0), 467); // 7000 twips
        QCOMPARE(list->toolTip(), tip);
    }

    void emptyStoreGivesTheFirstStartSettings() {
        WindowRig rig;
        MainWindow& window = rig.load();
        QList<OptionButton> selected;
        // The list is built in AllOptionButtons order, so the expected list must follow that order
        // too.
        for (OptionButton button : AllOptionButtons)
            if (window.settingsPanel().option(button)->isChecked())
                selected << button;
        QCOMPARE(selected,
                 (QList<OptionButton>{OptionButton::StartByNumber, OptionButton::EndByNumber,
                                      OptionButton::ByPosition, OptionButton::OtherDelimiter}));
        QStringList texts;
        // One text per box, in AllTextBoxes order; there are five boxes.
        for (TextBox box : AllTextBoxes)
            texts << window.settingsPanel().text(box)->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("5"),
                                     QStringLiteral("a"), QStringLiteral(",")}));
        // The first start writes its defaults to the store, the unchecked options included, as the
        // "False" for Option9 shows.
        QCOMPARE(rig.store.values.value(QStringLiteral("Option5")), QStringLiteral("True"));
        QCOMPARE(rig.store.values.value(QStringLiteral("Option11")), QStringLiteral("True"));
        QCOMPARE(rig.store.values.value(QStringLiteral("Option9")), QStringLiteral("False"));
        // Nothing shown but the window: no picture beside the program, no box.
        QVERIFY(rig.boxes.shown.isEmpty());
        // The splash stays hidden at an ordinary start.
        QVERIFY(!window.splash().isVisible());
    }

    // Settings that cannot be saved are said once a run, with the file, once the window shows;
    // the window goes on working with the change.
    void settingsThatCannotBeSavedAreSaidOnce_data() {
        // Whether the store fails during load, whether it fails after load, and how many message
        // boxes are expected.
        QTest::addColumn<bool>("failFromTheStart");
        QTest::addColumn<bool>("failLater");
        QTest::addColumn<int>("boxes");
        QTest::newRow("every write kept") << false << false << 0;
        // Any failure, whether at start, later, or both, gives exactly one box for the whole run.
        QTest::newRow("from the start") << true << true << 1;
        QTest::newRow("at a later change") << false << true << 1;
        QTest::newRow("at the start only") << true << false << 1;
    }
    void settingsThatCannotBeSavedAreSaidOnce() {
        QFETCH(bool, failFromTheStart);
        QFETCH(bool, failLater);
        QFETCH(int, boxes);
        WindowRig rig;
        // Failing is set before load, so the first-start writes already fail.
        rig.store.failing = failFromTheStart;
        bool shownOverTheWindow = true;
        // Called at every box shown. Once any box appears while the window is hidden, the && keeps
        // the flag false for the rest of the test.
        rig.boxes.onShow = [&](const FakeMessageBox::Shown&) {
            shownOverTheWindow = shownOverTheWindow && rig.window->isVisible();
        };
        MainWindow& window = rig.load();
        // Loading declares each setting key in the store, including ones that have no control of
        // their own, such as SaveFolder.
        QVERIFY(rig.store.declared.contains(QStringLiteral("Text5")));
        QVERIFY(rig.store.declared.contains(QStringLiteral("SaveFolder")));
        // The failure mode changes only after load, so the later changes meet the second setting.
        rig.store.failing = failLater;
        QLineEdit* box = window.settingsPanel().text(TextBox::StartMarker);
        // This box starts as "a" at a fresh start, so typing "bc" leaves "abc" in it, whether or
        // not saving works.
        QTest::keyClicks(box, QStringLiteral("bc"));
        // Clicking ByDelimiter must still enable the delimiter frame when the store refuses the
        // change.
        window.settingsPanel().option(OptionButton::ByDelimiter)->click();

        QCOMPARE(box->text(), QStringLiteral("abc"));
        QVERIFY(window.settingsPanel().frame(Frame::Delimiter)->isEnabled());
        QCOMPARE(rig.boxes.shown.size(), boxes);
        if (boxes == 0)
            return;
        QVERIFY(shownOverTheWindow);
        QCOMPARE(rig.boxes.shown[0].icon, MessageIcon::Exclamation);
        // The text uses \r as its line break and names the settings file. It must be the first box
        // even when later writes fail again.
        QCOMPARE(rig.boxes.shown[0].text,
                 QStringLiteral("Your settings cannot be saved in\r/home/user/.config/"
                                "Quorvane.conf\r\rTessaly goes on working, but the changes you "
                                "make to its settings will not be there at the next start."));
    }

    // "tessaly FILE..." (a file manager's "Open With"): the files join the list once the window
    // has loaded, as dropped ones do.
    void filesNamedAtStartAreAdded_data() {
        // Names beginning with "/" are rewritten below into absolute paths inside the rig's
        // folder.
        QTest::addColumn<QStringList>("names");   // relative to the rig's folder, or "/..."
        QTest::addColumn<QStringList>("entries"); // relative to the rig's folder
        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("two files, in order")
            << QStringList{QStringLiteral("b.txt"), QStringLiteral("a.txt")}
            << QStringList{QStringLiteral("b.txt"), QStringLiteral("a.txt")};
        QTest::newRow("an absolute name")
            << QStringList{QStringLiteral("/a.txt")} << QStringList{QStringLiteral("a.txt")};
        // A folder contributes its files, not itself.
        QTest::newRow("a folder: its files")
            << QStringList{QStringLiteral("sub")} << QStringList{QStringLiteral("sub/c.txt")};
        // A missing file is listed as it would be from a drop, and no box is shown for it.
        QTest::newRow("a missing file, as a drop takes it")
            << QStringList{QStringLiteral("gone.txt")} << QStringList{QStringLiteral("gone.txt")};
    }
    void filesNamedAtStartAreAdded() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, entries);
        WindowRig rig;
        rig.writeFile(QStringLiteral("a.txt"), "a");
        rig.writeFile(QStringLiteral("b.txt"), "b");
        QVERIFY(QDir(rig.folder.path()).mkdir(QStringLiteral("sub")));
        rig.writeFile(QStringLiteral("sub/c.txt"), "c");
        // The current directory moves to the rig's folder so that relative names resolve there.
        // The old directory is put back right after the files are added.
        const QString home = QDir::currentPath();
        QVERIFY(QDir::setCurrent(rig.folder.path()));
        for (QString& name : names)
            if (name.startsWith(QLatin1Char('/')))
                name = rig.folder.path() + name;
        MainWindow& window = rig.load();
        window.addStartFiles(names);
        QDir::setCurrent(home);

        QStringList listed;
        // Entries are numbered from 1 to EntryCount.
        for (int i = 1; i <= window.fileList().EntryCount(); ++i)
            listed << window.fileList().EntryText(i);
        // The list holds absolute paths, so the expected names are made absolute before comparing.
        for (QString& entry : entries)
            entry = rig.folder.filePath(entry);
        QCOMPARE(listed, entries);
        QVERIFY(rig.boxes.shown.isEmpty());
    }

    // Draws just around 7 and at both ends of the range 1 to 100; only 7 opens the site.
    void siteOpensOnlyOnSeven_data() {
        QTest::addColumn<int>("draw");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("1") << 1 << QStringList();
        QTest::newRow("6") << 6 << QStringList();
        QTest::newRow("7") << 7 << QStringList{Maker::WebSite};
        QTest::newRow("8") << 8 << QStringList();
        QTest::newRow("100") << 100 << QStringList();
    }
    void siteOpensOnlyOnSeven() {
        QFETCH(int, draw);
        QFETCH(QStringList, opened);
        WindowRig rig;
        // The wall clock reads 10:20:30.900. The seed counts whole seconds since midnight, 10*3600
        // + 20*60 + 30 = 37230, so the milliseconds are dropped.
        rig.clock.wallClock = QDateTime(QDate(2026, 12, 8), QTime(10, 20, 30, 900));
        // The fake random source hands back this draw as the first and only value drawn.
        rig.random.draws = {draw};
        MainWindow& window = rig.load();
        QCOMPARE(rig.shell.urls, opened);
        QCOMPARE(rig.random.seeds, (QList<std::uint32_t>{10 * 3600 + 20 * 60 + 30}));
        // Exactly one draw is made, in the range 1 to 100.
        QCOMPARE(rig.random.ranges, (QList<std::pair<int, int>>{{1, 100}}));
        QVERIFY(window.isVisible()); // loads normally either way
    }

    void hoverSetsThePointer_data() {
        QTest::addColumn<bool>("handImage");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("at"); // (-1, -1): the control's centre
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("cursor");
        // "kept" is Arrow, the shape set just before hovering. A row expecting it means the hover
        // left the pointer alone.
        const int hand = int(PointerShape::Hand), def = int(PointerShape::Default),
                  kept = int(PointerShape::Arrow);
        const QPoint centre(-1, -1);
        // Every case runs twice. With the hand image, buttons show a bitmap cursor; without it
        // they show the arrow cursor, while the pointer state is Hand both times.
        for (bool image : {true, false}) {
            const char* tag = image ? "hand image" : "no image";
            const int handCursor = image ? Qt::BitmapCursor : Qt::ArrowCursor;
            // All eleven push buttons give the hand.
            for (int b = 1; b <= 11; ++b)
                QTest::addRow("%s: PushButton%d", tag, b)
                    << image << QStringLiteral("PushButton%1").arg(b) << centre << hand
                    << handCursor;
            // (531, 100) lies in the gap between the left column, which ends at x 528, and the
            // right column, which starts at x 536, so the point is on the window itself.
            QTest::addRow("%s: background", tag)
                << image << "Form1" << QPoint(531, 100) << def << int(Qt::ArrowCursor);
            QTest::addRow("%s: ListView1", tag)
                << image << "ListView1" << centre << def << int(Qt::ArrowCursor);
            // A point 5 pixels from the list's top lies on its header.
            QTest::addRow("%s: ListView2 header", tag)
                << image << "ListView2" << QPoint(100, 5) << def << int(Qt::ArrowCursor);
            QTest::addRow("%s: Frame3 empty area", tag)
                << image << "Frame3" << QPoint(260, 178) << def << int(Qt::ArrowCursor);
            QTest::addRow("%s: Frame4 empty area", tag)
                << image << "Frame4" << QPoint(300, 140) << def << int(Qt::ArrowCursor);
            QTest::addRow("%s: Frame1 caption", tag)
                << image << "Frame1" << QPoint(300, 3) << def << int(Qt::ArrowCursor);
            // Option buttons and text boxes do not change the pointer, so it stays as it was
            // before the hover.
            QTest::addRow("%s: Option5", tag)
                << image << "Option5" << centre << kept << int(Qt::ArrowCursor);
            QTest::addRow("%s: Option1", tag)
                << image << "Option1" << centre << kept << int(Qt::ArrowCursor);
            QTest::addRow("%s: Text1", tag)
                << image << "Text1" << centre << kept << int(Qt::ArrowCursor);
        }
    }
    void hoverSetsThePointer() {
        QFETCH(bool, handImage);
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(int, pointer);
        QFETCH(int, cursor);
        WindowRig rig;
        if (handImage)
            copyHandPointer(rig.folder);
        MainWindow& window = rig.load();
        // "Form1" stands for the window itself, which rig.control does not look up.
        QWidget* control = name == QLatin1String("Form1") ? &window : rig.control(name);
        QVERIFY(control);
        // A shape no hover rule gives, to see whether the move changed it.
        window.windowPointer().setPointer(PointerShape::Arrow);
        hoverOver(control, at == QPoint(-1, -1) ? control->rect().center() : at);
        QCOMPARE(int(window.windowPointer().pointer()), pointer);
        // childAt finds the deepest widget under the point; when there is none, the window's own
        // cursor is checked.
        QWidget* under = window.childAt(
            control->mapTo(&window, at == QPoint(-1, -1) ? control->rect().center() : at));
        QCOMPARE(int((under ? under : &window)->cursor().shape()), cursor);
    }

    // Uses real mouse moves through QTest::mouseMove instead of the rig's hoverOver, and follows a
    // path from one control to the next.
    void realMouseMovesFollowTheRules() {
        WindowRig rig;
        copyHandPointer(rig.folder);
        MainWindow& window = rig.load();
        window.move(0, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(window.button(WindowButton::AddFiles));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Hand);
        // An option button keeps the Hand left by the button before it, just as the hover rows
        // expect.
        QTest::mouseMove(window.settingsPanel().option(OptionButton::ByPosition));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Hand);
        // The gap between the columns sets the pointer back to Default.
        QTest::mouseMove(&window, QPoint(531, 100));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default);
        QTest::mouseMove(window.button(WindowButton::ClearList));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Hand);
        QTest::mouseMove(rig.control(QStringLiteral("ListView1")));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default);
    }

    void handImageKeepsItsHotSpot() {
        WindowRig rig;
        copyHandPointer(rig.folder);
        MainWindow& window = rig.load();
        hoverOver(window.button(WindowButton::Extract));
        const QCursor shown = window.button(WindowButton::Extract)->cursor();
        QCOMPARE(shown.shape(), Qt::BitmapCursor);
        // The image keeps its 32x32 size and its hot spot of (5, 0) instead of taking a default
        // hot spot.
        QCOMPARE(shown.hotSpot(), QPoint(5, 0));
        QCOMPARE(shown.pixmap().size(), QSize(32, 32));
        // The same pointer over every control of the window, text boxes included.
        QCOMPARE(window.settingsPanel().text(TextBox::StartNumber)->cursor().shape(),
                 Qt::BitmapCursor);
        // Hovering the background takes the hand off every control: the text box goes back to its
        // I-beam and the button to an arrow.
        hoverOver(&window, QPoint(531, 100));
        QCOMPARE(window.settingsPanel().text(TextBox::StartNumber)->cursor().shape(),
                 Qt::IBeamCursor);
        QCOMPARE(window.button(WindowButton::Extract)->cursor().shape(), Qt::ArrowCursor);
    }

    void hourglassStaysWhileHoveringDuringARun() {
        WindowRig rig;
        copyHandPointer(rig.folder);
        MainWindow& window = rig.load();
        // With the first-start settings, positions 1 to 5, each file's single line gives "abcde"
        // and "ijklm".
        window.fileList().AppendEntry(rig.writeFile(QStringLiteral("one.txt"), "abcdefgh\n"));
        window.fileList().AppendEntry(rig.writeFile(QStringLiteral("two.txt"), "ijklmnop\n"));
        QList<PointerShape> seen;
        QList<Qt::CursorShape> shown;
        // The rig calls this each time the run yields to events. It hovers two buttons and the
        // background, then records the pointer state and the extract button's cursor after each
        // hover.
        rig.events.onYield = [&](int) {
            for (QWidget* w : {static_cast<QWidget*>(window.button(WindowButton::Extract)),
                               static_cast<QWidget*>(window.button(WindowButton::Help)),
                               static_cast<QWidget*>(&window)}) {
                hoverOver(w, w == &window ? QPoint(531, 100) : w->rect().center());
                seen << window.windowPointer().pointer();
                shown << window.button(WindowButton::Extract)->cursor().shape();
            }
        };
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        // At least the yield before each file; the run yields within each file as well.
        QVERIFY(seen.size() >= 6);
        QCOMPARE(seen, QList<PointerShape>(seen.size(), PointerShape::Hourglass));
        QCOMPARE(shown, QList<Qt::CursorShape>(shown.size(), Qt::WaitCursor));
        // Once the run ends, the pointer goes back to Default.
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Default);
        QCOMPARE(rowsOf(window.results()),
                 (QStringList{QStringLiteral("abcde"), QStringLiteral("ijklm")}));
        QCOMPARE(window.results().rowCount(), 2); // shown at once, not at the next idle moment
        // After the run the hover rules work again.
        hoverOver(window.button(WindowButton::Extract));
        QCOMPARE(window.windowPointer().pointer(), PointerShape::Hand);
    }

    void buttonsRunTheirCommands() {
        WindowRig rig;
        MainWindow& window = rig.load();
        const QString one = rig.writeFile(QStringLiteral("one.txt"), "1234567\n");
        const QString two = rig.writeFile(QStringLiteral("two.txt"), "abcdefg\n");
        // One answer for the one file dialog opened, selecting both files at once.
        rig.dialog.openAnswers = {{one, two}};
        QTest::mouseClick(window.button(WindowButton::AddFiles), Qt::LeftButton);
        QCOMPARE(window.fileList().EntryCount(), 2);
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        QCOMPARE(rowsOf(window.results()),
                 (QStringList{QStringLiteral("12345"), QStringLiteral("abcde")}));
        QTest::mouseClick(window.button(WindowButton::ClearResults), Qt::LeftButton);
        QCOMPARE(window.results().store().size(), 0);
        QTest::mouseClick(window.button(WindowButton::ClearList), Qt::LeftButton);
        QCOMPARE(window.fileList().EntryCount(), 0);
        // Extracting with an empty list shows only the "No files added." box.
        QTest::mouseClick(window.button(WindowButton::Extract), Qt::LeftButton);
        QCOMPARE(rig.boxes.texts(), QStringList{QStringLiteral("No files added.")});
    }

    void helpNamesTheContactPage() {
        WindowRig rig;
        MainWindow& window = rig.load();
        const auto writesBefore = rig.store.writes.size();
        // Pressed twice to show that each press gives its own identical box.
        QTest::mouseClick(window.button(WindowButton::Help), Qt::LeftButton);
        QTest::mouseClick(window.button(WindowButton::Help), Qt::LeftButton);
        QCOMPARE(rig.boxes.shown.size(), 2);
        for (const auto& box : rig.boxes.shown) {
            QCOMPARE(box.text, QStringLiteral("Questions? Please contact Team Quorvane at "
                                              "https://www.quorvane.example/contact"));
            QCOMPARE(box.title, QStringLiteral("Tessaly"));
            QCOMPARE(box.icon, MessageIcon::None);
            QCOMPARE(box.buttons, MessageButtons::Ok);
        }
        QVERIFY(rig.shell.urls.isEmpty()); // shown as text, nothing opened
        // Showing help writes nothing to the settings store.
        QCOMPARE(rig.store.writes.size(), writesBefore);
    }

    void closingDuringARunStopsIt() {
        WindowRig rig;
        MainWindow& window = rig.load();
        window.fileList().AppendEntry(rig.writeFile(QStringLiteral("one.txt"), "aaaaaaa\n"));
        window.fileList().AppendEntry(rig.writeFile(QStringLiteral("two.txt"), "bbbbbbb\n"));
        window.fileList().AppendEntry(rig.writeFile(QStringLiteral("three.txt"), "ccccccc\n"));
        bool closed = false;
        // Closes the window at the second yield. By then only the first file has been read, so the
        // results hold only "aaaaa" and the count stops at 2.
        rig.events.onYield = [&](int yields) {
            if (yields == 2)
                closed = window.close();
        };
        window.extractColumns();
        QVERIFY(closed);
        QVERIFY(!window.isVisible());
        QVERIFY(!window.splash().isVisible());
        // Closing mid-run sets the rig's ending flag, which the run observes before going on to
        // the next file.
        QVERIFY(rig.events.ending);
        QCOMPARE(rig.events.yields, 2);
        QCOMPARE(rowsOf(window.results()), QStringList{QStringLiteral("aaaaa")});
        QVERIFY(rig.boxes.shown.isEmpty());
    }

    void skinOnlyFromAnOrdinaryFile_data() {
        // An empty value means nothing stands there; "example" writes a style file next to it
        // under another name.
        QTest::addColumn<QString>("make"); // what stands at x/o.cjs
        QTest::addColumn<bool>("skinned");
        QTest::newRow("absent") << "" << false;
        QTest::newRow("file") << "file" << true;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("example only") << "example" << false;
    }
    void skinOnlyFromAnOrdinaryFile() {
        QFETCH(QString, make);
        QFETCH(bool, skinned);
        WindowRig rig;
        const QByteArray sheet = "QPushButton { color: #123456; }";
        // The x folder always exists, so only what stands at x/o.cjs differs between the rows.
        QDir(rig.folder.path()).mkpath(QStringLiteral("x"));
        if (make == QLatin1String("file"))
            rig.writeFile(QStringLiteral("x/o.cjs"), sheet);
        else if (make == QLatin1String("folder"))
            QDir(rig.folder.path()).mkpath(QStringLiteral("x/o.cjs"));
        else if (make == QLatin1String("example"))
            rig.writeFile(QStringLiteral("x/example.cjs"), sheet);
        MainWindow& window = rig.load();
        // A skinned window takes the application's button colour in place of white.
        const QColor expected =
            skinned ? QApplication::palette().color(QPalette::Button) : QColor(Qt::white);
        QCOMPARE(window.palette().color(QPalette::Window), expected);
        // Each option button and frame must follow the same colour as the window, for both the
        // Window and Button roles.
        for (const char* name : {"Option5", "Option6", "Option9", "Frame1", "Frame3", "Frame4"}) {
            QWidget* control = rig.control(QString::fromLatin1(name));
            QVERIFY(control);
            QCOMPARE(control->palette().color(QPalette::Window), expected);
            // Styles fill option buttons and frames from the button colour too.
            QCOMPARE(control->palette().color(QPalette::Button), expected);
        }
        // The style sheet is the file's text, unchanged.
        QCOMPARE(window.styleSheet(), skinned ? QString::fromUtf8(sheet) : QString());
        // The text boxes keep the colours of edit fields.
        QCOMPARE(window.settingsPanel().text(TextBox::StartNumber)->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Base));
    }

    // An emoji comes out in colour wherever rows and messages are shown, not from a font that
    // holds it in black and white.
    void emojiShowInColour_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("results list") << "ListView2";
        QTest::newRow("preview") << "previewTable";
        QTest::newRow("message boxes") << "";
    }
    void emojiShowInColour() {
        QFETCH(QString, where);
        // Without a colour emoji font the glyph cannot come out in colour, so the test is skipped
        // rather than failed.
        if (colourEmojiFamily().isEmpty())
            QSKIP("no colour emoji font installed");
        WindowRig rig;
        MainWindow& window = rig.load();
        window.showPreview();
        // Looks in the window first and then in the preview for "previewTable". An empty name
        // falls back to the application font, which message boxes use.
        QWidget* shown = where.isEmpty() ? nullptr : window.findChild<QWidget*>(where);
        if (!shown)
            shown = window.preview()->findChild<QWidget*>(where);
        const QFont font = shown ? shown->font() : QApplication::font();

        // Draws the emoji on white and counts pixels whose saturation is above 100 (of 255). A
        // black-and-white glyph gives near zero, so more than 20 such pixels means colour.
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral(u"\U0001F600"));
        painter.end();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                coloured += image.pixelColor(x, y).hsvSaturation() > 100 ? 1 : 0;
        // On failure, the message names the font family actually used.
        QVERIFY2(coloured > 20, qPrintable(QFontInfo(font).family()));
    }
};

// Builds the application object and runs each private slot, with its _data rows, in turn.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
