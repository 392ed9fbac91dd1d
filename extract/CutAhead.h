// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionPipeline.h"

#include <deque>
#include <memory>
#include <optional>

// The jobs of the entries that follow the current one, cut ahead while it is delivered with the
// plan its turn took. A job cut ahead is only a guess: at its entry's turn it is taken when it
// was cut for that very entry with a plan equal to the one the turn takes, and cut again
// otherwise.
class CutAhead {
public:
    CutAhead(ExtractionPipeline& pipeline, int depth) : m_pipeline(pipeline), m_depth(depth) {}
    ~CutAhead() { dropAll(); }
    CutAhead(const CutAhead&) = delete;
    CutAhead& operator=(const CutAhead&) = delete;

    // The job for the turn of `entry` with `plan`. The jobs of entries before it (removed from
    // the list, or passed) are dropped.
    std::shared_ptr<FileJob> claim(const ListedEntry& entry, const FilePlan& plan) {
        while (!m_jobs.empty() && m_pipeline.entryOf(*m_jobs.front()) < entry.id)
            dropFront();
        if (!m_jobs.empty() && m_pipeline.entryOf(*m_jobs.front()) == entry.id) {
            std::shared_ptr<FileJob> job = std::move(m_jobs.front());
            m_jobs.pop_front();
            if (m_pipeline.planOf(*job) == plan)
                return job;
            m_pipeline.cancel(*job);
        }
        return m_pipeline.start(entry, plan);
    }

    // Cuts ahead the entries after `current`, up to the depth, expecting them to come with
    // `expected`. A plan that reads what the files before leave is not guessed at.
    void lookAhead(const FileListSource& files, EntryId current,
                   const std::optional<FilePlan>& expected) {
        if (!expected || expected->readsState) {
            dropAll();
            return;
        }
        if (m_expected != expected) {
            dropAll();
            m_expected = expected;
        }
        EntryId after = m_jobs.empty() ? current : m_pipeline.entryOf(*m_jobs.back());
        while (int(m_jobs.size()) < m_depth) {
            const std::optional<ListedEntry> entry = files.entryAfter(after);
            if (!entry)
                break;
            m_jobs.push_back(m_pipeline.start(*entry, *expected));
            after = entry->id;
        }
    }

private:
    void dropFront() {
        m_pipeline.cancel(*m_jobs.front());
        m_jobs.pop_front();
    }
    void dropAll() {
        while (!m_jobs.empty())
            dropFront();
        m_expected.reset();
    }

    ExtractionPipeline& m_pipeline;
    int m_depth;
    std::deque<std::shared_ptr<FileJob>> m_jobs;
    std::optional<FilePlan> m_expected;
};
