#include "cli/CommandLine.h"

#include <array>

namespace {

enum class Option {
    StartNumber,
    StartMarker,
    EndNumber,
    EndMarker,
    Delimiter,
    Other,
    Comma,
    WithFileName,
    LineNumber,
    Output,
    Jobs,
    Help,
};
constexpr int OptionCount = int(Option::Help) + 1;

struct OptionInfo {
    const char* longName;
    char shortName; // 0: none
    Option option;
    bool takesValue;
};

constexpr std::array<OptionInfo, OptionCount> Options = {{
    {"--start-number", 0, Option::StartNumber, true},
    {"--start-marker", 0, Option::StartMarker, true},
    {"--end-number", 0, Option::EndNumber, true},
    {"--end-marker", 0, Option::EndMarker, true},
    {"--delimiter", 0, Option::Delimiter, true},
    {"--other", 0, Option::Other, true},
    {"--comma", 0, Option::Comma, false},
    {"--with-filename", 'H', Option::WithFileName, false},
    {"--line-number", 'n', Option::LineNumber, false},
    {"--output", 'o', Option::Output, true},
    {"--jobs", 'j', Option::Jobs, true},
    {"--help", 'h', Option::Help, false},
}};

const OptionInfo* findLong(const QString& name) {
    for (const auto& entry : Options)
        if (name == QLatin1StringView(entry.longName))
            return &entry;
    return nullptr;
}

const OptionInfo* findShort(QChar name) {
    for (const auto& entry : Options)
        if (entry.shortName != 0 && name == QLatin1Char(entry.shortName))
            return &entry;
    return nullptr;
}

std::optional<DelimiterChoice> delimiterNamed(const QString& name) {
    if (name == QLatin1StringView("space"))
        return DelimiterChoice::Space;
    if (name == QLatin1StringView("comma-space"))
        return DelimiterChoice::CommaSpace;
    if (name == QLatin1StringView("comma"))
        return DelimiterChoice::Comma;
    if (name == QLatin1StringView("tab"))
        return DelimiterChoice::Tab;
    return std::nullopt;
}

constexpr int MaxThreads = 256;

ParsedCommandLine malformed(const QString& reason) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Kind::Malformed;
    parsed.reason = reason;
    return parsed;
}

QString quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    std::array<std::optional<QString>, OptionCount> values; // flags hold the empty text
    std::array<QString, OptionCount> spelled;               // as typed, for messages
    QStringList files;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // "-" alone is a file name like any other.
        if (optionsEnded || argument.size() < 2 || !argument.startsWith(QLatin1Char('-'))) {
            files << argument;
            continue;
        }
        if (argument == QLatin1StringView("--")) {
            optionsEnded = true;
            continue;
        }

        // A word of short flags, "-Hn", is taken one flag at a time; a short option that takes
        // a value takes the rest of the word ("-oFILE", "-Ho FILE").
        QString word = argument;
        for (;;) {
            const OptionInfo* entry = nullptr;
            QString name = word;
            std::optional<QString> attached;
            if (word.startsWith(QLatin1StringView("--"))) {
                const qsizetype equals = word.indexOf(QLatin1Char('='));
                if (equals > 0) {
                    name = word.left(equals);
                    attached = word.mid(equals + 1);
                }
                entry = findLong(name);
            } else {
                name = word.left(2);
                entry = findShort(word[1]);
                if (word.size() > 2)
                    attached = word.mid(2);
            }
            if (!entry)
                return malformed(QStringLiteral("unknown option ") + quoted(name));
            if (entry->option == Option::Help)
                return {ParsedCommandLine::Kind::Help, {}, {}};

            QString value;
            bool moreFlags = false;
            if (entry->takesValue) {
                if (attached) {
                    value = *attached;
                } else if (i + 1 < arguments.size()) {
                    value = arguments[++i];
                } else {
                    return malformed(QStringLiteral("option ") + quoted(name) +
                                     QStringLiteral(" needs a value"));
                }
            } else if (attached) {
                if (name.startsWith(QLatin1StringView("--")))
                    return malformed(QStringLiteral("option ") + quoted(name) +
                                     QStringLiteral(" takes no value"));
                moreFlags = true;
            }

            const auto slot = std::size_t(entry->option);
            if (values[slot]) {
                const QString first = spelled[slot] == name
                                          ? quoted(name)
                                          : quoted(spelled[slot]) + QStringLiteral(" (") +
                                                quoted(name) + QLatin1Char(')');
                return malformed(QStringLiteral("option ") + first +
                                 QStringLiteral(" given twice"));
            }
            values[slot] = value;
            spelled[slot] = name;
            if (!moreFlags)
                break;
            word = QLatin1Char('-') + *attached;
        }
    }

    const auto has = [&](Option o) { return values[std::size_t(o)].has_value(); };
    const auto value = [&](Option o) { return *values[std::size_t(o)]; };

    if (has(Option::StartNumber) && has(Option::StartMarker))
        return malformed(
            QStringLiteral("--start-number and --start-marker cannot be used together"));
    if (has(Option::EndNumber) && has(Option::EndMarker))
        return malformed(QStringLiteral("--end-number and --end-marker cannot be used together"));
    if (has(Option::Delimiter) && has(Option::Other))
        return malformed(QStringLiteral("--delimiter and --other cannot be used together"));

    const bool byPosition = has(Option::StartNumber) || has(Option::StartMarker) ||
                            has(Option::EndNumber) || has(Option::EndMarker);
    const bool byDelimiter = has(Option::Delimiter) || has(Option::Other);
    if (byPosition && byDelimiter)
        return malformed(
            QStringLiteral("choose one method: the position options (--start-..., "
                           "--end-...) or a delimiter (--delimiter, --other), not both"));
    if (!byPosition && !byDelimiter)
        return malformed(QStringLiteral("no extraction method given: use --start-number, "
                                        "--start-marker, --end-number, --end-marker, --delimiter "
                                        "or --other"));
    // The window's option buttons always choose both ends; on a command line a missing one is a
    // slip that would otherwise give no rows and no word why.
    if (byPosition && !has(Option::StartNumber) && !has(Option::StartMarker))
        return malformed(QStringLiteral("the start of the column is missing: give --start-number "
                                        "or --start-marker"));
    if (byPosition && !has(Option::EndNumber) && !has(Option::EndMarker))
        return malformed(QStringLiteral("the end of the column is missing: give --end-number or "
                                        "--end-marker"));

    ParsedCommandLine parsed;
    CommandLine& line = parsed.line;
    ExtractionSettings& s = line.settings;
    if (byPosition) {
        s.method = ExtractionMethod::ByPosition;
        if (has(Option::StartNumber)) {
            s.startRule = EndpointRule::Number;
            s.startNumber = value(Option::StartNumber);
        } else if (has(Option::StartMarker)) {
            s.startRule = EndpointRule::Marker;
            s.startMarker = value(Option::StartMarker);
        }
        if (has(Option::EndNumber)) {
            s.endRule = EndpointRule::Number;
            s.endNumber = value(Option::EndNumber);
        } else if (has(Option::EndMarker)) {
            s.endRule = EndpointRule::Marker;
            s.endMarker = value(Option::EndMarker);
        }
    } else {
        s.method = ExtractionMethod::ByDelimiter;
        if (has(Option::Other)) {
            s.delimiter = DelimiterChoice::Other;
            s.otherDelimiter = value(Option::Other);
        } else {
            s.delimiter = delimiterNamed(value(Option::Delimiter));
            if (!s.delimiter)
                return malformed(
                    QStringLiteral("unknown delimiter ") + quoted(value(Option::Delimiter)) +
                    QStringLiteral(": use space, comma-space, comma or tab, or --other TEXT"));
        }
    }
    line.files = files;
    line.layout = has(Option::Comma) ? RowLayout::CommaJoined : RowLayout::Lines;
    line.withFileName = has(Option::WithFileName);
    line.lineNumbers = has(Option::LineNumber);
    if (has(Option::Output))
        line.outputPath = value(Option::Output);
    if (has(Option::Jobs)) {
        bool ok = false;
        const int threads = value(Option::Jobs).toInt(&ok);
        if (!ok || threads < 1 || threads > MaxThreads)
            return malformed(QStringLiteral("-j needs a number of threads from 1 to ") +
                             QString::number(MaxThreads) + QStringLiteral(", not ") +
                             quoted(value(Option::Jobs)));
        line.threads = threads;
    }
    return parsed;
}

QString helpText() {
    return QStringLiteral(R"(Usage: tessaly-extract [OPTIONS] FILE...

Pulls a column of text out of every line of each FILE, in the order given, and
writes one row per piece found.

Input files are read whole. A file whose first byte is 0xFF or 0xFE is read
as UTF-16: big-endian when it begins FE FF, otherwise little-endian. Any other
file is read as UTF-8: each well-formed sequence is one character, and each
byte that is not part of one is its Windows-1252 character, so files written by
older Windows programs read as meant. A byte order mark at the start (U+FEFF,
or EF BB BF in UTF-8) counts as position 1 of the first line but is never part
of a row. Lines end at LF; every CR is dropped. A file of 0 bytes
and a FILE that does not exist give no rows and no message; a FILE that is not
a regular file (a folder, a device, a pipe) is reported and not read.

Extraction by start and end position (give one of each pair):
  --start-number TEXT   the start as a character number (1 = first character)
  --start-marker TEXT   the start as unique character(s) found in the line: the
                        row begins right after them
  --end-number TEXT     the end as a number: the row holds at most this many
                        characters
  --end-marker TEXT     the end as unique character(s) found in the line: the
                        row stops right before them. After a start marker
                        they are looked for from the row's start; after a
                        start number, from the line's start (an occurrence
                        before the start number gives no row)
  Each line gives at most one row. Positions and lengths count UTF-16 code
  units: a character above U+FFFF (an emoji) counts as two.

Extraction by delimiter (give one):
  --delimiter NAME      cut every line at: space, comma-space, comma or tab;
                        each non-empty field becomes a row
  --other TEXT          cut every line at TEXT (any text)

Output:
  --comma               write the rows on one line joined by "," (no line end)
                        instead of one row per line followed by CR LF
  -H, --with-filename   begin each row with the name of its FILE, as given,
                        and ":"
  -n, --line-number     begin each row with the number of the line it was
                        cut from (1 = first line of its FILE) and ":"; with
                        -H too, the name comes first: FILE:NUMBER:ROW, as
                        grep writes it. With --comma, the prefix is part of
                        the row, so the whole is quoted when it needs to be
  -j, --jobs N          cut the files on N threads (default: one per processor
                        core); the output is the same for every N
  -o, --output FILE     write to FILE instead of standard output; a FILE
                        is replaced only once the run has completed and all
                        of the output is written, never left half written
                        (a device or a pipe is written to directly, and so
                        is a FILE in a folder where no new file may be made)
  -h, --help            show this text and exit
  --                    every argument after this one is a FILE

The argument after an option that takes a value is always its value, even when
it is empty ("") or begins with "-". --opt=TEXT works as well, and short flags
may share one word (-Hn). Texts are taken
exactly as given: nothing is trimmed. Arguments are UTF-8 text (a marker "é" is
the character U+00E9); an argument that is not valid UTF-8 is refused.

Output bytes: each row is written as UTF-8 without a byte order mark, followed
by CR LF (or joined by "," with --comma), exactly as the "Save Results As Text
File" and "Save As Comma Delim. Text File" commands write them. A row cut from
UTF-8 comes out byte for byte; a byte read as its Windows-1252 character comes
out as that character's UTF-8, and half of a surrogate pair as U+FFFD. With
--comma, a row holding a comma, a double quote, CR or LF is written in double
quotes with its inner quotes doubled. Rows are written as they are found. No
rows give no bytes.

Messages go to standard error, one per line: the run's warnings (for example
"You forgot to input the start position."), "No files added." when no FILE is
given, and each error the run meets as "<description> at line <step>" (for
example "Type mismatch at line 152"); the run goes on after an error.

Exit status:
  0  the run completed without errors
  1  the run completed but reported errors, or the output could not be written
  2  a warning ended the run, no FILE was given, or the command line was
     malformed (unknown option, missing value, an option given twice, both
     methods or no method, both rules or no rule for one end, an unknown
     delimiter name)

Examples:
  tessaly-extract --start-number 3 --end-number 8 data.txt
  tessaly-extract --start-marker ">" --end-marker "<" page.html -o names.txt
  tessaly-extract --delimiter tab --comma a.tsv b.tsv
  tessaly-extract -Hn --other ";" *.log
)");
}
