// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionPipeline.h"
#include "extract/RunInputs.h"
#include "extract/SettingsCheck.h"
#include "support/Command.h"

#include <QString>

#include <optional>

class RowSink;

enum class RunOutcome {
    Completed,      // every entry processed (errors may have been reported), or a yield ended it
    NoFiles,        // the list was empty: "No files added."
    EndedByWarning, // a check of the position settings failed and ended the run
};

// "Extract Columns From File(s)": every listed file in turn, cut by the settings as they stand
// when its turn comes, its rows to `results` in list and line order. The engine's workers cut
// the files (and the pieces of a large one) side by side and ahead of their turns; the command
// takes each file's snapshot at its turn, takes the job cut ahead when it was cut with that very
// snapshot for that very entry and has it cut again otherwise, and delivers the rows on its own
// thread, which never cuts. The messages, the pointer and the yields are the command's.
//
// With a progress board to tell, it also yields after every chunk of a file it delivers, so the
// window repaints and may stop it during one long file, and tells how far it has come in bytes
// of all listed files; at its end it leaves a summary of what it found.
class ExtractColumns : public Command {
public:
    ExtractColumns(const CommandServices& services, QString reportName, FileListSource& files,
                   SettingsSource& settings, RowSink& results, CommandGate* gate = nullptr,
                   const PipelineOptions& options = {})
        : Command(services, std::move(reportName), gate), m_files(files), m_settings(settings),
          m_results(results), m_options(options) {}

    // How the last run ended.
    RunOutcome outcome() const { return m_outcome; }

protected:
    void steps(CommandRun& run) override;
    void finished() override;

private:
    class RunAccount;
    RunOutcome extractEveryFile(CommandRun& run, std::optional<RunAccount>& account);
    // What the delivery of a file leaves: the start and end values as its cut left them, and
    // whether there was a file at all.
    struct Delivered {
        CutState left;
        bool found = true;
    };
    // The file's rows to the receiver.
    Delivered deliver(ExtractionPipeline& pipeline, FileJob& job, CommandRun& run,
                      const QString& path);

    FileListSource& m_files;
    SettingsSource& m_settings;
    RowSink& m_results;
    const PipelineOptions m_options;
    RunOutcome m_outcome = RunOutcome::Completed;
};
