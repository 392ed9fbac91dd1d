// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class PreviewModel;
class QAbstractItemModel;
class QLabel;
class QTableView;
class SettingsSource;
struct ExtractionSettings;

// "Preview": the first lines of one listed file beside the rows each gives under the settings as
// they stand, cut by the run's own code. It follows the settings and the highlighted file as they
// change, a moment after the last change, so typing stays fluid. What the run would refuse, and
// a file that cannot be read, show as one line of text above the lines, never as a message box.
// It only reads: the settings through their snapshot, the file up to what it shows; the results
// list and the settings store are none of its business.
class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaxLines = 1000;
    // Lines this long or longer are shown cut (their rows are cut from the whole line).
    static constexpr int MaxShownUnits = 1000;
    // The most it reads of a file: a file of long lines shows as many as lie whole in it.
    static constexpr std::uint64_t MaxBytes = std::uint64_t(8) << 20;
    // Lines that give very many rows each: no line more once this many rows are shown.
    static constexpr int MaxRows = 100000;
    // The pause after a change before the preview follows it.
    static constexpr int SettleMilliseconds = 150;

    // `file` names the file to show: the highlighted entry, else the first; nothing when the list
    // is empty.
    using FileChoice = std::function<std::optional<QString>()>;
    PreviewWindow(const SettingsSource& settings, FileChoice file, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    // Something the preview shows may have changed: it follows once changes settle, if shown.
    void scheduleUpdate();
    // Reads and cuts at once.
    void updateNow();
    // An update is waiting for changes to settle.
    bool updatePending() const { return m_settle.isActive(); }

    // What it shows: the file, the line of text, and the table of lines (column 0, each line's
    // number in the vertical header) beside their rows (column 1, or a column per cell when the
    // settings cut a table, headed as the results list heads them; a line of several rows takes
    // one table row for each, its own text in the first).
    QString fileText() const;
    QString messageText() const;
    QAbstractItemModel* rowsModel() const;
    QTableView* table() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class PreviewModel;
    struct Contents;

    std::pair<QString, bool> readAndCut(const QString& path, const ExtractionSettings& settings,
                                        Contents& contents);
    void showContents(Contents&& contents, const std::optional<QString>& path,
                      const QString& message, bool problem);

    const SettingsSource& m_settings;
    FileChoice m_file;
    QTimer m_settle;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_message = nullptr;
    QTableView* m_table = nullptr;
    PreviewModel* m_model = nullptr;
    QString m_shownFile; // the file the table shows
};

namespace PreviewText {
inline const QString Title = QStringLiteral("Preview");
inline const QString NoFiles = QStringLiteral("No files added: there is nothing to preview.");
inline const QString TableName = QStringLiteral("Lines and their rows");
inline const QString GivesNoRow = QStringLiteral("gives no row");
// How a screen reader reads a row that shows nothing: "empty row", "row of 3 spaces".
QString blankRow(const QString& row);
QString fileMissing(const QString& path);
QString cannotRead(const QString& description);
// "12 rows from all 40 lines of the file", "… from the first 1,000 lines", …
enum class Stop { WholeFile, Lines, Bytes, Rows };
QString summary(qsizetype rows, qsizetype lines, Stop stop);
} // namespace PreviewText
