#pragma once

#include "extract/ExtractionSettings.h"
#include "support/Command.h"

#include <QString>

#include <optional>

class RowSink;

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

enum class RunOutcome {
    Completed,      // every entry processed (errors may have been reported), or a yield ended it
    NoFiles,        // the list was empty: "No files added."
    EndedByWarning, // a check of the position settings failed and ended the run
};

// "Extract Columns From File(s)", steps 100 to 310: every listed file in turn, cut by the settings
// as they stand when its turn comes, its rows to `results` as they are found.
//
// With a progress board to tell, it also yields after every chunk of a file it reads, so the
// window repaints and may stop it during one long file, and tells how far it has come in bytes
// of all listed files; at its end it leaves a summary of what it found. A yield inside a file
// changes nothing else: the file's settings were taken when its turn came.
class ExtractColumns : public Command {
public:
    ExtractColumns(const CommandServices& services, QString reportName, FileListSource& files,
                   SettingsSource& settings, RowSink& results, CommandGate* gate = nullptr)
        : Command(services, std::move(reportName), gate), m_files(files), m_settings(settings),
          m_results(results) {}

    // How the last run ended.
    RunOutcome outcome() const { return m_outcome; }

protected:
    void steps(CommandRun& run) override;
    void finished() override;

private:
    class RunAccount;
    RunOutcome extractEveryFile(CommandRun& run, std::optional<RunAccount>& account);

    FileListSource& m_files;
    SettingsSource& m_settings;
    RowSink& m_results;
    RunOutcome m_outcome = RunOutcome::Completed;
};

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
