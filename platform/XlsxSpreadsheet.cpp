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
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The workbooks hold the user's results, and the program writes them by name: the folder must be
// the user's alone, or someone else could read them, or put a link where the next one is written.
// A missing folder is made private; an existing one must be a real folder of this user (never
// followed through a link), and loses whatever access others had. Throws StepFailure otherwise.
void makePrivateFolder(const QString& folder) {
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
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        refuse(QStringLiteral("cannot be examined."));
    if (info.st_uid != ::geteuid())
        refuse(QStringLiteral("belongs to another user.") + ownFolder);
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        refuse(QStringLiteral("cannot be made private: ") +
               QString::fromLocal8Bit(std::strerror(errno)));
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
                    std::shared_ptr<QSet<QString>> pending)
        : m_shell(shell), m_clock(clock), m_folder(std::move(folder)),
          m_pending(std::move(pending)) {}

    ~XlsxApplication() override {
        // An export that did not finish (the program is ending) leaves no file behind.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
        release();
    }

    void addWorkbook() override {
        if (m_workbook)
            throw StepFailure{QStringLiteral("The workbook has already been added.")};
        m_path = uniquePath();
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        m_tmpdir = QFile::encodeName(m_folder);
        options.tmpdir = m_tmpdir.data();
        const QByteArray name = QFile::encodeName(m_path);
        m_workbook = workbook_new_opt(name.constData(), &options);
        if (m_workbook)
            m_sheet = workbook_add_worksheet(m_workbook, nullptr);
        if (!m_workbook || !m_sheet) {
            if (m_workbook)
                lxw_workbook_free(m_workbook);
            m_workbook = nullptr;
            m_sheet = nullptr;
            throw StepFailure{QStringLiteral("A new workbook could not be created in ") +
                              QDir::toNativeSeparators(m_folder) + QStringLiteral(".")};
        }
        m_pending->insert(m_path);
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
        const QByteArray utf8 = text.toUtf8();
        const lxw_error error =
            worksheet_write_string(m_sheet, static_cast<lxw_row_t>(row - 1),
                                   static_cast<lxw_col_t>(column - 1), utf8.constData(), nullptr);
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
        release();
        if (error != LXW_NO_ERROR) {
            QFile::remove(m_path); // a half-written workbook is of no use to anyone
            throw StepFailure{QStringLiteral("The workbook ") + QDir::toNativeSeparators(m_path) +
                              QStringLiteral(" could not be written: ") + lxwText(error)};
        }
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

    QString uniquePath() const {
        const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
        const QDir dir(m_folder);
        QString path = dir.filePath(QStringLiteral("Results ") + stamp + QStringLiteral(".xlsx"));
        for (int n = 2; QFileInfo::exists(path) || m_pending->contains(path); ++n)
            path = dir.filePath(QStringLiteral("Results ") + stamp +
                                QStringLiteral(" (%1).xlsx").arg(n));
        return path;
    }

    void release() {
        if (!m_path.isEmpty())
            m_pending->remove(m_path);
    }

    Shell& m_shell;
    const Clock& m_clock;
    QString m_folder;
    std::shared_ptr<QSet<QString>> m_pending;
    QByteArray m_tmpdir;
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
    makePrivateFolder(m_folder);
    QTemporaryFile probe(QDir(m_folder).filePath(QStringLiteral("probe-XXXXXX")));
    if (!probe.open())
        throw StepFailure{QStringLiteral("The folder ") + shown +
                          QStringLiteral(" for the workbook cannot be written: ") +
                          probe.errorString()};
    return std::make_unique<XlsxApplication>(m_shell, m_clock, m_folder, m_pending);
}
