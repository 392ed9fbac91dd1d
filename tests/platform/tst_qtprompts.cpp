// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtFolderBrowser.h"
#include "platform/QtTextPrompt.h"

#include <QAccessible>
#include <QApplication>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

namespace {

// Acts on the modal dialog once it is up, as the user would.
void whenDialogShows(std::function<void(QWidget*)> act) {
    // The single shot is posted before the dialog's exec starts and runs once an event loop
    // processes it. If no modal widget is up yet, it posts a new single shot and tries again on a
    // later round, not by recursion on the stack.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) {
            whenDialogShows(act);
            return;
        }
        // act runs while the dialog's modal loop is running, so its accept or reject ends exec and
        // lets the blocked prompt call return.
        act(dialog);
    });
}

} // namespace

class TestQtPrompts : public QObject {
    Q_OBJECT
private slots:
    // A null typed leaves the shown default "*" in place. An empty but non-null typed clears the
    // field, so OK returns an empty text. Cancel returns an empty text whatever was typed.
    void textPrompt_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK with the default") << QString() << true << "*";
        QTest::newRow("OK with a typed answer") << "txt" << true << "txt";
        QTest::newRow("OK on an empty field") << "" << true << "";
        QTest::newRow("Cancel") << "doc" << false << "";
    }
    void textPrompt() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QString shownLabel;
        QString shownTitle;
        QString shownDefault;
        QString shownName;
        // Registered before ask, because ask blocks inside the modal dialog until act accepts or
        // rejects it.
        whenDialogShows([&](QWidget* widget) {
            auto* dialog = qobject_cast<QInputDialog*>(widget);
            QVERIFY(dialog);
            shownLabel = dialog->labelText();
            shownTitle = dialog->windowTitle();
            shownDefault = dialog->textValue();
            // A screen reader names the answer's box by the prompt above it.
            auto* box = dialog->findChild<QLineEdit*>();
            QVERIFY(box);
            shownName = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            if (!typed.isNull())
                dialog->setTextValue(typed);
            ok ? dialog->accept() : dialog->reject();
        });
        QtTextPrompt prompt;
        // The prompt holds "\r\r", which the dialog must show, and give as the box's accessible
        // name, with two LFs instead.
        const QString result = prompt.ask(QStringLiteral("First line:\r\r(second line)"),
                                          QStringLiteral("Tessaly"), QStringLiteral("*"));
        QCOMPARE(result, answer);
        QCOMPARE(shownLabel, QStringLiteral("First line:\n\n(second line)"));
        QCOMPARE(shownTitle, QStringLiteral("Tessaly"));
        QCOMPARE(shownDefault, QStringLiteral("*"));
        QCOMPARE(shownName, QStringLiteral("First line:\n\n(second line)"));
    }

    void folderBrowser_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("a folder chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    // A real folder "chosen" is made so the file-system model has an index for it that can be
    // selected.
    void folderBrowser() {
        QFETCH(bool, choose);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("chosen")));
        const QString chosen = dir.path() + QStringLiteral("/chosen");
        QString shownTitle;
        QString shownPrompt;
        QString shownName;
        whenDialogShows([&](QWidget* widget) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            QVERIFY(dialog);
            shownTitle = dialog->windowTitle();
            // The children are found by the object names "prompt" and "folders", so
            // QtFolderBrowser must keep those names.
            auto* prompt = dialog->findChild<QLabel*>(QStringLiteral("prompt"));
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("folders"));
            QVERIFY(prompt && tree);
            // The prompt is the text above the folder tree.
            QVERIFY(prompt->geometry().bottom() < tree->geometry().top());
            shownPrompt = prompt->text();
            shownName = QAccessible::queryAccessibleInterface(tree)->text(QAccessible::Name);
            if (choose) {
                auto* model = qobject_cast<QFileSystemModel*>(tree->model());
                QVERIFY(model);
                // The tree's current index becomes the chosen folder, and accept then makes
                // chooseFolder return that folder's path; reject makes it return a null QString.
                tree->setCurrentIndex(model->index(chosen));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        QtFolderBrowser browser;
        const QString result = browser.chooseFolder(QStringLiteral("Please select folder:"));
        QCOMPARE(shownPrompt, QStringLiteral("Please select folder:"));
        // The prompt is shown in the label and used as the tree's accessible name, but not as the
        // window title.
        QVERIFY(shownTitle != shownPrompt);
        QCOMPARE(shownName, shownPrompt);
        QCOMPARE(result, choose ? chosen : QString());
    }
};

QTEST_MAIN(TestQtPrompts)
#include "tst_qtprompts.moc"
