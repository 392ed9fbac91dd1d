#pragma once

#include "extract/ExtractColumns.h"

#include <QObject>

#include <memory>

class MessageBoxService;
class QAbstractButton;
class SettingsStore;
class QLineEdit;
class QRadioButton;
class QWidget;

// The extraction settings controls (Option1..Option11, Text1..Text5, Frame1..Frame4) on the main
// window: groups, enabling rules, persistence on every change, the restore and the numeric check.
// The controls are created as children of `window` at their places.
class SettingsPanel : public QObject, public SettingsSource {
    Q_OBJECT
public:
    SettingsPanel(QWidget* window, SettingsStore& store, MessageBoxService& boxes);
    ~SettingsPanel() override;

    // Brings every control to its stored or default state.
    void RestoreSettings();
    ExtractionSettings snapshot() const override;

    QRadioButton* option(int number) const; // 1..11
    QLineEdit* text(int number) const;      // 1..5
    QWidget* frame(int number) const;       // 1..4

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
