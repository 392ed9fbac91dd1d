#pragma once

#include "extract/ExtractionRun.h"
#include "platform/EventQueue.h"
#include "platform/MessageBoxService.h"
#include "platform/WindowPointer.h"
#include "support/CommandSteps.h"

#include <QStringList>

#include <functional>

// The run's neighbours as a console program has them.

// Writes one line (UTF-8, LF) to standard error.
void printErrorLine(const QString& text);

// The files named on the command line, in order.
class ArgumentFileList : public FileListSource {
public:
    explicit ArgumentFileList(QStringList files) : m_files(std::move(files)) {}
    int entryCount() const override;
    std::optional<QString> entryText(int index) const override;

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
