#pragma once

#include <QWidget>

// Form1: the program's one working window.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};
