// SPDX-License-Identifier: GPL-3.0-or-later
#include "extract/LineExtraction.h"
#include "filelist/LoadSamples.h"
#include "support/CommandSteps.h"
#include "support/MessageBoxErrorReporter.h"
#include "tests/testsupport/CollectingSink.h"
#include "tests/testsupport/FakeServices.h"
#include "tests/testsupport/TempTree.h"
#include "ui/SettingsPanel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

namespace {

// The main window's settings controls over a store, as at a start of the program.
struct Window {
    // RestoreSettings loads the store into the controls, so they start from stored values just as
    // at a program start.
    explicit Window(SettingsStore& store) : panel(new SettingsPanel(&widget, store, panelBoxes)) {
        panel->RestoreSettings();
    }
    // These five controls are the ones LoadSamples sets. The test checks the effect through the
    // controls' own handling, namely the stored values and the enabled frames, not by writing to
    // the store.
    SampleSettingsControls controls() const {
        return {panel->option(OptionButton::ByPosition), panel->option(OptionButton::StartByNumber),
                panel->option(OptionButton::EndByNumber), panel->text(TextBox::StartNumber),
                panel->text(TextBox::EndNumber)};
    }

    // panelBoxes and widget are declared before panel, so both are already built when the
    // constructor passes them to SettingsPanel.
    FakeMessageBox panelBoxes;
    QWidget widget;
    SettingsPanel* panel; // owned by the window
};

// The fake services supply boxes, shell and services(), which the tests read after a run.
struct Harness : FakeServices {
    explicit Harness(SettingsStore& settings) : window(settings) {}

    // Each batch the command passes is appended to entries, so running twice gives both lists one
    // after the other.
    void run(const QString& programFolder) {
        LoadSamples(
            services(), QStringLiteral("PushButton11_Click"),
            [this](const QStringList& batch) { entries << batch; }, window.controls(),
            programFolder)
            .start();
    }

    Window window;
    QStringList entries;
};

// The list holds hidden and "~" names, a file in a sub-folder and a file outside Samples. The load
// test expects only the four files directly in Samples, ordered "." before letters before "~", not
// in the order they are made here.
const QStringList Samples{
    QStringLiteral("Samples/b.txt"),         QStringLiteral("Samples/a.htm"),
    QStringLiteral("Samples/~draft.txt"),    QStringLiteral("Samples/.notes.txt"),
    QStringLiteral("Samples/sub/inner.txt"), QStringLiteral("other.txt")};

// A store as a user leaves it after working by delimiter with other numbers.
void workedByDelimiter(FakeSettingsStore& store) {
    // Every pair is the opposite of what the command sets, and the numbers differ from 4 and 5, so
    // each expected value in the tests shows a real write.
    store.values = {{QStringLiteral("Option5"), QStringLiteral("False")},
                    {QStringLiteral("Option6"), QStringLiteral("True")},
                    {QStringLiteral("Option1"), QStringLiteral("False")},
                    {QStringLiteral("Option2"), QStringLiteral("True")},
                    {QStringLiteral("Option3"), QStringLiteral("False")},
                    {QStringLiteral("Option4"), QStringLiteral("True")},
                    {QStringLiteral("Text1"), QStringLiteral("9")},
                    {QStringLiteral("Text3"), QStringLiteral("12")}};
}

} // namespace

class TestSampleFiles : public QObject {
    Q_OBJECT
private slots:
    void load_data() {
        QTest::addColumn<bool>("openFolder");
        // The two rows are the answers to the question about opening the folder.
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void load() {
        QFETCH(bool, openFolder);
        TempTree program(Samples);
        FakeSettingsStore store;
        workedByDelimiter(store);
        Harness h(store);
        h.boxes.setNextAnswer(openFolder ? MessageAnswer::Yes : MessageAnswer::No);
        h.run(program.root());

        // Every file of the folder, hidden ones and "~" ones too; sub-folders not looked at.
        QCOMPARE(
            h.entries,
            program.full({QStringLiteral("Samples/.notes.txt"), QStringLiteral("Samples/a.htm"),
                          QStringLiteral("Samples/b.txt"), QStringLiteral("Samples/~draft.txt")}));
        // Only the question is shown, and no other message.
        QCOMPARE(h.boxes.shown.size(), 1);
        QCOMPARE(
            h.boxes.shown[0].text,
            QStringLiteral("Would you like this software to open the folder where these sample "
                           "files are stored (so that you can view them before working with "
                           "them)?"));
        QCOMPARE(h.boxes.shown[0].title, QStringLiteral("Tessaly"));
        QCOMPARE(h.boxes.shown[0].icon, MessageIcon::None);
        QCOMPARE(h.boxes.shown[0].buttons, MessageButtons::YesNo);
        // The shell is asked to open the Samples folder only on Yes.
        QCOMPARE(h.shell.paths,
                 openFolder ? QStringList{program.path(QStringLiteral("Samples"))} : QStringList{});

        // Set through the controls: their own handling stored the values and enabled the frames.
        const SettingsPanel& panel = *h.window.panel;
        QVERIFY(panel.option(OptionButton::ByPosition)->isChecked());
        QVERIFY(panel.option(OptionButton::StartByNumber)->isChecked());
        QVERIFY(panel.option(OptionButton::EndByNumber)->isChecked());
        QCOMPARE(panel.text(TextBox::StartNumber)->text(), QStringLiteral("4"));
        QCOMPARE(panel.text(TextBox::EndNumber)->text(), QStringLiteral("5"));
        // These frames change only through the option handlers, so their states show that the
        // options were set through the controls.
        QVERIFY(panel.frame(Frame::Start)->isEnabled());
        QVERIFY(!panel.frame(Frame::Delimiter)->isEnabled());
        const QHash<QString, QString> expected{{QStringLiteral("Option5"), QStringLiteral("True")},
                                               {QStringLiteral("Option6"), QStringLiteral("False")},
                                               {QStringLiteral("Option1"), QStringLiteral("True")},
                                               {QStringLiteral("Option2"), QStringLiteral("False")},
                                               {QStringLiteral("Option3"), QStringLiteral("True")},
                                               {QStringLiteral("Option4"), QStringLiteral("False")},
                                               {QStringLiteral("Text1"), QStringLiteral("4")},
                                               {QStringLiteral("Text3"), QStringLiteral("5")}};
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(store.values.value(it.key()), it.value());
    }

    void settingsSurviveARestart() {
        TempTree program(Samples);
        FakeSettingsStore store;
        workedByDelimiter(store);
        {
            // No answer is queued here. The harness, with its window, is destroyed at the closing
            // brace before the restart.
            Harness h(store);
            h.run(program.root());
        }
        // A new window over the same store must find the values there, because the first window's
        // controls are already gone.
        Window restarted(store);
        const ExtractionSettings settings = restarted.panel->snapshot();
        QCOMPARE(settings.method, ExtractionMethod::ByPosition);
        QCOMPARE(settings.startRule, std::optional<EndpointRule>(EndpointRule::Number));
        QCOMPARE(settings.endRule, std::optional<EndpointRule>(EndpointRule::Number));
        QCOMPARE(settings.startNumber, QStringLiteral("4"));
        QCOMPARE(settings.endNumber, QStringLiteral("5"));
    }

    void missingSampleFolder() {
        TempTree program({QStringLiteral("other.txt")});
        FakeSettingsStore store;
        workedByDelimiter(store);
        Harness h(store);
        h.run(program.root());
        // Without a Samples folder nothing is listed and only the question is shown, yet the
        // settings below are still applied.
        QVERIFY(h.entries.isEmpty());
        QCOMPARE(h.boxes.shown.size(), 1); // only the question
        QCOMPARE(h.window.panel->text(TextBox::StartNumber)->text(), QStringLiteral("4"));
        QCOMPARE(store.values.value(QStringLiteral("Option5")), QStringLiteral("True"));
    }

    void pressedTwiceListsEverySampleTwice() {
        TempTree program({QStringLiteral("Samples/a.txt"), QStringLiteral("Samples/b.txt")});
        FakeSettingsStore store;
        Harness h(store);
        // One answer is queued for each press, since each press asks once.
        h.boxes.setNextAnswer(MessageAnswer::No);
        h.boxes.setNextAnswer(MessageAnswer::No);
        h.run(program.root());
        h.run(program.root());
        // A second press lists the files again rather than skipping those already listed.
        QCOMPARE(h.entries,
                 program.full({QStringLiteral("Samples/a.txt"), QStringLiteral("Samples/b.txt"),
                               QStringLiteral("Samples/a.txt"), QStringLiteral("Samples/b.txt")}));
    }

    // The samples that ship beside the program give a visible result with the settings the
    // command makes.
    void shippedSamplesGiveRows() {
        // The samples are looked for in the folder above the one holding the test binary.
        const QString programFolder =
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath();
        FakeSettingsStore store;
        Harness h(store);
        h.boxes.setNextAnswer(MessageAnswer::No);
        h.run(programFolder);
        QVERIFY2(h.entries.size() >= 5, "the build places the samples beside the program");
        QVERIFY(std::any_of(h.entries.begin(), h.entries.end(), [](const QString& e) {
            return e.endsWith(QLatin1String("/.notes.txt"));
        }));
        QVERIFY(std::any_of(h.entries.begin(), h.entries.end(), [](const QString& e) {
            return e.endsWith(QLatin1String("/~draft.txt"));
        }));

        // The settings the command left (by position, numbers 4 and 5) drive an extraction of
        // every shipped sample. A separate fake box records any error raised while extracting.
        const ExtractionSettings settings = h.window.panel->snapshot();
        FakeMessageBox boxes;
        MessageBoxErrorReporter reporter(boxes);
        CommandRun run(reporter, QStringLiteral("PushButton7_Click"));
        for (const QString& entry : h.entries) {
            CollectingSink sink;
            // A fresh sink and state for each file keep rows from one file out of the next.
            ExtractionRunState state;
            extractByPosition(entry, settings, state, sink, run);
            QVERIFY2(!sink.rows.isEmpty(), qPrintable(entry));
            if (entry.endsWith(QLatin1String("/inventory.txt"))) {
                QCOMPARE(sink.rows.mid(0, 4),
                         (QStringList{QStringLiteral("10482"), QStringLiteral("10517"),
                                      QStringLiteral("10533"), QStringLiteral("11020")}));
                QCOMPARE(sink.rows.size(), 12);
            }
            if (entry.endsWith(QLatin1String("/orders.csv")))
                QCOMPARE(sink.rows.first(), QStringLiteral("20417"));
            if (entry.endsWith(QLatin1String("/warehouse.log")))
                QCOMPARE(sink.rows.first(), QStringLiteral("06:58"));
        }
        // No file raised an error.
        QVERIFY(boxes.shown.isEmpty());
    }
};

QTEST_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
