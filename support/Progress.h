// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// How far a running command has come, as the window's caption tells it. A command writes the
// numbers as it goes (plain stores, cheap enough for every row or chunk); the window reads them
// only when it next lets events through.
struct Progress {
    enum class Activity : unsigned char {
        Working,      // nothing to tell: a dialog, a question, a quick command
        Extracting,   // file `item` of `items`; `done` of `total` bytes of all listed files
        AddingFiles,  // `done` files found
        Saving,       // `done` of `total` rows written
        FittingTexts, // `done` of `total` steps through the rows (workbook, clipboard)
    };

    // What an extraction found, told after it until the next command starts.
    struct Summary {
        qint64 rows = 0;
        int filesRead = 0;   // the entries whose turn came
        int filesListed = 0; // the count read when the run began
        int filesWithoutRows = 0;
        bool stopped = false; // the user stopped the run
    };

    Activity activity = Activity::Working;
    qint64 done = 0;
    qint64 total = 0;
    int item = 0;
    int items = 0;
    std::optional<Summary> summary;

    // The whole share done, 0 to 100 (0 while the total is unknown).
    int percent() const {
        if (total <= 0 || done <= 0)
            return 0;
        return done >= total ? 100 : int(done * 100 / total);
    }
};

// The progress of the running commands, innermost last (a command may start while another one
// yields and waits for it), and the summary the last command to end left behind.
class ProgressBoard {
public:
    ProgressBoard() = default;
    ProgressBoard(const ProgressBoard&) = delete;
    ProgressBoard& operator=(const ProgressBoard&) = delete;

    // A running command's progress on the board for as long as the entry lives (Command::start
    // holds one around the steps). Without a board it does nothing.
    class Entry {
    public:
        Entry(ProgressBoard* board, const Progress& progress);
        ~Entry();
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        friend class ProgressBoard;
        ProgressBoard* m_board;
        const Progress& m_progress;
        const Entry* m_outer = nullptr;
    };

    bool isBusy() const { return m_innermost != nullptr; }
    // The innermost running command's progress; null when no command runs.
    const Progress* current() const { return m_innermost ? &m_innermost->m_progress : nullptr; }
    // What the last command to end had to say, until the next one starts.
    const std::optional<Progress::Summary>& lastSummary() const { return m_lastSummary; }

    // Told each time a command starts or ends.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

private:
    void changed() const {
        if (m_onChange)
            m_onChange();
    }

    const Entry* m_innermost = nullptr;
    std::optional<Progress::Summary> m_lastSummary;
    std::function<void()> m_onChange;
};
