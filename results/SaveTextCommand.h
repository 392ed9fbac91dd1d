#pragma once

#include <QString>

#include <memory>

class CommandRun;
class EventQueue;
class FileDialog;
class MessageBoxService;
class QFile;
class QIODevice;
class QSaveFile;
class RowStore;
class WindowPointer;

// What both save commands give the save dialog.
struct SaveDialogSettings {
    QString initialName;
    unsigned flags;
    QString title;
    QString filter;
};
inline const SaveDialogSettings saveDialogSettings{
    QStringLiteral("output.txt"), 0x280201u, QStringLiteral("Save"),
    QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*|")};

QString overwriteQuestion(const QString& path);

inline const QString AnotherSaveRunningText =
    QStringLiteral("Another save is still being written. Please wait until it has finished.");
struct SaveServices {
    FileDialog& dialog;
    MessageBoxService& messages;
    WindowPointer& pointer;
    EventQueue& events;
};

// One save at a time: a save started while another one yields is turned away.
class SaveGate {
public:
    bool isBusy() const { return m_busy; }

    class Hold {
    public:
        explicit Hold(SaveGate& gate) : m_gate(gate) { m_gate.m_busy = true; }
        ~Hold() { m_gate.m_busy = false; }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SaveGate& m_gate;
    };

private:
    bool m_busy = false;
};

// Steps 106 to 116 of both save commands: the save dialog with its settings. Empty when cancelled.
QString askSavePath(FileDialog& dialog, CommandRun& run);

// Where a save writes. A file is written to a temporary file beside it that replaces it only
// once everything is written, so a save that fails leaves the old file whole. A target that is
// no file but a device is written directly.
class SaveTarget {
public:
    explicit SaveTarget(QString path);
    ~SaveTarget();
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // Throws StepFailure when the target cannot be written.
    void open();
    QIODevice& device();
    // Puts the written file in place of the old one; throws StepFailure when that fails, and the
    // old file then stays as it was.
    void commit();
    // Gives up: the old file stays as it was.
    void discard();

private:
    QString m_path;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QFile> m_direct;
};

// The description of the last failed file operation, as the error report shows it.
QString fileErrorText(int error, const QString& fallback);

// "Save Results As Text File" (PushButton6_Click), steps 106 to 142: every row of the results,
// each followed by CR LF.
void saveResultsAsText(const RowStore& results, const SaveServices& services, CommandRun& run);
