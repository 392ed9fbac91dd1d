// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/testsupport/FakeServices.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// A main window over fakes, with its own temporary program folder.
struct WindowRig : FakeServices {
    QTemporaryDir folder;
    // Where the window looks for the files beside the program; empty: `folder`.
    QString programFolder;
    std::unique_ptr<MainWindow> window;

    // Builds the window (a closed window ends the program: yields then stop the command).
    MainWindow& create() {
        window = std::make_unique<MainWindow>(system(), programFolder.isEmpty() ? folder.path()
                                                                                : programFolder);
        QObject::connect(window.get(), &MainWindow::ending, window.get(),
                         [this] { events.setEnding(); });
        return *window;
    }
    MainWindow& load() {
        create();
        window->Form_Load();
        return *window;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    template <class T = QWidget> T* control(const QString& name) const {
        return window->findChild<T*>(name);
    }
};

// The mouse moving onto `pos` of `widget`, delivered as the windowing system delivers it: to the
// innermost control at that point.
inline void hoverOver(QWidget* widget, QPoint pos) {
    QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, pos);
    QWidget* target = window->childAt(inWindow);
    if (!target)
        target = window;
    const QPoint local = target->mapFrom(window, inWindow);
    const QPoint global = target->mapToGlobal(local);
    QEnterEvent enter(local, local, global);
    QApplication::sendEvent(target, &enter);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
}

inline void hoverOver(QWidget* widget) {
    hoverOver(widget, widget->rect().center());
}
