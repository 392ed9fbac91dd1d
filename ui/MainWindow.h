#pragma once

#include "support/CommandGate.h"
#include "support/CommandSteps.h"
#include "support/MessageBoxErrorReporter.h"
#include "ui/WidgetTreePointer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class Clipboard;
class Clock;
class EventQueue;
class FileDialog;
class FileListCommands;
class FileListView;
class FolderBrowser;
class MessageBoxService;
class QPushButton;
class RandomSource;
class ResultsCommands;
class ResultsListView;
class ResultsModel;
class ResultsOutputCommands;
class RememberingFileDialog;
class SettingsPanel;
class SettingsStore;
class Shell;
class Splash;
class Spreadsheet;
class TextPrompt;

// What the main window needs from the system; the program hands it the real services, the
// tests hand it fakes.
struct MainWindowServices {
    MessageBoxService& messages;
    SettingsStore& settings;
    FileDialog& fileDialog;
    Shell& shell;
    Clock& clock;
    RandomSource& random;
    EventQueue& events;
    TextPrompt& prompt;           // asks "Add All File(s) In Folder" for the extension
    FolderBrowser& folderBrowser; // and for the folder
    Clipboard& clipboard;
    Spreadsheet& spreadsheet;
};

// Form1: the program's one working window. Created hidden; Form_Load runs the load sequence and
// shows it. Closing it emits `ending`, upon which the program stops every running command and
// quits.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `programFolder` is where the optional files beside the program are looked for:
    // "HAND-M.CUR", "x/o.cjs" and the "Splash" folder.
    MainWindow(const MainWindowServices& services, QString programFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Skin, centring, hand pointer, the chance visit of the maker's site, the start-up picture,
    // caption, icon, list columns, the restored settings, then the window shows.
    void Form_Load();

    // The command behind "Add All File(s) In Folder".
    void PushButton4_Click();
    // The command behind "Extract Columns From File(s)".
    void PushButton7_Click();
    // The command behind "Help".
    void PushButton10_Click();
    // The command behind "Load Sample/Example Files".
    void PushButton11_Click();

    WindowPointer& windowPointer() { return m_pointer; }
    FileListView& fileList() { return *m_fileList; }
    ResultsModel& results() { return *m_resultsModel; }
    SettingsPanel& settingsPanel() { return *m_settingsPanel; }
    Splash& splash() { return *m_splash; }
    QPushButton* button(int number) const; // PushButton1 .. PushButton11

signals:
    // The window was closed: the program ends at once, also in the middle of a command.
    void ending();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class HoverRule { Hand, Default };

    void createControls();
    void watchHover(QWidget* widget, HoverRule rule);
    void ApplySkin();
    void loadHandPointer();
    void OpenSiteByChance();
    void createListColumns();
    // Adds a batch of entries to the end of the input file list.
    void appendEntries(const QStringList& entries);

    MainWindowServices m_services;
    QString m_programFolder;
    MessageBoxErrorReporter m_reporter;
    WidgetTreePointer m_pointer;
    FileListView* m_fileList = nullptr;
    ResultsModel* m_resultsModel = nullptr;
    ResultsListView* m_resultsList = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    std::array<QPushButton*, 11> m_buttons{}; // PushButton1 .. PushButton11
    // The dialog as the commands see it: it opens where the user last was.
    std::unique_ptr<RememberingFileDialog> m_fileDialog;
    std::unique_ptr<FileListCommands> m_fileListCommands;
    std::unique_ptr<ResultsCommands> m_resultsCommands;
    std::unique_ptr<ResultsOutputCommands> m_outputCommands;
    std::unique_ptr<Splash> m_splash;
    QHash<const QObject*, HoverRule> m_hoverRules;
    // The window's own commands that yield, each refused while it runs (the outputs and the
    // drop keep their own).
    CommandGate m_extraction;
    CommandGate m_folderImport;
    CommandGate m_samples;
};

namespace WindowText {
inline const QString StillExtracting =
    QStringLiteral("The columns are still being extracted. Please wait until it has finished.");
} // namespace WindowText
