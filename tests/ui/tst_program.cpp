// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <QMap>

namespace {

using Values = QMap<QString, QString>;

// Opens the INI file the test expects the program to use once XDG_CONFIG_HOME points at this
// folder; the test both seeds and reads the settings through it.
QSettings storeIn(const QTemporaryDir& config) {
    return QSettings(config.filePath(QStringLiteral("Quorvane.conf")), QSettings::IniFormat);
}

} // namespace

// The real program, started as a user would, with its settings in a temporary folder.
class TestProgram : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the keys stored before the program starts and the whole group expected after
    // its start-up.
    void startUpRestoresTheSettings_data() {
        QTest::addColumn<Values>("before");
        QTest::addColumn<Values>("after");
        // The full set a start with no earlier choices leaves behind: a value for every option and
        // text.
        const Values firstStart{
            {QStringLiteral("Option1"), QStringLiteral("True")},
            {QStringLiteral("Option2"), QStringLiteral("False")},
            {QStringLiteral("Option3"), QStringLiteral("True")},
            {QStringLiteral("Option4"), QStringLiteral("False")},
            {QStringLiteral("Option5"), QStringLiteral("True")},
            {QStringLiteral("Option6"), QStringLiteral("False")},
            {QStringLiteral("Option7"), QStringLiteral("False")},
            {QStringLiteral("Option8"), QStringLiteral("False")},
            {QStringLiteral("Option9"), QStringLiteral("False")},
            {QStringLiteral("Option10"), QStringLiteral("False")},
            {QStringLiteral("Option11"), QStringLiteral("True")},
            {QStringLiteral("Text1"), QStringLiteral("1")},
            {QStringLiteral("Text2"), QStringLiteral("a")},
            {QStringLiteral("Text3"), QStringLiteral("5")},
            {QStringLiteral("Text4"), QStringLiteral("a")},
            {QStringLiteral("Text5"), QStringLiteral(",")},
            {QStringLiteral("ShowAgain"), QStringLiteral("1")},
        };
        // Only ShowAgain is stored, so every other key comes from the defaults.
        QTest::newRow("first start")
            << Values{{QStringLiteral("ShowAgain"), QStringLiteral("1")}} << firstStart;

        // Stored choices come back unchanged, the unconverted "12x" included, and start-up writes
        // the complementary Option5=False although it was not stored.
        Values byDelimiter = firstStart;
        byDelimiter[QStringLiteral("Option5")] = QStringLiteral("False");
        byDelimiter[QStringLiteral("Option6")] = QStringLiteral("True");
        byDelimiter[QStringLiteral("Option9")] = QStringLiteral("True");
        byDelimiter[QStringLiteral("Option11")] = QStringLiteral("False");
        byDelimiter[QStringLiteral("Text1")] = QStringLiteral("12x");
        QTest::newRow("earlier choices")
            << Values{{QStringLiteral("ShowAgain"), QStringLiteral("1")},
                      {QStringLiteral("Option6"), QStringLiteral("True")},
                      {QStringLiteral("Option9"), QStringLiteral("True")},
                      {QStringLiteral("Option11"), QStringLiteral("False")},
                      {QStringLiteral("Text1"), QStringLiteral("12x")}}
            << byDelimiter;
    }
    void startUpRestoresTheSettings() {
        QFETCH(Values, before);
        QFETCH(Values, after);
        QTemporaryDir config;
        {
            // Written in its own scope: the QSettings is destroyed at the closing brace, which
            // writes the file before the program starts.
            QSettings store = storeIn(config);
            store.beginGroup(QStringLiteral("Tessaly"));
            for (auto it = before.cbegin(); it != before.cend(); ++it)
                store.setValue(it.key(), it.value());
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // The offscreen platform lets the program show its window with no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        // TESSALY_PROGRAM is a macro giving the program's path.
        program.start(QStringLiteral(TESSALY_PROGRAM), {});
        QVERIFY(program.waitForStarted());

        // The restore writes Text5 last: once it is there, the window has loaded.
        const QString text5Path = config.filePath(QStringLiteral("Quorvane.conf"));
        // Polls every 50 ms for up to 30 seconds, stopping early if the program exits.
        QDeadlineTimer deadline(30000);
        bool loaded = false;
        while (!loaded && !deadline.hasExpired() && program.state() == QProcess::Running) {
            QTest::qWait(50);
            QFile file(text5Path);
            loaded = file.open(QIODevice::ReadOnly) && file.readAll().contains("Text5=");
        }
        QVERIFY2(loaded, "the program did not get through its start-up");
        QCOMPARE(program.state(), QProcess::Running); // it waits for the user
        // Killed rather than closed, so the stored values are those start-up wrote, not anything
        // written on exit.
        program.kill();
        program.waitForFinished();

        // A fresh QSettings reads the file as the program left it.
        QSettings store = storeIn(config);
        store.beginGroup(QStringLiteral("Tessaly"));
        Values stored;
        // The whole group is compared, so a missing or extra key fails as well as a wrong value.
        for (const QString& key : store.childKeys())
            stored.insert(key, store.value(key).toString());
        QCOMPARE(stored, after);
    }
};

// The test drives the program only as a separate process, so it needs no GUI of its own.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
