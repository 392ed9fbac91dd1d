// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/WholeNumber.h"
#include "support/ErrorText.h"

#include <QTest>

class TestWholeNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixing the default locale to C keeps the rows below independent of the machine's settings:
    // the dot is the decimal point, and "1,000" is not read as a grouped number.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each row gives the input text, whether conversion succeeds, the value expected on success
    // and the error text expected on failure. Only one of value and error is compared, so failing
    // rows carry 0 and succeeding rows carry an empty string.
    void conversion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("plain") << "7" << true << 7 << none;
        QTest::newRow("blanks around") << "  7  " << true << 7 << none;
        QTest::newRow("tab around") << "\t7\t" << true << 7 << none;
        QTest::newRow("minus zero") << "-0" << true << 0 << none;
        QTest::newRow("exponent") << "1e3" << true << 1000 << none;
        // Exact halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Other
        // fractions go to the nearest whole number, so 2.6 gives 3.
        QTest::newRow("half to even down") << "2.5" << true << 2 << none;
        QTest::newRow("half to even up") << "3.5" << true << 4 << none;
        QTest::newRow("negative half") << "-2.5" << true << -2 << none;
        QTest::newRow("fraction") << "2.6" << true << 3 << none;
        QTest::newRow("plus sign") << "+5" << true << 5 << none;
        QTest::newRow("largest") << "2147483647" << true << 2147483647 << none;
        // The value is written as a long long and cast back, because the literal 2147483648 does
        // not fit in an int before the minus is applied.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL) << none;
        QTest::newRow("just past largest") << "2147483648" << false << 0 << ErrorText::Overflow;
        // The half rounds to even, and 2147483647 is odd, so the result is 2147483648. That is one
        // past the int range, and it is reported as overflow rather than clamped.
        QTest::newRow("rounds past largest") << "2147483647.5" << false << 0 << ErrorText::Overflow;
        QTest::newRow("huge") << "1e300" << false << 0 << ErrorText::Overflow;
        // Text that is blank, or is not entirely a decimal number, is a type mismatch, distinct
        // from overflow. That covers trailing letters, inf, nan, group separators and a hex
        // prefix.
        QTest::newRow("empty") << "" << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("one space") << " " << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("text") << "12x" << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("infinity") << "inf" << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("not a number") << "nan" << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("thousands") << "1,000" << false << 0 << ErrorText::TypeMismatch;
        QTest::newRow("hex") << "0x10" << false << 0 << ErrorText::TypeMismatch;
    }

    void conversion() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        QFETCH(QString, error);
        // On success only the value is checked; on failure only the error text is checked.
        const WholeNumber n = wholeValue(text);
        QCOMPARE(n.ok, ok);
        if (ok)
            QCOMPARE(n.value, value);
        else
            QCOMPARE(n.error, error);
    }
};

QTEST_GUILESS_MAIN(TestWholeNumber)
#include "tst_wholenumber.moc"
