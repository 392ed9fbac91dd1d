// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"
#include "results/OutputText.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the command line of tessaly-extract asks for.
struct CommandLine {
    ExtractionSettings settings;
    QStringList files; // in the order given
    RowLayout layout = RowLayout::Lines;
    bool withFileName = false;         // -H: "FILE:" before each row
    bool lineNumbers = false;          // -n: "NUMBER:" before each row (after the FILE)
    bool nullAfterFileName = false;    // -Z: the FILE followed by a NUL byte instead of ":"
    std::optional<QString> outputPath; // none: standard output
    int threads = 0;                   // -j: the workers that cut; 0: one per processor core
};

struct ParsedCommandLine {
    enum class Kind { Run, Help, Malformed };
    Kind kind = Kind::Run;
    CommandLine line;
    QString reason; // one line, for Malformed
};

// Reads the arguments (without the program name). Option values are taken exactly as given:
// the argument after a value option is always its value, even when empty or when it begins
// with "-"; "--opt=TEXT" gives the value in the same argument, and short options may share one
// word ("-Hn", "-oFILE"). "--" ends the options. The same option twice is malformed.
ParsedCommandLine parseCommandLine(const QStringList& arguments);

// The text of --help.
QString helpText();
