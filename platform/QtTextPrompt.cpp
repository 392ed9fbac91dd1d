// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtTextPrompt.h"

#include <QInputDialog>

QString QtTextPrompt::ask(const QString& prompt, const QString& title,
                          const QString& defaultAnswer) {
    // Commands word their prompts with CR line breaks; a label breaks lines only at LF.
    QString shown = prompt;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool ok = false;
    const QString answer =
        QInputDialog::getText(m_owner, title, shown, QLineEdit::Normal, defaultAnswer, &ok);
    return ok ? answer : QString();
}
