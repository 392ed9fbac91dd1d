// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

class EventQueue;
class FolderBrowser;

// The folder routines shared by the folder import, the drop onto the file list and the sample
// loader.
//
// A folder list holds folder paths that each end in the native separator. Names are returned in
// name order: Linux delivers directory entries in no fixed order, and a list that comes out the
// same way every time is what the user expects.
//
// What counts as what, on Linux:
// - a hidden entry is one whose name begins with "."; there are no system entries;
// - the walk enters real folders only: a symbolic link to a folder is never entered, so a link
//   that points back up the tree cannot make the walk go round for ever;
// - a file is a regular file, or a link to one; pipes, sockets and devices are not files to read
//   (a pipe would make the extraction wait for ever), and neither are dangling links.

// Appends entries to the input file list, one batch at a time.
using EntryAppender = std::function<void(const QStringList& entries)>;

// A folder the routines could not read. The routines go on past it, so one locked folder costs
// the user only its own files.
struct FolderReadProblem {
    QString folder;
    QString description;
};
using FolderReadProblems = QList<FolderReadProblem>;

// The folder the user chose, or the empty string when they cancelled.
QString BrowseForFolder(FolderBrowser& browser, const QString& prompt);

// Appends to `folders` every folder below its entries: all children of the listed folders
// (grouped by parent, in the order of the parents), then all grandchildren, and so on down
// (`recurse`), or the children only. Hidden folders and folders whose names cannot be
// represented are not entered. Yields after opening each folder, before examining each name and
// before moving each found folder into the list. Folders that cannot be read are skipped and
// noted in `problems`; a folder that does not exist (any more) is simply empty.
void CollectSubfolders(QStringList& folders, bool recurse, EventQueue& events,
                       FolderReadProblems* problems = nullptr);

// The names (without folder) of the files in `folder` that match `pattern`, in name order.
// Hidden files are included; sub-folders are not looked at. `folder` may end in a separator or
// not. An empty, missing or unreadable folder gives no names (unreadable ones are noted).
// A name the file system holds in bytes that are no text in the system's encoding (not valid
// UTF-8) is left out, since once turned into text it would name no file; such names go to
// `unreadableNames`, as far as they can be read.
QStringList ListFolderFiles(const QString& folder, const QString& pattern,
                            FolderReadProblems* problems = nullptr,
                            QStringList* unreadableNames = nullptr);

// Whether `name` matches a file pattern made of "*" (any run of characters), "?" (any one
// character) and literal characters. Letters match whatever their case, so "*.txt" also takes
// REPORT.TXT. A pattern ending in ".*" also takes names without a dot ("*.*" takes every name).
bool matchesFilePattern(QStringView name, QStringView pattern);

// The folder list entry for a chosen or dropped folder: the path with exactly one separator at
// its end ("/" stays "/").
QString folderListEntry(const QString& folderPath);

// Whether a dropped path is a folder to walk. The user pointed at it on purpose, so a hidden
// folder or a link to a folder counts as well.
bool isFolderToWalk(const QString& path);

// The entries for the files of one folder of a folder list (which ends in a separator): each
// matching name joined to the folder, in name order; names beginning with "~" are left out when
// `skipTildeNames` (left-over temporary copies of documents). Files left out for names that
// cannot be read are counted in `unreadableNames`.
QStringList folderEntries(const QString& folderListItem, const QString& pattern,
                          bool skipTildeNames, FolderReadProblems* problems = nullptr,
                          qsizetype* unreadableNames = nullptr);

// What the user is told, once per command, about files left out for their unreadable names.
QString unreadableNamesText(qsizetype count);
