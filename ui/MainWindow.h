// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SystemServices.h"
#include "results/SaveGate.h"
#include "support/Command.h"
#include "support/CommandGate.h"
#include "support/MessageBoxErrorReporter.h"
#include "support/Progress.h"
#include "ui/WidgetTreePointer.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

class ColumnSetStrip;
class FileDrop;
class FileListView;
class PreviewWindow;
class QPushButton;
class ResultsListView;
class ResultsModel;
class RememberingFileDialog;
class RowStoreList;
class SettingsPanel;
class WindowLayout;
class WindowSettingsStore;
class Splash;

// The window's buttons, named for the command behind each.
enum class WindowButton {
    AddFiles,
    AddAllFilesInFolder,
    ClearList,
    LoadSamples,
    Extract,
    SaveTextFile,
    SaveCommaDelimited,
    SaveWorkbook,
    CopyToClipboard,
    ClearResults,
    Help,
};
inline constexpr std::size_t WindowButtonCount = 11;

// Form1: the program's one working window. Created hidden; Form_Load runs the load sequence and
// shows it. Closing it emits `ending`, upon which the program stops every running command and
// quits.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // `programFolder` is where the optional files beside the program are looked for:
    // "HAND-M.CUR", "x/o.cjs" and the "Splash" folder.
    MainWindow(const SystemServices& services, QString programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Skin, centring, hand pointer, the chance visit of the maker's site, the start-up picture,
    // caption, icon, list columns, the restored settings, then the window shows.
    void Form_Load();

    // Files and folders named when the program starts (a file manager's "Open With"): added to
    // the file list as dropped ones are, names relative to the working folder made whole.
    void addStartFiles(const QStringList& names);

    // The command behind "Extract Columns From File(s)".
    void extractColumns();

    // "Preview With Current Settings" (Ctrl+P, the file list's menu): shows the preview window,
    // made the first time.
    void showPreview();
    // The preview window, once it has been shown.
    PreviewWindow* preview() const { return m_preview; }

    WindowPointer& windowPointer() { return m_pointer; }
    FileListView& fileList() { return *m_fileList; }
    ResultsModel& results() { return *m_resultsModel; }
    SettingsPanel& settingsPanel() { return *m_settingsPanel; }
    ColumnSetStrip& columnSet() { return *m_columnSet; }
    Splash& splash() { return *m_splash; }
    QPushButton* button(WindowButton which) const;

signals:
    // The window was closed: the program ends at once, also in the middle of a command.
    void ending();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class HoverRule { Hand, Default };

    void createControls();
    void watchHover(QWidget* widget, HoverRule rule);
    void ApplySkin();
    void loadHandPointer();
    void OpenSiteByChance();
    void createListColumns();
    // The results list's columns for the present settings and source choices.
    void updateResultColumns();
    // The remembered size and place, brought onto a screen; false when there is none.
    bool restorePlace();
    // Shows the window, maximised when it was so when last remembered.
    void showAsRemembered();
    // Writes the window's place and whether it is maximised, where they changed.
    void rememberPlace();
    // Opens the preview beside the window, where the screen has room.
    void placePreview();
    // Adds a batch of entries to the end of the input file list.
    void appendEntries(const QStringList& entries);

    void createCommands();
    // The caption tells what the board says; called when a command starts or ends and before
    // every yield lets the window's events through.
    void showProgress();

    // The settings store every part of the window writes through: it says when one cannot save.
    std::unique_ptr<WindowSettingsStore> m_settingsStore;
    SystemServices m_system;
    QString m_programFolder;
    MessageBoxErrorReporter m_reporter;
    WidgetTreePointer m_pointer;
    // Where the running commands' progress goes, for the caption.
    ProgressBoard m_progress;
    // The dialog as the commands see it: it opens where the user last was.
    std::unique_ptr<RememberingFileDialog> m_fileDialog;
    CommandServices m_services;
    FileListView* m_fileList = nullptr;
    FileDrop* m_fileDrop = nullptr; // owned by the list
    ResultsModel* m_resultsModel = nullptr;
    ResultsListView* m_resultsList = nullptr;
    SettingsPanel* m_settingsPanel = nullptr;
    ColumnSetStrip* m_columnSet = nullptr;
    std::array<QPushButton*, WindowButtonCount> m_buttons{};
    // The results as the outputs read them.
    std::unique_ptr<RowStoreList> m_resultsData;
    // The command behind each button.
    std::array<std::unique_ptr<Command>, WindowButtonCount> m_commands;
    std::unique_ptr<Splash> m_splash;
    std::unique_ptr<WindowLayout> m_layout;
    // A move or a change of size is remembered once the window has settled; none is before the
    // window first shows.
    QTimer m_placeSettles;
    bool m_rememberingPlace = false;
    PreviewWindow* m_preview = nullptr; // a window of its own, owned as a child
    // The file list's menu command that opens the folder of the highlighted file.
    std::unique_ptr<Command> m_openFolder;
    QHash<const QObject*, HoverRule> m_hoverRules;
    // The commands that yield, each refused while it runs; both saves share one gate. (The drop
    // keeps its own.)
    CommandGate m_extraction;
    CommandGate m_folderImport;
    CommandGate m_samples;
    SaveGate m_saves;
    CommandGate m_exports;
    CommandGate m_copies;
};

namespace WindowText {
inline const QString FileListName = QStringLiteral("Input files");
inline const QString ResultsListName = QStringLiteral("Results");
inline const QString StillExtracting =
    QStringLiteral("The columns are still being extracted. Please wait until it has finished.");
} // namespace WindowText
