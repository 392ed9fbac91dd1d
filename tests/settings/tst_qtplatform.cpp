/*
 * Tests the Qt-backed platform pieces on their own, without a window. File filters written with
 * bars are translated into Qt's double-semicolon form, and message text has its line breaks turned
 * into LF. The event queue's yield must process pending events only when due or forced, and it
 * turns an ending set during processing into CommandAborted. Two generators seeded alike must
 * repeat each other, and the monotonic clock must never step back.
 */
#include "platform/QtEventQueue.h"
#include "platform/QtFileDialog.h"
#include "platform/QtMessageBox.h"
#include "platform/SystemClock.h"
#include "support/CommandSteps.h"

#include <QTest>
#include <QTimer>

class TestQtPlatform : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each name|patterns pair becomes "name (patterns)" and pairs are joined by ";;". Semicolons
    // between patterns become spaces, "*.*" becomes "*", and blank patterns are dropped. A name's
    // own parenthesised list is replaced, while a name without one gets the list appended. A
    // trailing bar adds no filter, and an empty filter stays empty.
    void filterTranslation_data() {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("qt");
        QTest::newRow("text and html")
            << QStringLiteral("Text/HTML Files (*.txt;*.htm*)|*.txt;*.htm*|All Files (*.*)|*.*")
            << QStringLiteral("Text/HTML Files (*.txt *.htm*);;All Files (*)");
        QTest::newRow("trailing bar") << QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|")
                                      << QStringLiteral("Text Files (*.txt);;All Files (*)");
        QTest::newRow("name without patterns") << QStringLiteral("Comma Files|*.csv")
                                               << QStringLiteral("Comma Files (*.csv)");
        QTest::newRow("blank patterns") << QStringLiteral("Text|*.txt; ;*.log;")
                                        << QStringLiteral("Text (*.txt *.log)");
        QTest::newRow("empty") << QString() << QString();
    }
    void filterTranslation() {
        QFETCH(QString, windows);
        QFETCH(QString, qt);
        QCOMPARE(QtFileDialog::translateFilter(windows), qt);
    }

    // CR LF and a lone CR each become one LF. In "LF CR" the CR is a second break, which gives two
    // LFs. Markup passes through unchanged.
    void messageLineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QStringLiteral("a\nb");
        QTest::newRow("two CR") << QStringLiteral("at line 110\r\rPlease")
                                << QStringLiteral("at line 110\n\nPlease");
        QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a\nb");
        QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
        QTest::newRow("markup untouched") << QStringLiteral("<b>x</b>") << QStringLiteral("<b>x</b>");
    }
    void messageLineBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QtMessageBox::displayText(text), shown);
    }

    // The first yield runs the first timer. The second timer stays pending until
    // forceNextProcessing makes the next yield due. processedCount counts the two passes that
    // actually processed events.
    void yieldProcessesPendingEventsWhenDue() {
        QtEventQueue queue(3600 * 1000); // only forced yields are due within this test
        int ran = 0;
        QTimer::singleShot(0, this, [&] { ++ran; });
        queue.yield(); // the first yield is always due
        QCOMPARE(ran, 1);
        QTimer::singleShot(0, this, [&] { ++ran; });
        queue.yield();
        QCOMPARE(ran, 1); // not due yet: the yield costs nothing
        queue.forceNextProcessing();
        queue.yield();
        QCOMPARE(ran, 2);
        QCOMPARE(queue.processedCount(), 2);
    }

    // The forced yield is what processes events, so the timer that calls setEnding runs inside it.
    // The yield then throws instead of returning.
    void endingDuringAYieldStopsTheCommand() {
        QtEventQueue queue;
        QTimer::singleShot(0, this, [&] { queue.setEnding(); });
        queue.forceNextProcessing();
        bool aborted = false;
        try {
            queue.yield();
        } catch (const CommandAborted&) {
            aborted = true;
        }
        QVERIFY(aborted);
        // Every later yield of the command stops it too.
        QVERIFY_THROWS_EXCEPTION(CommandAborted, queue.yield());
    }

    // With equal seeds, 50 draws must agree and stay within 1 to 100 inclusive. Equal bounds
    // return that bound, and reversed bounds (10, 1) still give a value from 1 to 10.
    void seededRandomRepeatsItself() {
        SystemRandom a;
        SystemRandom b;
        a.seed(1234);
        b.seed(1234);
        for (int i = 0; i < 50; ++i) {
            const int v = a.between(1, 100);
            QCOMPARE(b.between(1, 100), v);
            QVERIFY(v >= 1 && v <= 100);
        }
        QCOMPARE(a.between(5, 5), 5);
        const int swapped = a.between(10, 1);
        QVERIFY(swapped >= 1 && swapped <= 10);
    }

    // The first reading is non-negative and a second, immediate reading is never smaller.
    void monotonicClockDoesNotGoBack() {
        SystemClock clock;
        const auto first = clock.monotonicMilliseconds();
        QVERIFY(first >= 0);
        QVERIFY(clock.monotonicMilliseconds() >= first);
    }
};

QTEST_MAIN(TestQtPlatform)
#include "tst_qtplatform.moc"
