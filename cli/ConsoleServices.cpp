#include "cli/ConsoleServices.h"

#include <QDateTime>

#include <cstdio>

void printErrorLine(const QString& text) {
    QByteArray line = text.toUtf8();
    line.append('\n');
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
    std::fflush(stderr);
}

int ArgumentFileList::entryCount() const {
    return int(m_files.size());
}

std::optional<QString> ArgumentFileList::entryText(int index) const {
    if (index < 1 || index > m_files.size())
        return std::nullopt;
    return m_files[index - 1];
}

MessageAnswer ConsoleMessages::show(const QString& text, const QString&, MessageIcon,
                                    MessageButtons buttons) {
    printErrorLine(text);
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

void ConsoleErrorReporter::reportApplicationError(const QString&, int step,
                                                  const QString& description) {
    ++m_reports;
    printErrorLine(description + QStringLiteral(" at line ") + QString::number(step));
}

void ConsoleEvents::yield() {
    if (m_shouldStop && m_shouldStop())
        throw CommandAborted{};
}

std::int64_t NoDesktop::monotonicMilliseconds() const {
    return 0;
}

QDateTime NoDesktop::now() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<SpreadsheetApplication> NoDesktop::createApplication() {
    throw StepFailure{QStringLiteral("There is no spreadsheet application here.")};
}
