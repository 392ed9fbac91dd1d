// SPDX-License-Identifier: GPL-3.0-or-later
#include "filelist/FolderRoutines.h"

#include "filelist/EntryPath.h"
#include "platform/EventQueue.h"
#include "platform/FolderBrowser.h"
#include "support/ErrorText.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QChar Separator = QDir::separator();

// Maps an errno value to the text shown to the user; EACCES and EPERM both read as permission
// denied, and any value not listed falls back to the general path/file access text.
QString describeErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return ErrorText::PermissionDenied;
    case EIO:
        return ErrorText::DeviceIOError;
    case ENOMEM:
        return ErrorText::OutOfMemory;
    default:
        return ErrorText::PathFileAccessError;
    }
}

// One open directory, closed on every way out (a yield may end the command by throwing).
class DirectoryReader {
public:
    // An empty folder opens the root separator, which is what folderEntries passes for the list
    // entry "/" after chopping its separator. When opening fails, errno is kept at once so that
    // error() can report why.
    explicit DirectoryReader(const QString& folder) {
        const QByteArray path = QFile::encodeName(folder.isEmpty() ? QString(Separator) : folder);
        m_dir = ::opendir(path.constData());
        if (!m_dir)
            m_error = errno;
    }
    ~DirectoryReader() {
        if (m_dir)
            ::closedir(m_dir);
    }
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;

    bool isOpen() const { return m_dir != nullptr; }
    int error() const { return m_error; }
    int fd() const { return ::dirfd(m_dir); }

    // The next entry other than "." and "..", or nullptr at the end (error() tells why).
    const dirent* next() {
        for (;;) {
            // readdir returns null both at the end and on failure, so errno is cleared first; a
            // clean end leaves m_error at 0, which noteProblem ignores.
            errno = 0;
            const dirent* entry = ::readdir(m_dir);
            if (!entry) {
                m_error = errno;
                return nullptr;
            }
            const char* name = entry->d_name;
            // Only the exact names "." and ".." are skipped here; other dot names such as ".cache"
            // are returned, and each caller decides about them.
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            return entry;
        }
    }

private:
    DIR* m_dir = nullptr;
    int m_error = 0;
};

// Notes a folder that could not be read; one that is gone or is no folder at all is just empty.
void noteProblem(FolderReadProblems* problems, const QString& folder, int error) {
    // Nothing is noted without a list, at a clean end (0), or for ENOENT/ENOTDIR, so a folder
    // removed during the walk simply reads as empty.
    if (!problems || error == 0 || error == ENOENT || error == ENOTDIR)
        return;
    problems->append({folder, describeErrno(error)});
}

// DT_UNKNOWN means the file system gave no type, so the entry is checked with fstatat relative to
// the open directory; AT_SYMLINK_NOFOLLOW makes a link to a folder report as a link, so it is
// never entered.
bool isRealFolder(const DirectoryReader& dir, const dirent* entry) {
    if (entry->d_type == DT_DIR)
        return true;
    if (entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::fstatat(dir.fd(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISDIR(info.st_mode);
}

// Links and untyped entries are checked with fstatat, which follows the link (flags 0): a link to
// a regular file counts, and a dangling link fails the stat and is dropped.
bool isFileToList(const DirectoryReader& dir, const dirent* entry) {
    if (entry->d_type == DT_REG)
        return true;
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return false;
    struct stat info {};
    return ::fstatat(dir.fd(), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

// A name the path encoding cannot carry would lead nowhere once turned into text.
bool isRepresentable(const char* rawName, const QString& name) {
    // Round trip: the decoded name must encode back to the very same bytes, so a name with bytes
    // that decode to replacement characters fails the comparison.
    return std::strcmp(QFile::encodeName(name).constData(), rawName) == 0;
}

void sortNames(QStringList& names) {
    // QString's operator< compares code units, so the order is case-sensitive: "B.txt" sorts
    // before "a.txt".
    std::sort(names.begin(), names.end());
}

// Appends to `found` the children of `folder`, in name order.
void collectChildren(const QString& folder, EventQueue& events, QStringList& found,
                     FolderReadProblems* problems) {
    QStringList names;
    {
        DirectoryReader dir(folder);
        // A yield may end the command by throwing; DirectoryReader's destructor still closes the
        // directory.
        events.yield();
        if (!dir.isOpen()) {
            noteProblem(problems, folder, dir.error());
            return;
        }
        while (const dirent* entry = dir.next()) {
            events.yield();
            if (entry->d_name[0] == '.')
                continue; // hidden folders are not entered
            if (!isRealFolder(dir, entry))
                continue;
            QString name = QFile::decodeName(entry->d_name);
            if (!isRepresentable(entry->d_name, name))
                continue;
            names.append(std::move(name));
        }
        noteProblem(problems, folder, dir.error());
    }
    sortNames(names);
    // The folder already ends in a separator, so "/a/" and "b" give "/a/b/", a valid folder-list
    // entry for the next level.
    for (const QString& name : names)
        found.append(folder + name + Separator);
}

QChar folded(QChar c) {
    return c.toCaseFolded();
}

// Wildcard matching with backtracking to the last "*" only; letters are compared case-folded.
// Example: "a.txt" against "*.txt": the star first matches nothing, then '.' fails against 'a', so
// the star takes "a" and the rest matches.
bool globMatch(QStringView name, QStringView pattern) {
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            // Remember where the star is and where in the name its match starts; it first matches
            // the empty run.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // Mismatch after a star: the star takes one more character of the name and matching
            // resumes just after it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Once the name is used up, only trailing stars may remain in the pattern.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

QString BrowseForFolder(FolderBrowser& browser, const QString& prompt) {
    return browser.chooseFolder(prompt);
}

void CollectSubfolders(QStringList& folders, bool recurse, EventQueue& events,
                       FolderReadProblems* problems) {
    // Level by level: the folders of one level are read in list order, and what they hold forms
    // the next level. No recursion, so a deep tree cannot exhaust the stack.
    qsizetype levelBegin = 0;
    // [levelBegin, levelEnd) indexes the folders of the current level inside `folders`; the first
    // level is whatever the caller passed in.
    qsizetype levelEnd = folders.size();
    while (levelBegin < levelEnd) {
        QStringList nextLevel;
        for (qsizetype i = levelBegin; i < levelEnd; ++i)
            collectChildren(folders.at(i), events, nextLevel, problems);
        // Found folders are moved in only after the whole level has been read, so the indices of
        // the level being read stay valid.
        for (QString& folder : nextLevel) {
            events.yield();
            folders.append(std::move(folder));
        }
        if (!recurse)
            break;
        levelBegin = levelEnd;
        levelEnd = folders.size();
    }
}

QStringList ListFolderFiles(const QString& folder, const QString& pattern,
                            FolderReadProblems* problems, QStringList* unreadableNames) {
    // "*" and "*.*" take every name, so the per-name match is skipped for them.
    const bool everything = pattern == QLatin1String("*.*") || pattern == QLatin1String("*");
    QStringList names;
    DirectoryReader dir(folder);
    if (!dir.isOpen()) {
        noteProblem(problems, folder, dir.error());
        return names;
    }
    while (const dirent* entry = dir.next()) {
        if (!isFileToList(dir, entry))
            continue;
        QString name = QFile::decodeName(entry->d_name);
        // The pattern is checked before representability, so unreadable names that were not asked
        // for are not counted either.
        if (!everything && !matchesFilePattern(name, pattern))
            continue;
        // Only the bytes that are no text become U+FFFD: the rest of the name, its extension
        // included, still tells whether the file was asked for.
        if (!isRepresentable(entry->d_name, name)) {
            if (unreadableNames)
                unreadableNames->append(std::move(name));
            continue;
        }
        names.append(std::move(name));
    }
    // A read error that happens part way through is noted, but the names read up to that point are
    // still returned.
    noteProblem(problems, folder, dir.error());
    sortNames(names);
    return names;
}

bool matchesFilePattern(QStringView name, QStringView pattern) {
    // Example: "readme.*" against "README" fails in globMatch, because the name has no dot; the
    // name has no dot at all, so "readme" is tried and matches case-folded.
    if (globMatch(name, pattern))
        return true;
    // "name.*" also takes "name": the part after the dot may be missing altogether.
    if (pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')))
        return globMatch(name, pattern.chopped(2));
    return false;
}

QString folderListEntry(const QString& folderPath) {
    QString entry = folderPath;
    // Trailing separators are trimmed down to a single one: "/a//" becomes "/a/", "/" stays "/",
    // and an empty path becomes "/".
    while (entry.size() > 1 && entry.endsWith(Separator))
        entry.chop(1);
    if (!entry.endsWith(Separator))
        entry.append(Separator);
    return entry;
}

bool isFolderToWalk(const QString& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts here even though the walk itself never
    // enters links; an empty path is rejected before any stat.
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode);
}

QStringList folderEntries(const QString& folderListItem, const QString& pattern,
                          bool skipTildeNames, FolderReadProblems* problems,
                          qsizetype* unreadableNames) {
    // The trailing separator is removed before listing; the entry "/" becomes "", which
    // DirectoryReader opens as the root.
    const QString folder = folderListItem.chopped(folderListItem.endsWith(Separator) ? 1 : 0);
    QStringList unreadable;
    const QStringList names = ListFolderFiles(folder, pattern, problems, &unreadable);
    // The same filter is used for the entries and for the unreadable count, so a "~" name that is
    // skipped anyway is not reported as unreadable.
    auto wanted = [&](const QString& name) {
        return !(skipTildeNames && name.startsWith(QLatin1Char('~')));
    };
    if (unreadableNames)
        *unreadableNames += std::count_if(unreadable.cbegin(), unreadable.cend(), wanted);
    QStringList entries;
    entries.reserve(names.size());
    for (const QString& name : names) {
        if (wanted(name))
            entries.append(entryFromFolderAndName(folder, name));
    }
    return entries;
}

QString unreadableNamesText(qsizetype count) {
    // Only exactly one gets the singular wording; every other count, zero included, uses the
    // plural text.
    if (count == 1)
        return QStringLiteral("1 file was skipped: its name cannot be read");
    return QStringLiteral("%1 files were skipped: their names cannot be read").arg(count);
}
