// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractColumns.h"
#include "ui/SettingsControls.h"

#include <QObject>

#include <memory>

class ColumnSetStrip;
class MessageBoxService;
class QAbstractButton;
class QCheckBox;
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

    // Brings every control to its stored or default state, and the column set's strip when one
    // is attached.
    void RestoreSettings();
    // With a column set, its columns, the first of them also as the method fields (one column
    // in a set cuts as that column alone); without, the controls' one column.
    ExtractionSettings snapshot() const override;

    // The column set's strip: its "Add As Column" takes the controls' column, a column selected
    // there comes into the controls, and while it stays selected the controls edit it.
    void attachColumnSet(ColumnSetStrip* strip);

    QRadioButton* option(OptionButton button) const;
    QLineEdit* text(TextBox box) const;
    QWidget* frame(Frame frame) const;
    // "Skip the first N lines of each file".
    QSpinBox* skipLines() const;
    // "Character set": "Automatic" first, then every set the converter offers.
    QComboBox* characterSet() const;
    // By delimiter: "each field becomes a row" or "each line becomes a row, its fields as
    // columns"; with the latter, "Keep fields:" and "fields in double quotes are kept whole".
    QComboBox* fieldSplit() const;
    QLineEdit* keepFields() const;
    QCheckBox* quoted() const;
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
