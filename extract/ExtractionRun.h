#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>

#include <optional>

class CommandRun;
class ErrorReporter;
class EventQueue;
class MessageBoxService;
class RowSink;
class WindowPointer;

// The input file list as the run reads it.
class FileListSource {
public:
    virtual ~FileListSource() = default;
    virtual int entryCount() const = 0;
    // The entry at a 1-based position, or nothing when there is no such entry (any more).
    virtual std::optional<QString> entryText(int index) const = 0;
};

// The settings controls, read afresh for every file.
class SettingsSource {
public:
    virtual ~SettingsSource() = default;
    virtual ExtractionSettings snapshot() const = 0;
};

struct ExtractionRunServices {
    FileListSource& files;
    SettingsSource& settings;
    RowSink& results;
    WindowPointer& pointer;
    MessageBoxService& messages;
    EventQueue& events;
};

enum class RunOutcome {
    Completed,      // every entry processed (errors may have been reported)
    NoFiles,        // the list was empty: "No files added."
    EndedByWarning, // a check of the position settings failed and ended the run
};

// The command behind "Extract Columns From File(s)" (PushButton7_Click), steps 100 to 310.
RunOutcome runExtraction(const ExtractionRunServices& services, CommandRun& run);

// The run's own messages.
namespace RunText {
inline const QString NoFilesAdded = QStringLiteral("No files added.");
inline const QString ForgotStartPosition =
    QStringLiteral("You forgot to input the start position.");
inline const QString ForgotStartCharacters =
    QStringLiteral("You forgot to input the start character(s).");
inline const QString ForgotEndPosition = QStringLiteral("You forgot to input the end position.");
inline const QString ForgotEndCharacter = QStringLiteral("You forgot to input the end character.");
inline const QString EndBeforeStart =
    QStringLiteral("End position must be greater than start position.");
} // namespace RunText
