// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// About as wide as a message box lets its text grow before it wraps it.
constexpr int LineWidth = 500;

} // namespace

QString QtMessageBox::displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

QString QtMessageBox::wrapAtSpaces(const QString& text,
                                   const std::function<int(const QString&)>& width, int maxWidth) {
    QString out;
    out.reserve(text.size());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0)
            out += QLatin1Char('\n');
        qsizetype lineStart = out.size();
        const QStringList words = lines[l].split(QLatin1Char(' '));
        for (qsizetype w = 0; w < words.size(); ++w) {
            if (w == 0) {
                out += words[w];
                continue;
            }
            const qsizetype lineLength = out.size() - lineStart;
            if (lineLength > 0 &&
                width(out.mid(lineStart) + QLatin1Char(' ') + words[w]) > maxWidth) {
                out += QLatin1Char('\n');
                lineStart = out.size();
            } else {
                out += QLatin1Char(' ');
            }
            out += words[w];
        }
    }
    return out;
}

MessageAnswer QtMessageBox::show(const QString& text, const QString& title, MessageIcon icon,
                                 MessageButtons buttons) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    // Texts carry file names and file contents: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    // The box would wrap long lines wherever the text allows, also inside an address after
    // its "https://": the lines are made here, at spaces, and the text is given room for them.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QFontMetrics metrics = label ? label->fontMetrics() : box.fontMetrics();
    auto width = [&metrics](const QString& line) { return metrics.horizontalAdvance(line); };
    const QScreen* screen = box.screen();
    const int maxWidth =
        screen ? std::min(LineWidth, screen->availableGeometry().width() / 2) : LineWidth;
    const QString shown = wrapAtSpaces(displayText(text), width, maxWidth);
    box.setText(shown);
    if (label) {
        int widest = 0;
        for (const QString& line : shown.split(QLatin1Char('\n')))
            widest = std::max(widest, width(line));
        label->setMinimumWidth(widest + metrics.averageCharWidth());
    }
    box.setIcon(icon == MessageIcon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    const int result = box.exec();
    if (buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    // A box closed without an answer counts as No: nothing is overwritten by accident.
    return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}
