// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class Clock;
class EventQueue;
class QCheckBox;
class QFrame;
class QLabel;
class SettingsStore;

// The start-up picture window: the first picture of the "Splash" folder beside the program, shown
// for four seconds while the main window loads, with "Hide this at next startup" under it.
class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 4000;

    Splash(SettingsStore& settings, const Clock& clock, EventQueue& events, QString programFolder,
           QWidget* parent = nullptr);

    // Shows the picture when it is switched on and present, waits four seconds while letting
    // events run, and hides it again. Returns at once when there is nothing to show. A yield that
    // finds the program ending ends the wait (CommandAborted passes through, the window hidden).
    void SplashShow();

    // The picture that would be shown: the first ordinary file of the folder in name order.
    QString picturePath() const;

private:
    // The check box's choice, stored as it is clicked.
    void storeHideChoice(bool ticked);
    bool switchedOn() const;

    SettingsStore& m_settings;
    const Clock& m_clock;
    EventQueue& m_events;
    QString m_programFolder;
    QLabel* m_picture;
    QCheckBox* m_hideNextTime;
    // The short lines that mark the picture's corners.
    QFrame* m_leftLine;
    QFrame* m_topLine;
    QFrame* m_rightLine;
    QFrame* m_bottomLine;
};
