// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractColumns.h"
#include "platform/Clipboard.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/FileDialog.h"
#include "platform/FolderBrowser.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/Spreadsheet.h"
#include "platform/TextPrompt.h"
#include "platform/WindowPointer.h"
#include "support/Command.h"

#include <QStringList>

#include <functional>

// The run's neighbours as a console program has them.

// Writes one line (UTF-8, LF) to standard error.
void printErrorLine(const QString& text);

// The files named on the command line, in order; each one's place is its identity.
class ArgumentFileList : public FileListSource {
public:
    explicit ArgumentFileList(QStringList files) : m_files(std::move(files)) {}
    int EntryCount() const override;
    std::optional<ListedEntry> entryAfter(EntryId id) const override;
    int countAfter(EntryId id) const override;

private:
    QStringList m_files;
};

// The settings the command line gave, the same for every file.
class FixedSettings : public SettingsSource {
public:
    explicit FixedSettings(ExtractionSettings settings) : m_settings(std::move(settings)) {}
    ExtractionSettings snapshot() const override { return m_settings; }

private:
    ExtractionSettings m_settings;
};

// Every message alone on a line of standard error. Questions are answered Yes (the run asks none).
class ConsoleMessages : public MessageBoxService {
public:
    MessageAnswer show(const QString& text, const QString& title, MessageIcon icon,
                       MessageButtons buttons) override;
};

// "<description> at line <step>" on standard error, once per report.
class ConsoleErrorReporter : public ErrorReporter {
public:
    void reportApplicationError(const QString& handler, int step,
                                const QString& description) override;
    int reports() const { return m_reports; }

private:
    int m_reports = 0;
};

// There are no window events to let through. The yield before each file is still the place to
// stop a run whose output can no longer be written: `shouldStop` is asked there.
class ConsoleEvents : public EventQueue {
public:
    explicit ConsoleEvents(std::function<bool()> shouldStop)
        : m_shouldStop(std::move(shouldStop)) {}
    void yield() override;

private:
    std::function<bool()> m_shouldStop;
};

// What a console program lacks: no dialogs or prompts (they cancel), no settings kept, no
// clipboard, no desktop to open anything with, no spreadsheet. The extraction asks for none of it.
class NoDesktop : public SettingsStore,
                  public FileDialog,
                  public Shell,
                  public Clock,
                  public RandomSource,
                  public TextPrompt,
                  public FolderBrowser,
                  public Clipboard,
                  public Spreadsheet {
public:
    QString ReadSetting(const QString&, const QString& defaultValue) const override {
        return defaultValue;
    }
    void WriteSetting(const QString&, const QString&) override {}
    QStringList getOpenFileNames(const QString&, const QString&) override { return {}; }
    QString getSaveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool openUrl(const QString&) override { return false; }
    bool openPath(const QString&) override { return false; }
    std::int64_t monotonicMilliseconds() const override;
    QDateTime now() const override;
    void seed(std::uint32_t) override {}
    int between(int low, int) override { return low; }
    QString ask(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseFolder(const QString&) override { return {}; }
    void clear() override {}
    void setText(const QString&) override {}
    std::unique_ptr<SpreadsheetApplication> createApplication() override;
};

// The services of a command run from the console: its messages, reports and events, and
// nothing of a desktop.
inline CommandServices consoleServices(MessageBoxService& messages, EventQueue& events,
                                       ErrorReporter& reporter, WindowPointer& pointer,
                                       NoDesktop& none) {
    return CommandServices{{messages, none, none, none, none, none, events, none, none, none, none},
                           reporter,
                           pointer};
}
