// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Progress.h"

ProgressBoard::Entry::Entry(ProgressBoard* board, const Progress& progress)
    : m_board(board), m_progress(progress) {
    if (!m_board)
        return;
    // Links to the entry it hides, so nested commands form a stack.
    m_outer = m_board->m_innermost;
    m_board->m_innermost = this;
    m_board->m_lastSummary.reset();
    m_board->changed();
}

ProgressBoard::Entry::~Entry() {
    if (!m_board)
        return;
    // Returns to the outer entry, so entries must end in reverse order; this command's summary
    // stays on the board.
    m_board->m_innermost = m_outer;
    m_board->m_lastSummary = m_progress.summary;
    m_board->changed();
}
