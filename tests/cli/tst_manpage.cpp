// SPDX-License-Identifier: GPL-3.0-or-later
// The manual page and --help name the same options: both are read, neither is copied here.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The names in an option's heading, "-o, --output FILE" giving -o and --output.
QStringList namesIn(const QString& heading) {
    QStringList names;
    for (const QString& part : heading.split(QStringLiteral(", "))) {
        const QString name = part.section(QLatin1Char(' '), 0, 0);
        if (name.startsWith(QLatin1Char('-')))
            names << name.section(QLatin1Char('='), 0, 0);
    }
    return names;
}

// --help lists each option on a line of its own, two spaces in, its text after a wider gap.
QSet<QString> helpOptions() {
    QProcess process;
    process.start(QStringLiteral(TESSALY_EXTRACT), {QStringLiteral("--help")});
    if (!process.waitForFinished(60000))
        return {};
    static const QRegularExpression optionLine(QStringLiteral("^  (-\\S.*?)(?:  |$)"));
    QSet<QString> options;
    for (const QString& line :
         QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (const auto match = optionLine.match(line); match.hasMatch())
            for (const QString& name : namesIn(match.captured(1)))
                options.insert(name);
    return options;
}

// The page gives each option a tagged paragraph: ".TP", then the tag line in roff.
QSet<QString> manPageOptions() {
    QFile page(QStringLiteral(TESSALY_EXTRACT_MAN));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression macro(QStringLiteral("^\\.[A-Z]+ "));
    static const QRegularExpression font(QStringLiteral("\\\\f[BIRP]"));
    const QStringList lines = QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'));
    QSet<QString> options;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] != QLatin1StringView(".TP"))
            continue;
        QString tag = lines[i + 1];
        tag.remove(macro).remove(font).remove(QLatin1Char('"'));
        tag.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        for (const QString& name : namesIn(tag.simplified()))
            options.insert(name);
    }
    return options;
}

} // namespace

class TestManPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyOptionIsInBoth_data() {
        QTest::addColumn<bool>("inHelp");
        QTest::addColumn<bool>("inManPage");
        const QSet<QString> help = helpOptions();
        const QSet<QString> man = manPageOptions();
        QStringList all = (help + man).values();
        all.sort();
        for (const QString& option : all)
            QTest::newRow(qPrintable(option)) << help.contains(option) << man.contains(option);
        // Neither reading may come back empty and pass for agreement.
        QTest::newRow("--help found in both")
            << help.contains(QStringLiteral("--help")) << man.contains(QStringLiteral("--help"));
    }
    void everyOptionIsInBoth() {
        QFETCH(bool, inHelp);
        QFETCH(bool, inManPage);
        QVERIFY2(inHelp, "missing from --help");
        QVERIFY2(inManPage, "missing from the manual page");
    }
};

QTEST_GUILESS_MAIN(TestManPage)
#include "tst_manpage.moc"
