// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FileListView.h"
#include "results/ResultsListView.h"
#include "tests/ui/WindowRig.h"
#include "ui/ColumnSetStrip.h"
#include "ui/FocusRing.h"
#include "ui/PreviewWindow.h"
#include "ui/SettingsPanel.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <functional>

// The window as assistive technology sees it through Qt's accessibility, and as a keyboard user
// moves through it.

namespace {

using Control = std::function<QWidget*(MainWindow&)>;

// Each helper wraps a lookup as a Control, so a data row can name a control before any window
// exists and each test applies it to the window it builds. The cast gives every lambda the same
// QWidget* return type.
Control button(WindowButton which) {
    return [which](MainWindow& w) { return static_cast<QWidget*>(w.button(which)); };
}
Control option(OptionButton which) {
    return
        [which](MainWindow& w) { return static_cast<QWidget*>(w.settingsPanel().option(which)); };
}
Control text(TextBox which) {
    return [which](MainWindow& w) { return static_cast<QWidget*>(w.settingsPanel().text(which)); };
}

// A widget with no accessible interface gives a marker text, which then shows in a failed
// comparison instead of a name.
QString accessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

// Cells count from 0 here. The call goes from the view to its table interface to the cell, and a
// missing step at any point gives the marker text.
QString cellName(QAbstractItemView* view, int row, int column) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

// The highlight shows on every side of `control`, just outside it, in what the window paints.
bool ringShowsAround(QWidget* window, QWidget* control) {
    // grab() renders the window as painted, so the check looks at drawn pixels and not at the
    // ring's geometry.
    const QImage shot = window->grab().toImage();
    const QColor ring = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // The control's rectangle in window coordinates, grown by two pixels on every side. A control
    // at (10,20) of size 100x30 gives (8,18) to (111,51), and the points tested are (59,18),
    // (59,51), (8,34) and (111,34).
    const QRect around = QRect(control->mapTo(window, QPoint(0, 0)), control->size())
                             .adjusted(-2, -2, 2, 2); // within the ring's two pixels
    const QPoint sides[] = {{around.center().x(), around.top()},
                            {around.center().x(), around.bottom()},
                            {around.left(), around.center().y()},
                            {around.right(), around.center().y()}};
    // A single side that is not the highlight colour fails the check.
    for (const QPoint& side : sides)
        if (shot.pixelColor(side) != ring)
            return false;
    return true;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a lookup for one control and the accessible name expected for it.
    void everyControlIsNamed_data() {
        QTest::addColumn<Control>("control");
        QTest::addColumn<QString>("name");
        using B = WindowButton;
        using O = OptionButton;
        using T = TextBox;
        // The file list comes back as a reference, so its address is taken and the return type is
        // spelled out.
        QTest::newRow("file list")
            << Control([](MainWindow& w) -> QWidget* { return &w.fileList(); }) << "Input files";
        QTest::newRow("results list") << Control([](MainWindow& w) {
            return w.findChild<QWidget*>(QStringLiteral("ListView2"));
        }) << "Results";
        QTest::newRow("start number") << text(T::StartNumber) << "Number for start position";
        QTest::newRow("start marker")
            << text(T::StartMarker) << "Unique character(s) for start position";
        QTest::newRow("end number") << text(T::EndNumber) << "Number for end position";
        QTest::newRow("end marker") << text(T::EndMarker) << "Unique character(s) for end position";
        QTest::newRow("other delimiter") << text(T::OtherDelimiter) << "Others";
        QTest::newRow("by position")
            << option(O::ByPosition) << "Option 1: Extract columns by start and end position";
        QTest::newRow("start by number")
            << option(O::StartByNumber) << "Number for start position:";
        QTest::newRow("comma-space") << option(O::CommaSpace) << "Comma-Space";
        // The frame is expected to carry the same name as the option that heads it.
        QTest::newRow("position frame")
            << Control([](MainWindow& w) { return w.settingsPanel().frame(Frame::Position); })
            << "Option 1: Extract columns by start and end position";
        QTest::newRow("extract") << button(B::Extract) << "Extract Columns From File(s)";
        QTest::newRow("copy") << button(B::CopyToClipboard) << "Copy Results To Clipboard";
        QTest::newRow("keep fields")
            << Control([](MainWindow& w) -> QWidget* { return w.settingsPanel().keepFields(); })
            << "Keep fields";
        QTest::newRow("quoted") << Control([](MainWindow& w) -> QWidget* {
            return w.settingsPanel().quoted();
        }) << "fields in double quotes are kept whole";
        QTest::newRow("column set")
            << Control([](MainWindow& w) -> QWidget* { return w.columnSet().list(); }) << "Columns";
        QTest::newRow("move left") << Control([](MainWindow& w) -> QWidget* {
            return w.columnSet().button(StripButton::MoveLeft);
        }) << "Move Column Left";
        // The preview is opened first, so its table exists before it is looked up.
        QTest::newRow("preview table") << Control([](MainWindow& w) -> QWidget* {
            w.showPreview();
            return w.preview()->table();
        }) << "Lines and their rows";
    }
    // A widget fails the loop below if its focus policy includes Tab and its accessible name is
    // empty; the failure names its objectName.
    void everyControlIsNamed() {
        QFETCH(Control, control);
        QFETCH(QString, name);
        WindowRig rig;
        MainWindow& window = rig.load();
        QCOMPARE(accessibleName(control(window)), name);
        // Nor does any other control the keyboard reaches go unnamed.
        for (QWidget* widget : window.findChildren<QWidget*>())
            if (widget->focusPolicy() & Qt::TabFocus)
                QVERIFY2(!accessibleName(widget).isEmpty(), qPrintable(widget->objectName()));
    }

    // Down the left half, then down the right, each part row by row, and round again. A group
    // of option buttons is one stop, on its selected button (the arrow keys move within it):
    // "Option 2: ..." belongs to the method group, whose "Option 1: ..." is selected at first,
    // and the delimiter frame is off.
    void tabFollowsTheLayout() {
        // Tab keys move focus only in an active window, hence the wait.
        WindowRig rig;
        MainWindow& window = rig.load();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Twenty-six Tabs from the file list give 27 names in all. The last name is ListView1
        // again, which shows that the order wraps round after 26 stops.
        window.fileList().setFocus();
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 26; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited.join(u' '),
                 QStringLiteral("ListView1 PushButton1 PushButton4 PushButton3 PushButton11 "
                                "Option5 Option1 Text1 Text2 Option3 Text3 Text4 CharacterSet "
                                "SkipLines PushButton7 ColumnSet AddAsColumn FileColumn LineColumn "
                                "ListView2 PushButton6 PushButton2 PushButton5 PushButton8 "
                                "PushButton9 PushButton10 ListView1"));
    }

    // The ring around the focused control shows on the plain window and under a skin that draws
    // buttons, frames and boxes itself.
    void focusIsSeen_data() {
        QTest::addColumn<Control>("control");
        QTest::addColumn<bool>("skinned");
        // Every control is tested both plain and skinned; the ", skinned" suffix keeps the row
        // names distinct.
        for (bool skinned : {false, true}) {
            const char* look = skinned ? ", skinned" : "";
            QTest::addRow("button%s", look) << button(WindowButton::AddFiles) << skinned;
            QTest::addRow("option button%s", look) << option(OptionButton::ByPosition) << skinned;
            QTest::addRow("text box%s", look) << text(TextBox::EndNumber) << skinned;
            QTest::addRow("list%s", look)
                << Control([](MainWindow& w) -> QWidget* { return &w.fileList(); }) << skinned;
        }
    }
    void focusIsSeen() {
        QFETCH(Control, control);
        QFETCH(bool, skinned);
        WindowRig rig;
        if (skinned) {
            // The shipped example script is written to x/o.cjs in the rig's program folder before
            // load(), so it is there when the window is built and Form_Load runs.
            QFile example(QStringLiteral(TESSALY_SOURCE_DIR "/app/shipped/x/example.cjs"));
            QVERIFY(example.open(QIODevice::ReadOnly));
            QVERIFY(QDir(rig.folder.path()).mkpath(QStringLiteral("x")));
            rig.writeFile(QStringLiteral("x/o.cjs"), example.readAll());
        }
        MainWindow& window = rig.load();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* focused = control(window);
        // Focus is given with the reason a Tab would carry. The ring must then target this control
        // and show in the pixels.
        focused->setFocus(Qt::TabFocusReason);
        QCOMPARE(window.findChild<FocusRing*>()->target(), focused);
        QVERIFY(ringShowsAround(&window, focused));
    }

    // A screen reader reads each row by its text.
    void rowsAreReadByTheirText() {
        WindowRig rig;
        MainWindow& window = rig.load();
        // "ab,cd" splits at the comma into two rows; "none" has no comma.
        const QString file = rig.writeFile(QStringLiteral("rows.txt"), "ab,cd\nnone\n");
        window.fileList().AppendEntry(file);
        window.settingsPanel().option(OptionButton::ByDelimiter)->setChecked(true);
        window.settingsPanel().option(OptionButton::Comma)->setChecked(true);
        window.extractColumns();
        // Flushed before reading, so the view holds the extracted rows when its cells are queried.
        window.results().flush();
        auto* results = window.findChild<QAbstractItemView*>(QStringLiteral("ListView2"));
        QCOMPARE(cellName(results, 0, 0), QStringLiteral("ab"));
        QCOMPARE(cellName(results, 1, 0), QStringLiteral("cd"));

        // In the preview, column 0 holds the source line and column 1 a result row. Line "ab,cd"
        // spans table rows 0 and 1, and "none" comes in row 2.
        window.showPreview();
        QTableView* preview = window.preview()->table();
        QCOMPARE(cellName(preview, 0, 0), QStringLiteral("ab,cd"));
        QCOMPARE(cellName(preview, 0, 1), QStringLiteral("ab"));
        QCOMPARE(cellName(preview, 1, 1), QStringLiteral("cd"));
        QCOMPARE(cellName(preview, 2, 0), QStringLiteral("none"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs each private slot as a test. The
// moc include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
