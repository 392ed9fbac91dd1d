// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/XlsxSpreadsheet.h"

#include "platform/Clock.h"
#include "platform/Shell.h"
#include "platform/StepFailure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The open workbook folder, for the export made through it.
struct FolderHandle {
    explicit FolderHandle(int d) : fd(d) {}
    ~FolderHandle() { ::close(fd); }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd;
};

// The workbooks hold the user's results, and the program writes them by name: the folder must be
// the user's alone, or someone else could read them, or put a link where the next one is written.
// A missing folder is made private; an existing one must be a real folder of this user (never
// followed through a link), and loses whatever access others had. Throws StepFailure otherwise.
// Gives the folder's open handle: the workbook is made through it, not by its name again.
std::shared_ptr<const FolderHandle> makePrivateFolder(const QString& folder) {
    const QString start = QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) +
                          QStringLiteral(" for the workbook ");
    const QString ownFolder = QStringLiteral(" Workbooks are kept only in a folder of your own.");
    auto refuse = [&](const QString& why) { throw StepFailure{start + why}; };

    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    if (!QDir().mkpath(QFileInfo(folder).absolutePath()) ||
        (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        refuse(QStringLiteral("could not be created."));
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        struct stat link {};
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            refuse(QStringLiteral("is a link.") + ownFolder);
        if (error == ENOTDIR)
            refuse(QStringLiteral("is no folder."));
        refuse(QStringLiteral("cannot be opened: ") + QString::fromLocal8Bit(std::strerror(error)));
    }
    auto handle = std::make_shared<const FolderHandle>(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        refuse(QStringLiteral("cannot be examined."));
    if (info.st_uid != ::geteuid())
        refuse(QStringLiteral("belongs to another user.") + ownFolder);
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        refuse(QStringLiteral("cannot be made private: ") +
               QString::fromLocal8Bit(std::strerror(errno)));
    return handle;
}

// The name under which the system reaches the file or folder open at `fd`, whatever names lead
// there: handed to the library, which opens by name, it is that very file. Empty where the
// system offers no such name.
QByteArray nameOfHandle(int fd) {
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat byName {};
    struct stat byHandle {};
    if (::stat(name.constData(), &byName) != 0 || ::fstat(fd, &byHandle) != 0 ||
        byName.st_dev != byHandle.st_dev || byName.st_ino != byHandle.st_ino)
        return {};
    return name;
}

// Where the file open at `fd` really is; `fallback` where the system cannot say.
QString realPathOf(int fd, const QString& fallback) {
    char target[4096];
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(name.constData(), target, sizeof target);
    if (length <= 0 || length == ssize_t(sizeof target) || target[0] != '/')
        return fallback;
    return QFile::decodeName(QByteArray(target, length));
}

// A cell that a spreadsheet's user would type as a number: a plain decimal (an optional "-",
// digits without leading zeros but a lone 0 before the point, an optional point with digits
// after it) of at most 15 significant digits, which a double holds exactly as written. Anything
// else stays text, "00123", "+1", "1e5" and " 1" among them.
std::optional<double> plainDecimal(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const auto isDigit = [&](qsizetype at) {
        return at < n && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9');
    };
    const qsizetype integerStart = i;
    while (isDigit(i))
        ++i;
    const qsizetype integerDigits = i - integerStart;
    if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == QLatin1Char('0')))
        return std::nullopt;
    qsizetype end = i; // of the digits that count
    if (i < n && text[i] == QLatin1Char('.')) {
        const qsizetype fractionStart = ++i;
        while (isDigit(i))
            ++i;
        if (i == fractionStart)
            return std::nullopt;
        end = i;
        while (end > fractionStart && text[end - 1] == QLatin1Char('0'))
            --end; // trailing zeros of the fraction say nothing a double cannot hold
    }
    if (i != n)
        return std::nullopt;
    qsizetype significant = 0;
    bool leading = true;
    for (qsizetype at = integerStart; at < end; ++at) {
        if (text[at] == QLatin1Char('.'))
            continue;
        leading = leading && text[at] == QLatin1Char('0');
        if (!leading)
            ++significant;
    }
    if (significant > 15)
        return std::nullopt;
    const QByteArray ascii = text.toLatin1();
    double value = 0;
    const auto [rest, error] = std::from_chars(ascii.constData(), ascii.constData() + n, value);
    if (error != std::errc() || rest != ascii.constData() + n)
        return std::nullopt;
    if (significant == 0)
        return 0.0; // "-0" too: a sheet shows no sign on zero
    if (!std::isnormal(value))
        return std::nullopt; // too small to keep its digits
    return value;
}

// Excel's widest column, in characters, and its longest cell text.
constexpr double MaxColumnWidth = 255.0;
constexpr qsizetype MaxCellText = 32767;

QString lxwText(lxw_error error) {
    return QString::fromUtf8(lxw_strerror(error));
}

class XlsxApplication : public SpreadsheetApplication {
public:
    XlsxApplication(Shell& shell, const Clock& clock, QString folder,
                    std::shared_ptr<const FolderHandle> handle)
        : m_shell(shell), m_clock(clock), m_folder(std::move(folder)),
          m_folderHandle(std::move(handle)) {}

    ~XlsxApplication() override {
        // An export that did not finish (the program is ending) leaves no file behind.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
        if (m_file >= 0)
            removeFile();
    }

    void addWorkbook() override {
        if (m_workbook || m_file >= 0)
            throw StepFailure{QStringLiteral("The workbook has already been added.")};
        createFile();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        // The library opens by name: it is given names that reach the very folder and file made
        // here, never whatever a name in the folder leads to.
        m_tmpdir = nameOfHandle(m_folderHandle->fd);
        if (m_tmpdir.isEmpty())
            m_tmpdir = QFile::encodeName(m_folder);
        options.tmpdir = m_tmpdir.data();
        QByteArray name = nameOfHandle(m_file);
        if (name.isEmpty())
            name = QFile::encodeName(m_path); // made just now, in a folder no one else may write
        m_workbook = workbook_new_opt(name.constData(), &options);
        if (m_workbook)
            m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        if (!m_workbook || !m_sheet) {
            if (m_workbook)
                lxw_workbook_free(m_workbook);
            m_workbook = nullptr;
            m_sheet = nullptr;
            removeFile();
            throw StepFailure{QStringLiteral("A new workbook could not be created in ") +
                              QDir::toNativeSeparators(m_folder) + QStringLiteral(".")};
        }
    }

    void makeVisible() override {
        requireSheet();
        m_visible = true;
    }

    void setHeaderCell(int row, int column, const QString& text) override {
        setCell(row, column, text);
    }

    void setCell(int row, int column, const QString& text) override {
        requireSheet();
        if (row < 1 || row > rowLimit() || column < 1 || column > columnLimit())
            throw StepFailure{QStringLiteral("Index out of bounds")};
        if (text.size() > MaxCellText)
            throw StepFailure{QStringLiteral("A text longer than %1 characters does not fit "
                                             "in a worksheet cell.")
                                  .arg(MaxCellText)};
        const auto sheetRow = static_cast<lxw_row_t>(row - 1);
        const auto sheetColumn = static_cast<lxw_col_t>(column - 1);
        lxw_error error = LXW_NO_ERROR;
        if (const std::optional<double> number = plainDecimal(text)) {
            error = worksheet_write_number(m_sheet, sheetRow, sheetColumn, *number, nullptr);
        } else {
            const QByteArray utf8 = text.toUtf8();
            error =
                worksheet_write_string(m_sheet, sheetRow, sheetColumn, utf8.constData(), nullptr);
        }
        if (error != LXW_NO_ERROR)
            throw StepFailure{lxwText(error)};
        const auto index = static_cast<std::size_t>(column - 1);
        if (m_widths.size() <= index)
            m_widths.resize(index + 1, 0);
        m_widths[index] = std::max(m_widths[index], text.size());
    }

    void fitColumns() override {
        requireSheet();
        for (std::size_t c = 0; c < m_widths.size(); ++c) {
            if (m_widths[c] == 0)
                continue;
            // A character of the default font is about one width unit; one more for the margin.
            const double width = std::min(MaxColumnWidth, static_cast<double>(m_widths[c]) + 1.0);
            const auto column = static_cast<lxw_col_t>(c);
            const lxw_error error = worksheet_set_column(m_sheet, column, column, width, nullptr);
            if (error != LXW_NO_ERROR)
                throw StepFailure{lxwText(error)};
        }
    }

    bool finish() override {
        requireSheet();
        lxw_workbook* workbook = m_workbook;
        m_workbook = nullptr;
        m_sheet = nullptr;
        const lxw_error error = workbook_close(workbook); // frees the workbook in any case
        if (error != LXW_NO_ERROR) {
            removeFile(); // a half-written workbook is of no use to anyone
            throw StepFailure{QStringLiteral("The workbook ") + QDir::toNativeSeparators(m_path) +
                              QStringLiteral(" could not be written: ") + lxwText(error)};
        }
        ::close(m_file);
        m_file = -1;
        if (!m_visible)
            return true;
        return m_shell.openPath(m_path);
    }

    QString location() const override { return m_path; }

private:
    void requireSheet() const {
        if (!m_sheet)
            throw StepFailure{QStringLiteral("There is no workbook to work on.")};
    }

    // The workbook's file, made new in the checked folder: a name that is taken in any way,
    // by a file, a folder or a link (also one that leads nowhere), gives the next name. Two
    // exports in the same second (one started while the other yields) so never share a file.
    void createFile() {
        const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        for (int n = 1; n < 10000; ++n) {
            const QString name = QStringLiteral("Results ") + stamp +
                                 (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) +
                                 QStringLiteral(".xlsx");
            m_name = QFile::encodeName(name);
            m_file = ::openat(m_folderHandle->fd, m_name.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_file >= 0) {
                m_path = realPathOf(m_file, QDir(m_folder).filePath(name));
                return;
            }
            if (errno != EEXIST)
                throw StepFailure{QStringLiteral("A new workbook could not be created in ") +
                                  QDir::toNativeSeparators(m_folder) + QStringLiteral(": ") +
                                  QString::fromLocal8Bit(std::strerror(errno))};
        }
        throw StepFailure{QStringLiteral("A new workbook could not be created in ") +
                          QDir::toNativeSeparators(m_folder) +
                          QStringLiteral(": every name is taken.")};
    }

    // Removes the file made for the workbook, if its name still leads to it.
    void removeFile() {
        struct stat mine {};
        struct stat named {};
        if (::fstat(m_file, &mine) == 0 &&
            ::fstatat(m_folderHandle->fd, m_name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            mine.st_dev == named.st_dev && mine.st_ino == named.st_ino)
            ::unlinkat(m_folderHandle->fd, m_name.constData(), 0);
        ::close(m_file);
        m_file = -1;
    }

    Shell& m_shell;
    const Clock& m_clock;
    QString m_folder;
    std::shared_ptr<const FolderHandle> m_folderHandle;
    QByteArray m_tmpdir;
    QByteArray m_name; // in the folder
    int m_file = -1;   // the workbook's file until it is complete
    QString m_path;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::vector<qsizetype> m_widths;
    bool m_visible = false;
};

} // namespace

XlsxSpreadsheet::XlsxSpreadsheet(Shell& shell, const Clock& clock, QString folder)
    : m_shell(shell), m_clock(clock), m_folder(std::move(folder)) {}

QString XlsxSpreadsheet::defaultFolder() {
    // The user's own cache folder: no other user can create anything there first, and a
    // workbook the user was told about is still there after the next start.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Tessaly"));
}

std::unique_ptr<SpreadsheetApplication> XlsxSpreadsheet::createApplication() {
    // The workbook is only written at the end; find out now whether it can be, so that an
    // export that cannot succeed stops before any work is done.
    const QString shown = QDir::toNativeSeparators(m_folder);
    std::shared_ptr<const FolderHandle> folder = makePrivateFolder(m_folder);
    const QByteArray byHandle = nameOfHandle(folder->fd);
    QTemporaryFile probe((byHandle.isEmpty() ? m_folder : QFile::decodeName(byHandle)) +
                         QStringLiteral("/probe-XXXXXX"));
    if (!probe.open())
        throw StepFailure{QStringLiteral("The folder ") + shown +
                          QStringLiteral(" for the workbook cannot be written: ") +
                          probe.errorString()};
    return std::make_unique<XlsxApplication>(m_shell, m_clock, m_folder, std::move(folder));
}
