// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractColumns.h"
#include "ui/SettingsControls.h"

#include <QObject>

#include <memory>

class MessageBoxService;
class QAbstractButton;
class QComboBox;
class SettingsStore;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

// The extraction settings controls on the main window (the option buttons, the text boxes and
// their frames): groups, enabling rules, persistence on every change, the restore and the numeric
// check. The controls are created as children of `window` at their places.
class SettingsPanel : public QObject, public SettingsSource {
    Q_OBJECT
public:
    SettingsPanel(QWidget* window, SettingsStore& store, MessageBoxService& boxes);
    ~SettingsPanel() override;

    // Brings every control to its stored or default state.
    void RestoreSettings();
    ExtractionSettings snapshot() const override;

    QRadioButton* option(OptionButton button) const;
    QLineEdit* text(TextBox box) const;
    QWidget* frame(Frame frame) const;
    // "Skip the first N lines of each file".
    QSpinBox* skipLines() const;
    // "Character set": "Automatic" first, then every set the converter offers.
    QComboBox* characterSet() const;
    // Whether `widget` is one of the frames.
    bool isFrame(const QWidget* widget) const;

signals:
    // An option button or a text box changed, by the user or by the restore: the snapshot may
    // read differently now.
    void settingsChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// How many pixels an option button's caption lacks to show whole (0 or less: it fits).
int captionShortfall(const QAbstractButton* button);
