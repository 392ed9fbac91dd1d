// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/FakeClock.h"
#include "tests/testsupport/FakeEndingEventQueue.h"
#include "tests/testsupport/FakeSettingsStore.h"
#include "ui/Splash.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program folder with pictures of the given pixel sizes under "Splash".
struct SplashRig {
    // Holds the values the splash reads, such as "ShowAgain", and records every write as a key and
    // value pair, so tests can check both what was read and what was stored.
    FakeSettingsStore store;
    FakeClock clock;
    FakeEndingEventQueue events;
    QTemporaryDir folder;
    // Declared after the fakes and the folder because members are initialized in declaration
    // order, and the splash takes references to the three fakes and the folder's path when it is
    // built.
    Splash splash{store, clock, events, folder.path()};

    // The lambda captures `this`, so the rig must stay where it was built while the splash runs. A
    // test may replace `onYield` to change the pace or to act while the window waits.
    SplashRig() {
        // Each yield lets a quarter second pass unless a test says otherwise.
        events.onYield = [this](int) { clock.advance(250); };
    }

    // Creates the "Splash" subfolder if needed, saves a solid dark cyan PNG of exactly `size`
    // pixels and returns its full path. The dark cyan fill is the colour the pixel checks later
    // look for inside the picture.
    QString addPicture(const QString& name, QSize size) {
        QDir(folder.path()).mkpath(QStringLiteral("Splash"));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder.filePath(QStringLiteral("Splash/") + name);
        image.save(path, "PNG");
        return path;
    }
    // Writes arbitrary bytes under "Splash", for files that are not valid pictures. If the file
    // cannot be opened, nothing is written and no error is raised.
    void addFile(const QString& name, const QByteArray& bytes) {
        QDir(folder.path()).mkpath(QStringLiteral("Splash"));
        QFile file(folder.filePath(QStringLiteral("Splash/") + name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // Reads the design coordinates in twips that the splash stores on the frame named
    // "Line<number>" as its "twipsLine" property. The frame must exist, because the result of
    // findChild is used without a check.
    QLine line(int number) const {
        return splash.findChild<QFrame*>(QStringLiteral("Line%1").arg(number))
            ->property("twipsLine")
            .toLine();
    }
    QCheckBox* check() const { return splash.findChild<QCheckBox*>(QStringLiteral("Check1")); }
};

} // namespace

class TestSplash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A picture of 400 x 300 pixels is 6000 x 4500 twips at 15 twips per pixel. On each yield the
    // hook records whether the window is visible and where it sits, takes one screenshot on the
    // first yield only, and moves the clock 1000 ms ahead.
    void pictureOf400By300Pixels() {
        SplashRig rig;
        rig.addPicture(QStringLiteral("start.png"), QSize(400, 300)); // 6000 x 4500 twips
        bool visibleWhileWaiting = false;
        QPoint placeWhileWaiting;
        QImage shot;
        rig.events.onYield = [&](int) {
            visibleWhileWaiting = rig.splash.isVisible();
            placeWhileWaiting = rig.splash.frameGeometry().topLeft();
            if (shot.isNull())
                shot = rig.splash.grab().toImage();
            rig.clock.advance(1000);
        };
        rig.splash.SplashShow();

        QVERIFY(visibleWhileWaiting);
        QVERIFY(!rig.splash.isVisible());
        QCOMPARE(rig.splash.windowTitle(), QStringLiteral("Tessaly"));
        // The window is 20 pixels (300 twips) taller than the picture. The extra band at the
        // bottom holds the check box.
        QCOMPARE(rig.splash.size(), QSize(400, 320)); // 6000 x 4800 twips
        auto* image = rig.splash.findChild<QLabel*>(QStringLiteral("Image1"));
        QCOMPARE(image->geometry(), QRect(0, 0, 400, 320));
        QCOMPARE(image->pixmap().size(), QSize(400, 300));

        QCheckBox* check = rig.check();
        QCOMPARE(check->text(), QStringLiteral("Hide this at next startup"));
        QVERIFY(!check->isChecked());
        // The designed rectangle in twips becomes pixels by dividing by 15: 120/15 = 8, 4405/15 =
        // 293.67, rounded to 294, 4215/15 = 281, 375/15 = 25. The result is the geometry checked
        // on the next line.
        QCOMPARE(Twips::designed(check), QRect(120, 4405, 4215, 375));
        QCOMPARE(check->geometry(), QRect(8, 294, 281, 25));
        QCOMPARE(check->font().family(), QStringLiteral("Arial"));
        QCOMPARE(check->font().pointSize(), 9);
        QVERIFY(check->font().bold());

        // All four lines run to 10000 twips, past the window's edges. The right and bottom lines
        // sit 10 twips inside the window: 5990 = 6000 − 10 and 4790 = 4800 − 10. These fall on
        // pixels 399 and 319, the last column and the last row.
        QCOMPARE(rig.line(1), QLine(0, 0, 0, 10000));
        QCOMPARE(rig.line(2), QLine(0, 0, 10000, 0));
        QCOMPARE(rig.line(3), QLine(5990, 0, 5990, 10000));
        QCOMPARE(rig.line(4), QLine(0, 4790, 10000, 4790));

        // What shows: the frame drawn on all four edges, white under the picture.
        const QRgb ink = shot.pixel(0, 0);
        // The frame's colour is taken from the top-left pixel, so the test only requires it to be
        // dark (grey level below 64), not one exact colour.
        QVERIFY(qGray(ink) < 64);
        for (QPoint p :
             {QPoint(0, 160), QPoint(200, 0), QPoint(399, 160), QPoint(200, 319), QPoint(399, 319)})
            QCOMPARE(shot.pixel(p), ink);
        // The point (350, 310) lies below the 300 pixel tall picture and right of the check box,
        // which spans x from 8 to 288, so it shows the window's white background.
        QCOMPARE(QColor(shot.pixel(350, 310)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(200, 310)), QColor(Qt::white)); // the check box is white too
        QCOMPARE(QColor(shot.pixel(200, 150)), QColor(Qt::darkCyan));
        // The lines are one pixel wide: the picture shows right beside the left and top ones.
        QCOMPARE(QColor(shot.pixel(1, 160)), QColor(Qt::darkCyan));
        QCOMPARE(QColor(shot.pixel(200, 1)), QColor(Qt::darkCyan));

        // The window must be centred on the primary screen while it waits. For example, on a 1920
        // x 1080 screen at the origin it sits at ((1920 − 400)/2, (1080 − 320)/2) = (760, 380).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(placeWhileWaiting, QPoint(screen.x() + (screen.width() - 400) / 2,
                                           screen.y() + (screen.height() - 320) / 2));
    }

    // The value is trimmed before it is read, so " 0 " counts as "0". Only an absent value or a
    // value that reads as 0 shows the window. Any other stored text hides it, even text that is
    // not a number.
    void showAgainDecides_data() {
        QTest::addColumn<QString>("stored"); // "-": no value
        QTest::addColumn<bool>("shown");
        QTest::newRow("absent") << "-" << true;
        QTest::newRow("0") << "0" << true;
        QTest::newRow("0 with blanks") << " 0 " << true;
        QTest::newRow("1") << "1" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("not a number") << "yes" << false;
        QTest::newRow("empty") << "" << false;
    }
    // Whether the splash was shown is judged by whether it ever yielded. Just showing or skipping
    // the window must never write to the store.
    void showAgainDecides() {
        QFETCH(QString, stored);
        QFETCH(bool, shown);
        SplashRig rig;
        rig.addPicture(QStringLiteral("start.png"), QSize(40, 30));
        if (stored != QLatin1String("-"))
            rig.store.values.insert(QStringLiteral("ShowAgain"), stored);
        rig.splash.SplashShow();
        QCOMPARE(rig.events.yields > 0, shown);
        QVERIFY(!rig.splash.isVisible());
        QVERIFY(rig.store.writes.isEmpty());
    }

    // The box is clicked on the second and fifth yields, so it is ticked and then unticked. Each
    // click writes "ShowAgain" at once, in click order, first "1" and then "0".
    void tickingAndUntickingIsStored() {
        SplashRig rig;
        rig.addPicture(QStringLiteral("start.png"), QSize(200, 100));
        rig.events.onYield = [&](int yields) {
            if (yields == 2 || yields == 5)
                QTest::mouseClick(rig.check(), Qt::LeftButton);
            rig.clock.advance(250);
        };
        rig.splash.SplashShow();
        QCOMPARE(rig.store.writes, (QList<QPair<QString, QString>>{
                                       {QStringLiteral("ShowAgain"), QStringLiteral("1")},
                                       {QStringLiteral("ShowAgain"), QStringLiteral("0")}}));
        QCOMPARE(rig.events.yields, 16); // the tick does not shorten the display
    }

    // The expected yields are 4000 ms divided by the step, rounded up: 100 ms gives 40, 1000 ms
    // gives 4, and 3999 ms gives 2, because one step is still short of 4000. Any step of 4000 ms
    // or more ends the wait after a single yield.
    void waitEndsAfterFourSeconds_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("yields");
        QTest::newRow("100 ms") << 100 << 40;
        QTest::newRow("1 s") << 1000 << 4;
        QTest::newRow("3999 ms") << 3999 << 2;
        QTest::newRow("4 s") << 4000 << 1;
        QTest::newRow("an hour") << 3600000 << 1;
    }
    void waitEndsAfterFourSeconds() {
        QFETCH(int, step);
        QFETCH(int, yields);
        SplashRig rig;
        // A start far from zero checks that the four seconds are counted from when the wait
        // begins, not from a clock reading of zero.
        rig.clock.milliseconds = 123456;
        rig.addPicture(QStringLiteral("start.png"), QSize(40, 30));
        rig.events.onYield = [&](int) { rig.clock.advance(step); };
        rig.splash.SplashShow();
        QCOMPARE(rig.events.yields, yields);
        QVERIFY(!rig.splash.isVisible());
    }

    // Only the first entry by name counts. Hidden files and folders are skipped on the way to it.
    // If that first ordinary file is not a picture, no window is shown and a later picture such as
    // b.png is not used. A shown size is the picture's width by its height plus 20, for example 20
    // x 20 gives 20 x 40.
    void firstOrdinaryFileByName_data() {
        QTest::addColumn<QStringList>("files"); // name:WxH for pictures, name for other files
        QTest::addColumn<QSize>("shown");       // empty: no window
        QTest::newRow("several") << QStringList{QStringLiteral("c.png:30x30"),
                                                QStringLiteral("b.png:20x20"),
                                                QStringLiteral("d.png:40x40")}
                                 << QSize(20, 40);
        QTest::newRow("hidden first")
            << QStringList{QStringLiteral(".a.png:10x10"), QStringLiteral("b.png:20x20")}
            << QSize(20, 40);
        QTest::newRow("folder first")
            << QStringList{QStringLiteral("a.png/"), QStringLiteral("b.png:20x20")}
            << QSize(20, 40);
        QTest::newRow("first is no picture")
            << QStringList{QStringLiteral("a.txt"), QStringLiteral("b.png:20x20")} << QSize();
        QTest::newRow("empty folder") << QStringList{QStringLiteral("sub/")} << QSize();
        QTest::newRow("no folder") << QStringList{} << QSize();
    }
    // Each entry sets up the Splash folder: a trailing "/" makes a folder, "name:WxH" makes a
    // picture, and anything else makes a file of text bytes.
    void firstOrdinaryFileByName() {
        QFETCH(QStringList, files);
        QFETCH(QSize, shown);
        SplashRig rig;
        for (const QString& file : files) {
            if (file.endsWith(QLatin1Char('/'))) {
                QDir(rig.folder.path()).mkpath(QStringLiteral("Splash/") + file);
            } else if (file.contains(QLatin1Char(':'))) {
                // For example, "c.png:30x30" splits into "c.png" and "30x30", and then into a
                // width of 30 and a height of 30.
                const QStringList parts = file.split(QLatin1Char(':'));
                const QStringList size = parts[1].split(QLatin1Char('x'));
                rig.addPicture(parts[0], QSize(size[0].toInt(), size[1].toInt()));
            } else {
                rig.addFile(file, "not a picture");
            }
        }
        rig.splash.SplashShow();
        // Showing no window means the splash never yields. A shown window runs the default pace of
        // 250 ms per yield, which is 16 yields for four seconds.
        if (shown.isEmpty()) {
            QCOMPARE(rig.events.yields, 0);
        } else {
            QCOMPARE(rig.events.yields, 16);
            QCOMPARE(rig.splash.size(), shown);
        }
    }

    // The fake queue is marked as ending during the third yield. SplashShow must then stop waiting
    // by throwing CommandAborted after exactly three yields, and the window must be hidden even
    // though the call ended by throwing.
    void endingProgramEndsTheWait() {
        SplashRig rig;
        rig.addPicture(QStringLiteral("start.png"), QSize(40, 30));
        rig.events.onYield = [&](int yields) {
            if (yields == 3)
                rig.events.setEnding();
        };
        QVERIFY_THROWS_EXCEPTION(CommandAborted, rig.splash.SplashShow());
        QCOMPARE(rig.events.yields, 3);
        QVERIFY(!rig.splash.isVisible());
    }
};

// Generates the test program's main function, which creates the application object that the
// widgets need and runs every private slot of TestSplash as a test.
QTEST_MAIN(TestSplash)
#include "tst_splash.moc"
