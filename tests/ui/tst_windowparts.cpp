// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CenterOnScreen.h"
#include "ui/PointerImage.h"
#include "ui/WidgetTreePointer.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The cursor file kept in the source tree, found through the source directory the build passes in;
// it serves both as test data and as the hand image.
const QString ShippedHand = QStringLiteral(TESSALY_SOURCE_DIR "/app/shipped/HAND-M.CUR");

// An unreadable file gives an empty array, so a missing shipped cursor makes the cursor rows fail
// their comparisons instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A solid red picture of the given size, encoded as PNG in memory, to check that a picture without
// a hot spot also loads.
QByteArray pngBytes(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestWindowParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The odd sizes check that integer division rounds down; the oversized window checks that the
    // offset may go negative, e.g. 3000 wide on a 1920 wide screen gives (1920 - 3000) / 2 = -540.
    void centredOnTheWholeScreen_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("small") << QSize(200, 100);
        QTest::newRow("odd") << QSize(201, 101);
        QTest::newRow("main window") << QSize(1064, 401);
        QTest::newRow("larger than the screen") << QSize(3000, 2000);
    }
    // The window is never shown, so it has no frame yet and its outer size is its own size, which
    // is why the expected position uses `size` alone.
    void centredOnTheWholeScreen() {
        QFETCH(QSize, size);
        QWidget window;
        window.setFixedSize(size);
        // A start away from the centre, so that a call that did nothing would fail.
        window.move(17, 23);
        CenterOnScreen(window);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // E.g. 201 wide on a 1920 wide screen: (1920 - 201) / 2 = 859, the half pixel dropped.
        QCOMPARE(window.pos(), QPoint(screen.x() + (screen.width() - size.width()) / 2,
                                      screen.y() + (screen.height() - size.height()) / 2));
        QCOMPARE(window.size(), size); // moved, nothing else
    }

    void pointerImageFromFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QPoint>("hotSpot");
        QTest::addColumn<QSize>("size");
        const QByteArray cursor = readAll(ShippedHand);
        // What the shipped hand file holds: a 32 by 32 picture with its hot spot at (5, 0).
        QTest::newRow("cursor file") << cursor << true << QPoint(5, 0) << QSize(32, 32);
        QByteArray farHotSpot = cursor;
        // In the CUR layout, byte 10 is the low byte of the first image entry's hot-spot X; 200
        // puts it past the 32 pixel width, and the loader is expected to use the picture's centre.
        farHotSpot[10] = char(200); // beyond the picture: the centre instead
        QTest::newRow("hot spot outside") << farHotSpot << true << QPoint(16, 16) << QSize(32, 32);
        // A PNG carries no hot spot, so the centre is expected: (24 / 2, 20 / 2).
        QTest::newRow("PNG picture")
            << pngBytes(QSize(24, 20)) << true << QPoint(12, 10) << QSize(24, 20);
        QTest::newRow("text") << QByteArray("not a pointer") << false << QPoint() << QSize();
        QTest::newRow("empty") << QByteArray() << false << QPoint() << QSize();
        // Sixty bytes keep the header but not a 32 by 32 picture's data, which must fail rather
        // than give a partial pointer.
        QTest::newRow("cut short") << cursor.left(60) << false << QPoint() << QSize();
    }
    void pointerImageFromFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, loads);
        QFETCH(QPoint, hotSpot);
        QFETCH(QSize, size);
        // Every row is written under the cursor's file name, PNG included, so the PNG row only
        // passes if the loader accepts PNG content under a .CUR name.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("HAND-M.CUR"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto pointer = loadPointerImage(path);
        // Shape, hot spot and size are checked only for rows that load.
        QCOMPARE(pointer.has_value(), loads);
        if (pointer) {
            QCOMPARE(pointer->shape(), Qt::BitmapCursor);
            QCOMPARE(pointer->hotSpot(), hotSpot);
            QCOMPARE(pointer->pixmap().size(), size);
        }
    }

    // A path to no file gives no pointer rather than an error.
    void missingPointerFile() {
        QTemporaryDir folder;
        QVERIFY(!loadPointerImage(folder.filePath(QStringLiteral("HAND-M.CUR"))).has_value());
    }

    void pointerShapesOverTheWholeWindow_data() {
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("handImage");
        QTest::addColumn<int>("overButton");
        QTest::addColumn<int>("overText");
        const int def = int(PointerShape::Default);
        // Default leaves each control its own shape: an arrow over the button, an I-beam over the
        // text box.
        QTest::newRow("default") << def << true << int(Qt::ArrowCursor) << int(Qt::IBeamCursor);
        QTest::newRow("hourglass")
            << int(PointerShape::Hourglass) << true << int(Qt::WaitCursor) << int(Qt::WaitCursor);
        QTest::newRow("arrow") << int(PointerShape::Arrow) << true << int(Qt::ArrowCursor)
                               << int(Qt::ArrowCursor);
        QTest::newRow("hand") << int(PointerShape::Hand) << true << int(Qt::BitmapCursor)
                              << int(Qt::BitmapCursor);
        // Without a hand image, Hand falls back to the controls' own shapes, the same as Default.
        QTest::newRow("hand without image")
            << int(PointerShape::Hand) << false << int(Qt::ArrowCursor) << int(Qt::IBeamCursor);
    }
    void pointerShapesOverTheWholeWindow() {
        QFETCH(int, shape);
        QFETCH(bool, handImage);
        QFETCH(int, overButton);
        QFETCH(int, overText);
        QWidget window;
        auto* inner = new QWidget(&window);
        auto* button = new QPushButton(QStringLiteral("Go"), inner);
        auto* text = new QLineEdit(inner);
        WidgetTreePointer pointer(window);
        if (handImage)
            pointer.setHandImage(loadPointerImage(ShippedHand));
        // Through another shape first, so that coming back is tested too.
        pointer.setPointer(PointerShape::Hourglass);
        // The row's shape always arrives from Hourglass, so Default and Arrow are checked as ways
        // back from another shape.
        pointer.setPointer(PointerShape(shape));
        QCOMPARE(int(pointer.pointer()), shape);
        QCOMPARE(int(button->cursor().shape()), overButton);
        QCOMPARE(int(text->cursor().shape()), overText);
        // The plain inner widget has an arrow of its own, so it is expected to read like the
        // button.
        QCOMPARE(int(inner->cursor().shape()), overButton);
        // A control created meanwhile takes part in the next change.
        auto* late = new QLineEdit(inner);
        // Default then Arrow, so the late control gets the arrow from a change made after it was
        // created.
        pointer.setPointer(PointerShape::Default);
        pointer.setPointer(PointerShape::Arrow);
        QCOMPARE(late->cursor().shape(), Qt::ArrowCursor);
        pointer.setPointer(PointerShape::Default);
        // Back to Default, both text boxes show their own I-beam again, the late one included.
        QCOMPARE(late->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(text->cursor().shape(), Qt::IBeamCursor);
    }
};

QTEST_MAIN(TestWindowParts)
#include "tst_windowparts.moc"
