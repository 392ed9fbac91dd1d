/* An example skin for Tessaly: a Qt style sheet.
   To use it, copy or rename this file to "o.cjs" in this folder and start Tessaly again.
   Without an "o.cjs" the window keeps its plain white look. */

QPushButton {
    color: #ffffff;
    background-color: #1b6f7e;
    border: 1px solid #0f4c5c;
    border-radius: 4px;
    padding: 2px 4px;
}
QPushButton:hover {
    background-color: #23879a;
}
QPushButton:pressed {
    background-color: #0f4c5c;
}
QGroupBox {
    border: 1px solid #8aa6ad;
    border-radius: 4px;
    margin-top: 8px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
}
QLineEdit {
    border: 1px solid #8aa6ad;
    border-radius: 3px;
    padding: 1px 3px;
}
QHeaderView::section {
    background-color: #dfe9eb;
    border: 0;
    border-right: 1px solid #b8cbd0;
    padding: 2px 4px;
}
