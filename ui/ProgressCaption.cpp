// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgressCaption.h"

#include "support/Progress.h"

namespace {

// "1 row", "2 rows"; "1,234 files".
QString counted(const QLocale& locale, qint64 count, const QString& one, const QString& many) {
    // The word follows the count only when it is exactly 1, so 0 takes the plural; the locale
    // groups the digits, for instance 1234 becomes "1,234" under an English locale.
    return locale.toString(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// The percentage is written with a space before the sign, so 42 reads "42 %".
QString percent(const QLocale& locale, const Progress& progress) {
    return locale.toString(progress.percent()) + QStringLiteral(" %");
}

QString progressText(const Progress& p, const QLocale& locale) {
    switch (p.activity) {
    case Progress::Activity::Working:
        // Empty text leaves the caption as the bare title, with no dash after it.
        return {};
    case Progress::Activity::Extracting:
        return QStringLiteral("extracting file %1 of %2, %3")
            .arg(locale.toString(p.item), locale.toString(p.items), percent(locale, p));
    case Progress::Activity::AddingFiles:
        return QStringLiteral("adding files: %1 found").arg(locale.toString(p.done));
    case Progress::Activity::Saving:
        return QStringLiteral("saving ") + percent(locale, p);
    case Progress::Activity::FittingTexts:
        return QStringLiteral("fitting texts ") + percent(locale, p);
    }
    // Reached only when the activity holds none of the listed values; the caption then shows the
    // title alone.
    return {};
}

// "1,234 rows from 12 files (3 gave none)"; a run that did not reach every file says how many
// it read, and a stopped one says so first.
QString summaryText(const Progress::Summary& s, const QLocale& locale) {
    const QString rows = counted(locale, s.rows, QStringLiteral("row"), QStringLiteral("rows"));
    const QString files =
        counted(locale, s.filesListed, QStringLiteral("file"), QStringLiteral("files"));
    // A run that read fewer files than were listed names both counts: 1,234 rows, 12 read and 40
    // listed give "1,234 rows from 12 of 40 files".
    QString text =
        s.filesRead < s.filesListed
            ? QStringLiteral("%1 from %2 of %3").arg(rows, locale.toString(s.filesRead), files)
            : QStringLiteral("%1 from %2").arg(rows, files);
    if (s.filesWithoutRows > 0)
        text += QStringLiteral(" (%1 gave none)").arg(locale.toString(s.filesWithoutRows));
    // Prepended after the suffix is added, so "stopped: " always comes first.
    if (s.stopped)
        text.prepend(QStringLiteral("stopped: "));
    return text;
}

} // namespace

QString progressCaption(const ProgressBoard& board, const QLocale& locale) {
    QString text;
    // A running command wins over the last summary; with neither, the text stays empty.
    if (const Progress* running = board.current())
        text = progressText(*running, locale);
    else if (const auto& summary = board.lastSummary())
        text = summaryText(*summary, locale);
    return text.isEmpty() ? CaptionText::Title
                          : CaptionText::Title + QStringLiteral(" \u2014 ") + text;
}
