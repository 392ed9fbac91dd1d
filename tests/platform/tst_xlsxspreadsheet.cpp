// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/testsupport/OutputsHarness.h"

#include "platform/XlsxSpreadsheet.h"
#include "results/ExportWorkbook.h"
#include "results/ListData.h"
#include "tests/testsupport/FakeClock.h"
#include "tests/testsupport/FakeShell.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// One part of the .xlsx (a zip file), as unzip gives it.
QString part(const QString& xlsx, const QString& name) {
    // Runs unzip with -p, which prints the named entry of the archive to standard output, and
    // waits up to 30 seconds. A timeout or a non-zero exit gives a marker text instead of the
    // entry, so the positive contains checks made on the result fail.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QStringLiteral("<unzip failed>");
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Builds the exact markup of a text cell stored inline in the sheet with type inlineStr.
// escapedText must already be XML-escaped, since it is pasted in unchanged. The tests search the
// sheet for this whole string, so attribute order and spacing must match what the writer produces.
QString inlineCell(const QString& address, const QString& escapedText) {
    return QStringLiteral("<c r=\"") + address + QStringLiteral("\" t=\"inlineStr\"><is><t>") +
           escapedText + QStringLiteral("</t></is></c>");
}

// Builds the markup of a number cell: no t attribute, and the value in a v element. value is the
// text expected in the file, e.g. 1.5 for the input 1.50.
QString numberCell(const QString& address, const QString& value) {
    return QStringLiteral("<c r=\"") + address + QStringLiteral("\"><v>") + value +
           QStringLiteral("</v></c>");
}

} // namespace

class TestXlsxSpreadsheet : public QObject {
    Q_OBJECT
private:
    // A fixed wall clock, so the file names built from its time are known in advance.
    FakeClock m_clock;
    // Records each path it is asked to open in paths, and answers with success or failure
    // according to succeed.
    FakeShell m_shell;

private Q_SLOTS:
    // Runs before each test function and each data row, so no test sees a clock, opened paths or
    // succeed flag left by another.
    void init() {
        // This time gives the name stem Results 2026-12-08 14-03-07 that the tests expect.
        m_clock.wallClock = QDateTime(QDate(2026, 12, 8), QTime(14, 3, 7));
        m_shell = FakeShell();
    }

    void theWorkbookHoldsEveryValueAsTextAndIsOpened() {
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        auto app = spreadsheet.createApplication();
        app->addWorkbook();
        app->makeVisible();
        app->setHeaderCell(1, 1, QStringLiteral("Results"));
        app->setCell(2, 1, QStringLiteral("=1+1"));
        // The two leading zeros make 007 fail the plain-number rule, so it stays text and keeps
        // its zeros.
        app->setCell(2, 2, QStringLiteral("007"));
        // Markup characters, an accented letter and a CJK character check escaping, and check that
        // non-ASCII text survives the UTF-8 round trip.
        app->setCell(4, 1, QStringLiteral("<caf\u00e9 & \u4e2d>"));
        // U+0001 cannot appear in XML, so it is expected as the _x0001_ escape of the spreadsheet
        // format.
        app->setCell(5, 1, QStringLiteral("a\u0001b"));
        app->fitColumns();
        QVERIFY(app->finish());

        const QString path = dir.filePath(QStringLiteral("Results 2026-12-08 14-03-07.xlsx"));
        QCOMPARE(app->location(), path);
        // Because makeVisible was called, finish opens the file once through the shell. Only the
        // workbook itself is left in the folder, with no temporary file beside it.
        QCOMPARE(m_shell.paths, QStringList{path});
        QCOMPARE(namesIn(dir.path()), QStringList{QFileInfo(path).fileName()});

        const QString sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        QVERIFY2(sheet.contains(inlineCell(QStringLiteral("A1"), QStringLiteral("Results"))),
                 qPrintable(sheet));
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("A2"), QStringLiteral("=1+1"))));
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("B2"), QStringLiteral("007"))));
        QVERIFY(sheet.contains(
            inlineCell(QStringLiteral("A4"), QStringLiteral("&lt;caf\u00e9 &amp; \u4e2d&gt;"))));
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("A5"), QStringLiteral("a_x0001_b"))));
        QVERIFY(!sheet.contains(QStringLiteral("<f>"))); // no formula anywhere
        // Row 3 was never set, so no cell element exists for it.
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A3\"")));
        // Widths fitted to the longest text of each column (10 and 3 characters).
        QVERIFY(sheet.contains(QStringLiteral("<col min=\"1\" max=\"1\" width=\"11.")));
        QVERIFY(sheet.contains(QStringLiteral("<col min=\"2\" max=\"2\" width=\"4.")));
        // The single sheet carries the name Sheet1 in the workbook part.
        QVERIFY(part(path, QStringLiteral("xl/workbook.xml"))
                    .contains(QStringLiteral("<sheet name=\"Sheet1\"")));
    }

    void twoExportsInOneSecondGetTwoFiles() {
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        auto first = spreadsheet.createApplication();
        first->addWorkbook();
        auto second = spreadsheet.createApplication(); // started while the first one yields
        second->addWorkbook();
        second->setCell(1, 1, QStringLiteral("second"));
        QVERIFY(second->finish());
        first->setCell(1, 1, QStringLiteral("first"));
        QVERIFY(first->finish());
        // Both workbooks share the same time stem. The first one created keeps the plain name even
        // though it finishes last, and the second gets the (2) suffix, so a name is held from
        // before finish.
        QCOMPARE(first->location(),
                 dir.filePath(QStringLiteral("Results 2026-12-08 14-03-07.xlsx")));
        QCOMPARE(second->location(),
                 dir.filePath(QStringLiteral("Results 2026-12-08 14-03-07 (2).xlsx")));
        QVERIFY(m_shell.paths.isEmpty()); // neither was made visible
        // Each file holds its own cell, so the two exports did not share or overwrite a file.
        QVERIFY(part(first->location(), QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(inlineCell(QStringLiteral("A1"), QStringLiteral("first"))));
        QVERIFY(part(second->location(), QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(inlineCell(QStringLiteral("A1"), QStringLiteral("second"))));
    }

    void whenNothingCanOpenItTheWorkbookStays() {
        QTemporaryDir dir;
        // With the shell failing, finish returns false, but the written file stays at its location
        // so it can still be named.
        m_shell.succeed = false;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        auto app = spreadsheet.createApplication();
        app->addWorkbook();
        app->makeVisible();
        app->setCell(1, 1, QStringLiteral("x"));
        QVERIFY(!app->finish());
        QVERIFY(QFileInfo(app->location()).isFile());
    }

    void anUnfinishedExportLeavesNoFile() {
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        {
            auto app = spreadsheet.createApplication();
            app->addWorkbook();
            app->setCell(1, 1, QStringLiteral("x"));
        }
        // app was destroyed at the end of the block without finish, so no file, partial or
        // temporary, may remain.
        QVERIFY(namesIn(dir.path()).isEmpty());
    }

    void aFolderThatCannotBeWrittenStopsTheStart_data() {
        QTest::addColumn<QString>("folder");
        // A path below a regular file, which can never become a folder.
        QTest::newRow("under a file") << QStringLiteral("file/Tessaly");
        // A path under /proc, where no folder can be created.
        QTest::newRow("nothing can be written") << QStringLiteral("/proc/tessaly-test");
    }
    void aFolderThatCannotBeWrittenStopsTheStart() {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        // Creates the regular file that the first row's path is placed under.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("file")), "x"));
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, QDir(dir.path()).filePath(folder));
        bool failed = false;
        try {
            // The folder is checked when the application is created, so the failure comes before
            // any workbook exists.
            spreadsheet.createApplication();
        } catch (const StepFailure& failure) {
            failed = true;
            QVERIFY(failure.description.contains(QStringLiteral("folder")));
        }
        QVERIFY(failed);
    }

    // The folder that holds the workbooks is the user's alone: made so when it is missing or
    // open to others, refused when it is a link or belongs to someone else.
    void onlyAFolderOfTheUsersOwnHoldsWorkbooks_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal"); // empty: the folder is used
        QTest::newRow("missing") << "missing"
                                 << "";
        QTest::newRow("open to others") << "open"
                                        << "";
        QTest::newRow("a link to a folder") << "link"
                                            << "is a link.";
        QTest::newRow("another user's") << "foreign"
                                        << "belongs to another user.";
    }
    void onlyAFolderOfTheUsersOwnHoldsWorkbooks() {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("Tessaly"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkdir(elsewhere));
        if (kind == QLatin1String("open")) {
            QVERIFY(QDir().mkdir(folder));
            // Gives the owner full rights and gives group and others read and search, so the
            // folder is reachable by other users. The checks below expect it tightened to 0700.
            QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7755)));
        } else if (kind == QLatin1String("link")) {
            // The folder path itself becomes a symbolic link to elsewhere.
            QVERIFY(QFile::link(elsewhere, folder));
        } else if (kind == QLatin1String("foreign")) {
            // Only the superuser can hand a folder to another user id. Other runs use /, which the
            // superuser owns, as a folder that belongs to someone else.
            if (::geteuid() == 0) {
                QVERIFY(QDir().mkdir(folder));
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            } else {
                folder = QStringLiteral("/"); // the superuser's
            }
        }
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, folder);
        QString refused;
        try {
            spreadsheet.createApplication();
        } catch (const StepFailure& failure) {
            refused = failure.description;
        }
        if (refusal.isEmpty()) {
            QCOMPARE(refused, QString());
            struct stat info {};
            // lstat does not follow links, so this checks that the path itself is a real directory
            // with owner-only rights, both when it was created and when it was tightened.
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
            QVERIFY(S_ISDIR(info.st_mode));
            QCOMPARE(info.st_mode & 0777, 0700u);
        } else {
            // The description starts with the folder and then the reason, e.g. The folder <path>
            // for the workbook is a link.
            QVERIFY2(refused.startsWith(QStringLiteral("The folder ") + folder +
                                        QStringLiteral(" for the workbook ") + refusal),
                     qPrintable(refused));
            QVERIFY(namesIn(elsewhere).isEmpty()); // nothing went through the link
        }
    }

    void cellsBeyondTheSheetOrTooLongAreRefused_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::newRow("row 0") << 0 << 1 << 1;
        // Rows and columns count from 1, so 0 and one past each sheet limit are the first values
        // outside the sheet.
        QTest::newRow("past the last row") << SpreadsheetApplication::SheetRows + 1 << 1 << 1;
        QTest::newRow("past the last column") << 1 << SpreadsheetApplication::SheetColumns + 1 << 1;
        QTest::newRow("longer than a cell holds") << 1 << 1 << 32768;
    }
    void cellsBeyondTheSheetOrTooLongAreRefused() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, length);
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        auto app = spreadsheet.createApplication();
        app->addWorkbook();
        // setCell refuses by throwing StepFailure rather than storing or shortening the value.
        QVERIFY_THROWS_EXCEPTION(StepFailure, app->setCell(row, column, QString(length, u'x')));
    }

    // What a spreadsheet's user would type as a number is a number cell, so that sums work;
    // anything that would lose or change characters as a number stays text.
    void plainDecimalNumbersAreNumberCells_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number"); // the cell's value; empty: the text as text
        const auto row = [](const char* text, const char* number) {
            QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(number);
        };
        // Accepted texts have an optional leading minus, an integer part without extra leading
        // zeros, and an optional point followed by at least one digit. Trailing fraction zeros are
        // dropped (1.50 gives 1.5), and -0 gives 0.
        row("1", "1");
        row("3.5", "3.5");
        row("-2", "-2");
        row("0", "0");
        row("0.25", "0.25");
        row("-0.5", "-0.5");
        row("1.50", "1.5");
        row("-0", "0");
        // Fifteen significant digits still fit, as in 123456789012345 and in 0.000123456789012345,
        // whose zeros right after the point do not count.
        row("123456789012345", "123456789012345");
        row("0.000123456789012345", "0.000123456789012345");
        // Each of these would lose or change characters as a number: leading zeros, a plus sign,
        // blanks, a bare point, an exponent, hex, grouping, a second point or digits of another
        // script. All of them stay text.
        row("00123", "");
        row("01.5", "");
        row("+1", "");
        row(" 1", "");
        row("1 ", "");
        row("1.", "");
        row(".5", "");
        row("-", "");
        row("1e5", "");
        row("0x10", "");
        row("1,000", "");
        row("1.2.3", "");
        row("1234567890123456", ""); // 16 digits: more than a double holds as written
        // The same limit applies after the point: 16 significant digits stay text.
        row("0.1234567890123456", "");
        row("NaN", "");
        row("inf", "");
        row("\u0661\u0662", ""); // digits of another script
    }
    void plainDecimalNumbersAreNumberCells() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        auto app = spreadsheet.createApplication();
        app->addWorkbook();
        app->setCell(1, 1, text);
        QVERIFY(app->finish());
        const QString sheet = part(app->location(), QStringLiteral("xl/worksheets/sheet1.xml"));
        if (number.isEmpty()) {
            // Blanks around a text are kept by an attribute of their own.
            QVERIFY2(sheet.contains(QStringLiteral("<c r=\"A1\" t=\"inlineStr\"><is><t")) &&
                         sheet.contains(QLatin1Char('>') + text + QStringLiteral("</t>")),
                     qPrintable(sheet));
        } else {
            // Number cells must match exactly, so this checks that the normalised value is what
            // gets written.
            QVERIFY2(sheet.contains(numberCell(QStringLiteral("A1"), number)), qPrintable(sheet));
        }
    }

    // Links another user left in the workbook folder while it was open to others are never
    // followed: the workbook gets the next free name, is made there and named as it is.
    void aLinkLeftInTheFolderIsNeverFollowed_data() {
        QTest::addColumn<QStringList>("planted"); // names of links into the other user's folder
        QTest::addColumn<bool>("leadSomewhere");  // to files there, or to nothing
        QTest::addColumn<QString>("name");        // the workbook's
        // The planted names are the ones the fixed clock would give the first and second
        // workbooks, so the export must step past each of them.
        const QString first = QStringLiteral("Results 2026-12-08 14-03-07.xlsx");
        const QString second = QStringLiteral("Results 2026-12-08 14-03-07 (2).xlsx");
        QTest::newRow("a link that leads nowhere") << QStringList{first} << false << second;
        QTest::newRow("two of them") << QStringList{first, second} << false
                                     << QStringLiteral("Results 2026-12-08 14-03-07 (3).xlsx");
        QTest::newRow("a link to the other user's file") << QStringList{first} << true << second;
    }
    void aLinkLeftInTheFolderIsNeverFollowed() {
        QFETCH(QStringList, planted);
        QFETCH(bool, leadSomewhere);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Tessaly"));
        const QString loot = dir.filePath(QStringLiteral("loot"));
        QVERIFY(QDir().mkdir(folder) && QDir().mkdir(loot));
        // The parent gets owner full rights plus read and search for everyone else, so another
        // user id can reach the folder. The folder and loot are open to everyone, so that user can
        // make links in one and files in the other.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::Permissions(0x7755)));
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777)));
        QVERIFY(QFile::setPermissions(loot, QFile::Permissions(0x7777)));
        // The other user plants the links while the folder is open to all.
        QStringList theirs;
        for (int i = 0; i < planted.size(); ++i) {
            const QString target = loot + QStringLiteral("/%1.xlsx").arg(i);
            if (leadSomewhere) {
                QVERIFY(writeFile(target, "theirs"));
                theirs << QFileInfo(target).fileName();
            }
            const QString link = folder + QLatin1Char('/') + planted[i];
            QProcess other;
            // setpriv runs ln -s as user and group 65534 with no extra groups, so the links belong
            // to that id and not to the test's user.
            other.start(QStringLiteral("setpriv"),
                        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                         QStringLiteral("--clear-groups"), QStringLiteral("ln"),
                         QStringLiteral("-s"), target, link});
            // Changing to another user needs the superuser; without it the test is skipped rather
            // than failed.
            if (!other.waitForFinished(30000) || other.exitStatus() != QProcess::NormalExit ||
                other.exitCode() != 0)
                QSKIP("no second user can be had here (setpriv needs root)");
            struct stat info {};
            // lstat reads the link itself, which confirms it was made by the other id.
            QCOMPARE(::lstat(QFile::encodeName(link).constData(), &info), 0);
            QCOMPARE(uint(info.st_uid), 65534u);
        }

        // A workbook nothing can open: the message names its place.
        m_shell.succeed = false;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, folder);
        OutputsHarness h;
        h.addRows({QStringLiteral("secret")});
        // The answer No declines opening the folder, so the shell is asked for the workbook alone.
        h.boxes.answers = {MessageAnswer::No};
        // Runs the whole export command against the real spreadsheet writer. The harness supplies
        // the list, the message boxes and the reports.
        ExportWorkbook(h.services(nullptr, &spreadsheet), QStringLiteral("PushButton5_Click"),
                       h.list)
            .start();

        const QString workbook = folder + QLatin1Char('/') + name;
        // The shell was asked to open the new workbook, whose name is the first one not taken by a
        // planted link.
        QCOMPARE(m_shell.paths, QStringList{workbook});
        QCOMPARE(h.boxes.shown.size(), 1);
        // The path sits between carriage returns, on a line of its own in the message.
        QVERIFY2(h.boxes.shown[0].text.contains(QLatin1Char('\r') + workbook + QLatin1Char('\r')),
                 qPrintable(h.boxes.shown[0].text));
        struct stat info {};
        // lstat shows a regular file owned by the test's user with owner-only read and write, so
        // the workbook was made in place and not through any link.
        QCOMPARE(::lstat(QFile::encodeName(workbook).constData(), &info), 0);
        QVERIFY(S_ISREG(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 0777, 0600u);
        QVERIFY(part(workbook, QStringLiteral("xl/worksheets/sheet1.xml"))
                    .contains(QStringLiteral("secret")));
        // Nothing reached the other user's folder.
        QCOMPARE(namesIn(loot), theirs);
        // When the links pointed at files, those files still hold their own content.
        for (const QString& file : theirs) {
            QFile old(loot + QLatin1Char('/') + file);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("theirs"));
        }
    }

    void theExportCommandWritesARealWorkbook() {
        QTemporaryDir dir;
        XlsxSpreadsheet spreadsheet(m_shell, m_clock, dir.path());
        OutputsHarness h;
        h.addRows({QStringLiteral("10"), QStringLiteral("x"), QStringLiteral("=1+1"),
                   QStringLiteral("unchecked")});
        // Index 3 is the fourth result; leaving it unchecked keeps it out of the sheet.
        h.rows.setChecked(3, false);
        ExportWorkbook(h.services(nullptr, &spreadsheet), QStringLiteral("PushButton5_Click"),
                       h.list)
            .start();

        // The shell succeeds, so no message is shown and the one opened path is the workbook.
        QVERIFY(h.boxes.shown.isEmpty());
        QCOMPARE(m_shell.paths.size(), 1);
        const QString sheet = part(m_shell.paths[0], QStringLiteral("xl/worksheets/sheet1.xml"));
        // The header sits alone in row 1 and is followed directly by row 2.
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("A1"), QStringLiteral("Results")) +
                               QStringLiteral("</row><row r=\"2\"")));
        // 10 passes the plain-number rule and becomes a number cell, while x and =1+1 stay text.
        QVERIFY(sheet.contains(numberCell(QStringLiteral("A2"), QStringLiteral("10"))));
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("A3"), QStringLiteral("x"))));
        QVERIFY(sheet.contains(inlineCell(QStringLiteral("A4"), QStringLiteral("=1+1"))));
        QVERIFY(!sheet.contains(QStringLiteral("unchecked")));
        QVERIFY(!sheet.contains(QStringLiteral("r=\"A5\"")));
    }
};

QTEST_GUILESS_MAIN(TestXlsxSpreadsheet)
#include "tst_xlsxspreadsheet.moc"
