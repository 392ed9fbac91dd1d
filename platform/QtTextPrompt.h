// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/TextPrompt.h"

class QWidget;

// TextPrompt as a QInputDialog over the given owner window.
class QtTextPrompt : public TextPrompt {
public:
    explicit QtTextPrompt(QWidget* owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget* owner) { m_owner = owner; }
    QString ask(const QString& prompt, const QString& title, const QString& defaultAnswer) override;

private:
    QWidget* m_owner;
};
