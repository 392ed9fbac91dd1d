// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "extract/CharacterSet.h"
#include "extract/TableColumns.h"

#include <QCommandLineParser>

#include <array>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The value of each option is its index into Options and into the parser's m_options, so the order
// of this list and of the table must match.
enum class Option {
    StartNumber,
    StartMarker,
    EndNumber,
    EndMarker,
    Delimiter,
    Other,
    Fields,
    Quoted,
    Comma,
    WithFileName,
    LineNumber,
    Null,
    Output,
    Jobs,
    SkipLines,
    Encoding,
    Help,
    Version,
};

struct OptionInfo {
    Option option;
    const char* longName;
    // A short name is one ASCII letter; optionNamed matches it only against a one-character name.
    char shortName;        // 0: none
    // Decides whether the parser expects a value after the option, and whether "--name=TEXT" is
    // refused as a flag given a value.
    const char* valueName; // nullptr: a flag, which takes no value
};

constexpr OptionInfo Options[] = {
    {Option::StartNumber, "start-number", 0, "TEXT"},
    {Option::StartMarker, "start-marker", 0, "TEXT"},
    {Option::EndNumber, "end-number", 0, "TEXT"},
    {Option::EndMarker, "end-marker", 0, "TEXT"},
    {Option::Delimiter, "delimiter", 0, "NAME"},
    {Option::Other, "other", 0, "TEXT"},
    {Option::Fields, "fields", 0, "LIST"},
    {Option::Quoted, "quoted", 0, nullptr},
    {Option::Comma, "comma", 0, nullptr},
    {Option::WithFileName, "with-filename", 'H', nullptr},
    {Option::LineNumber, "line-number", 'n', nullptr},
    {Option::Null, "null", 'Z', nullptr},
    {Option::Output, "output", 'o', "FILE"},
    {Option::Jobs, "jobs", 'j', "N"},
    {Option::SkipLines, "skip-lines", 0, "N"},
    {Option::Encoding, "encoding", 0, "NAME"},
    {Option::Help, "help", 'h', nullptr},
    {Option::Version, "version", 0, nullptr},
};
// Sizes the per-option arrays in given() and givenTwice().
constexpr std::size_t OptionCount = std::size(Options);
// A row for each option, in the order of `Option`: a new option is one more of each.
static_assert([] {
    // Runs at compile time: a row out of the enum's order stops the build.
    for (std::size_t i = 0; i < OptionCount; ++i)
        if (std::size_t(Options[i].option) != i)
            return false;
    return true;
}());

// Matches a name as the parser reports it, without dashes, either against a long name or, for one
// character, against a short name: "o" and "output" both give the Output row. The pointer into
// Options lets occurrences() treat both spellings as one option. An unknown name gives nullptr.
const OptionInfo* optionNamed(const QString& name) {
    for (const OptionInfo& info : Options)
        if (name == QLatin1StringView(info.longName) ||
            (info.shortName && name.size() == 1 && name[0] == QLatin1Char(info.shortName)))
            return &info;
    return nullptr;
}

// An option as it was typed: "-o" for a short name, "--output" for a long one.
QString spelled(const QString& name) {
    // A one-character name gets one dash and any longer name gets two: "o" gives "-o", "output"
    // gives "--output".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString quoted(const QString& text) {
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Exact and case-sensitive, so "Comma" or "TAB" gives nothing and parseCommandLine reports an
// unknown delimiter.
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

// The upper bound that -j accepts; it is also quoted in the message when -j is refused.
constexpr int MaxThreads = 256;

// Only kind and reason are set; the rest of the result keeps its defaults.
ParsedCommandLine malformed(const QString& reason) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Kind::Malformed;
    parsed.reason = reason;
    return parsed;
}

// The parser over the option table: short options may share a word ("-Hn"), and the argument
// after an option that takes a value is always its value.
class Parser {
public:
    // With compacted short options, "-Hn" counts as -H then -n, not as one option named "Hn".
    Parser() {
        m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
        m_options.reserve(OptionCount);
        for (const OptionInfo& info : Options) {
            QStringList names;
            // The short name is listed before the long one, so the parser knows each option under
            // both names.
            if (info.shortName)
                names << QString(QLatin1Char(info.shortName));
            names << QString::fromLatin1(info.longName);
            // Only an option whose row has a value name is made to take a value; the others are
            // flags.
            m_options.push_back(
                info.valueName
                    ? QCommandLineOption(names, QString(), QString::fromLatin1(info.valueName))
                    : QCommandLineOption(names));
        }
        // Added in table order, which option() depends on when it indexes m_options by the enum.
        m_parser.addOptions({m_options.begin(), m_options.end()});
    }

    // The raw arguments are kept for typedName and flagWithValue, which need the text as typed;
    // the parser reports names only without dashes.
    bool parse(const QStringList& arguments) {
        m_arguments = arguments;
        // The parser takes the program's name first.
        return m_parser.parse(QStringList{QStringLiteral("tessaly-extract")} + arguments);
    }

    bool has(Option o) const { return m_parser.isSet(option(o)); }
    QString value(Option o) const { return m_parser.value(option(o)); }
    // Every option given, with its value, in the order typed.
    std::vector<std::pair<Option, QString>> given() const {
        // The parser lists an option's name once for each time it was found and keeps its values
        // in the same order. `taken` counts the values already used per option, so the nth
        // occurrence gets the nth value. For example, --start-marker a --end-marker b
        // --start-marker c gives ("a", "b", "c") in that order. A flag has no values, so it pairs
        // with an empty string.
        std::vector<std::pair<Option, QString>> found;
        std::array<qsizetype, OptionCount> taken{};
        for (const QString& name : m_parser.optionNames()) {
            const OptionInfo* info = optionNamed(name);
            if (!info)
                continue;
            const QStringList values = m_parser.values(option(info->option));
            qsizetype& n = taken[std::size_t(info->option)];
            found.emplace_back(info->option, n < values.size() ? values[n] : QString());
            ++n;
        }
        return found;
    }
    // Arguments that are not options, including everything after "--".
    QStringList files() const { return m_parser.positionalArguments(); }

    // Why the arguments could not be parsed, in one line.
    QString failure() const {
        // The checks run in a fixed order: an unknown option, then a value missing, then a flag
        // given a value, and only then the parser's own error text.
        if (const QStringList unknown = m_parser.unknownOptionNames(); !unknown.isEmpty())
            return QStringLiteral("unknown option ") + quoted(typedName(unknown.first()));
        if (const auto name = withoutValue())
            return QStringLiteral("option ") + quoted(spelled(*name)) +
                   QStringLiteral(" needs a value");
        if (const auto name = flagWithValue())
            return QStringLiteral("option ") + quoted(QStringLiteral("--") + *name) +
                   QStringLiteral(" takes no value");
        return m_parser.errorText();
    }

    // The first option given a second time, named as typed each time. The position options may
    // come again for a further column (see positionColumns).
    std::optional<QString> givenTwice() const {
        // Holds how each option was first spelled, so a repeat can name both spellings. For
        // example, -o a --output b gives "option '-o' ('--output') given twice"; -o a -o b gives
        // "option '-o' given twice". Position options are left out, since repeating them adds a
        // column.
        std::array<QString, OptionCount> first;
        for (const QString& name : m_parser.optionNames()) {
            const OptionInfo* info = optionNamed(name);
            if (!info || isPositionOption(info->option))
                continue;
            QString& earlier = first[std::size_t(info->option)];
            if (earlier.isEmpty()) {
                earlier = spelled(name);
                continue;
            }
            const QString again = spelled(name);
            return QStringLiteral("option ") + quoted(earlier) +
                   (again == earlier ? QString()
                                     : QStringLiteral(" (") + quoted(again) + QLatin1Char(')')) +
                   QStringLiteral(" given twice");
        }
        return std::nullopt;
    }

    // The four options that positionColumns groups into columns; givenTwice lets them repeat.
    static bool isPositionOption(Option o) {
        return o == Option::StartNumber || o == Option::StartMarker || o == Option::EndNumber ||
               o == Option::EndMarker;
    }

private:
    const QCommandLineOption& option(Option o) const { return m_options[std::size_t(o)]; }

    // A one-letter name the parser did not know is a short option unless it was typed "--x".
    QString typedName(const QString& name) const {
        // The parser reports an unknown name without dashes. A one-letter name is taken to be
        // "--x" only if the raw arguments hold "--x" or "--x=...", and "-x" otherwise. For
        // example, --q gives '--q' and -q gives '-q'.
        if (name.size() == 1) {
            const QString asLong = QStringLiteral("--") + name;
            for (const QString& argument : m_arguments)
                if (argument == asLong || argument.startsWith(asLong + QLatin1Char('=')))
                    return asLong;
        }
        return spelled(name);
    }

    // An option that takes a value, found more often than it got one: it came last.
    std::optional<QString> withoutValue() const {
        // Fewer values than occurrences means one occurrence got no value. Since the value is
        // always the next argument, only an option typed last can lack one, so the search starts
        // from the end.
        const QStringList found = m_parser.optionNames();
        for (qsizetype i = found.size() - 1; i >= 0; --i) {
            const OptionInfo* info = optionNamed(found[i]);
            if (info && info->valueName &&
                m_parser.values(option(info->option)).size() < occurrences(found, *info))
                return found[i];
        }
        return std::nullopt;
    }
    // Counts by table row, so "-o" and "--output" are occurrences of one option.
    static qsizetype occurrences(const QStringList& found, const OptionInfo& info) {
        qsizetype n = 0;
        for (const QString& name : found)
            n += optionNamed(name) == &info ? 1 : 0;
        return n;
    }

    // A flag written "--flag=TEXT", before the arguments that are all files.
    std::optional<QString> flagWithValue() const {
        // Only words of the form "--name=..." before a lone "--" are checked; after "--" every
        // word is a file. name.size() > 1 keeps a one-letter name, which optionNamed would match
        // as a short name, from being reported here.
        for (const QString& argument : m_arguments) {
            if (argument == QLatin1StringView("--"))
                break;
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            if (!argument.startsWith(QLatin1StringView("--")) || equals < 0)
                continue;
            const QString name = argument.mid(2, equals - 2);
            const OptionInfo* info = optionNamed(name);
            if (info && !info->valueName && name.size() > 1)
                return name;
        }
        return std::nullopt;
    }

    QCommandLineParser m_parser;
    std::vector<QCommandLineOption> m_options; // in the order of `Options`
    QStringList m_arguments;
};

// Both methods, or none: what the options cannot mean together.
std::optional<QString> conflict(const Parser& p) {
    using O = Option;
    // Checked in this order, so the first rule broken is the one reported.
    if (p.has(O::Delimiter) && p.has(O::Other))
        return QStringLiteral("--delimiter and --other cannot be used together");
    const bool byPosition = p.has(O::StartNumber) || p.has(O::StartMarker) || p.has(O::EndNumber) ||
                            p.has(O::EndMarker);
    const bool byDelimiter = p.has(O::Delimiter) || p.has(O::Other);
    if (byPosition && byDelimiter)
        return QStringLiteral("choose one method: the position options (--start-..., "
                              "--end-...) or a delimiter (--delimiter, --other), not both");
    if (!byPosition && !byDelimiter)
        return QStringLiteral("no extraction method given: use --start-number, --start-marker, "
                              "--end-number, --end-marker, --delimiter or --other");
    // --fields and --quoted act only on delimiter cuts.
    if ((p.has(O::Fields) || p.has(O::Quoted)) && !byDelimiter)
        return QStringLiteral("--fields and --quoted work with --delimiter or --other");
    if (p.has(O::Quoted) && !p.has(O::Fields))
        return QStringLiteral("--quoted needs --fields: give --fields \"\" to keep every field");
    return std::nullopt;
}

// The position columns in the order typed: a start and an end make a column, and the next start
// or end begins the next one. Nothing, with the reason in `reason`, when an end is left without
// its other half.
std::optional<std::vector<ExtractionSettings>> positionColumns(const Parser& p, QString& reason) {
    using O = Option;
    // For example, --start-marker '<td>' --end-marker '</td>' --start-marker '<b>' --end-marker
    // '</b>': the third option finds both halves set, pushes the first column and starts the
    // second, and the push after the loop adds the second, giving two columns.
    std::vector<ExtractionSettings> columns;
    ExtractionSettings column;
    QString startTyped, endTyped; // the rule of the column's start and end, as typed
    // Always the long spelling, even if the option was typed short, since the messages below name
    // options this way.
    const auto spelledOption = [](O o) {
        return QStringLiteral("--") + QLatin1StringView(Options[std::size_t(o)].longName);
    };
    for (const auto& [option, value] : p.given()) {
        if (!Parser::isPositionOption(option))
            continue;
        const bool start = option == O::StartNumber || option == O::StartMarker;
        QString& typed = start ? startTyped : endTyped;
        // A column closes only when both its start and its end have been given. Any further
        // position option then begins a new column from default settings.
        if (!startTyped.isEmpty() && !endTyped.isEmpty()) {
            columns.push_back(column);
            column = {};
            startTyped.clear();
            endTyped.clear();
        }
        // An end given twice before the column closes is refused. For example, --start-number 3
        // --start-marker x gives "--start-number and --start-marker cannot be used together for
        // one column".
        if (!typed.isEmpty()) {
            const QString again = spelledOption(option);
            // The window's option buttons choose one rule for each end; on a command line both
            // for one end, or one twice before the other end, is a slip.
            reason = typed == again
                         ? QStringLiteral("option ") + quoted(again) +
                               QStringLiteral(" given twice before the other end of its column")
                         : typed + QStringLiteral(" and ") + again +
                               QStringLiteral(" cannot be used together for one column");
            return std::nullopt;
        }
        typed = spelledOption(option);
        column.method = ExtractionMethod::ByPosition;
        switch (option) {
        case O::StartNumber:
            column.startRule = EndpointRule::Number;
            column.startNumber = value;
            break;
        case O::StartMarker:
            column.startRule = EndpointRule::Marker;
            column.startMarker = value;
            break;
        case O::EndNumber:
            column.endRule = EndpointRule::Number;
            column.endNumber = value;
            break;
        // Only the four position options get past the check above, so this case is --end-marker.
        default:
            column.endRule = EndpointRule::Marker;
            column.endMarker = value;
            break;
        }
    }
    // Without a start or an end the run would give no rows and no word why.
    if (startTyped.isEmpty()) {
        reason = QStringLiteral(
            "the start of the column is missing: give --start-number or --start-marker");
        return std::nullopt;
    }
    if (endTyped.isEmpty()) {
        reason =
            QStringLiteral("the end of the column is missing: give --end-number or --end-marker");
        return std::nullopt;
    }
    // The loop pushes a column only when the next one begins, so the last column is added here.
    columns.push_back(column);
    return columns;
}

// False for a delimiter name that is none of the four.
bool readDelimiter(const Parser& p, ExtractionSettings& s) {
    // conflict() has already refused --delimiter with --other, so at most one of them is set.
    // --other takes any text as given.
    s.method = ExtractionMethod::ByDelimiter;
    if (p.has(Option::Other)) {
        s.delimiter = DelimiterChoice::Other;
        s.otherDelimiter = p.value(Option::Other);
        return true;
    }
    // An unknown name leaves the delimiter empty, and the caller reports that name.
    s.delimiter = delimiterNamed(p.value(Option::Delimiter));
    return s.delimiter.has_value();
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments) {
    // The checks run in order: help, version, parse failure, an option given twice, a conflict of
    // methods, then the value of each option. The first one that applies decides the result.
    Parser p;
    const bool parsed = p.parse(arguments);
    // Help and version are looked at before the parse result, so either one wins over a line the
    // parser otherwise refused, as long as the parser recorded the option.
    if (p.has(Option::Help))
        return {ParsedCommandLine::Kind::Help, {}, {}};
    if (p.has(Option::Version))
        return {ParsedCommandLine::Kind::Version, {}, {}};
    if (!parsed)
        return malformed(p.failure());
    if (const auto twice = p.givenTwice())
        return malformed(*twice);
    if (const auto reason = conflict(p))
        return malformed(*reason);

    ParsedCommandLine result;
    CommandLine& line = result.line;
    // conflict() has made sure that exactly one method was given, so one of these two branches
    // always applies.
    if (p.has(Option::Delimiter) || p.has(Option::Other)) {
        if (!readDelimiter(p, line.settings))
            return malformed(QStringLiteral("unknown delimiter ") +
                             quoted(p.value(Option::Delimiter)) +
                             QStringLiteral(": use space, comma-space, comma or tab, or --other "
                                            "TEXT"));
    } else {
        QString reason;
        const auto columns = positionColumns(p, reason);
        if (!columns)
            return malformed(reason);
        // The first column becomes the settings themselves. The columns list is filled only when
        // there are two or more.
        line.settings = columns->front();
        if (columns->size() > 1)
            line.settings.columns = *columns;
    }
    if (p.has(Option::Fields)) {
        QString reason;
        // The list is checked here, but the typed text is what gets stored, exactly as given.
        if (!parseFieldList(p.value(Option::Fields), &reason))
            return malformed(QStringLiteral("--fields ") + quoted(p.value(Option::Fields)) +
                             QStringLiteral(": ") + reason);
        line.settings.fieldSplit = FieldSplit::FieldsAsColumns;
        line.settings.keepFields = p.value(Option::Fields);
        line.settings.quoted = p.has(Option::Quoted);
    }
    // Decided after --fields is read, since keeping fields also makes a table.
    const bool table = cutsTable(line.settings);
    if (table && p.has(Option::Null))
        return malformed(QStringLiteral("-Z names a row's file in one column only: with several "
                                        "columns the file is a column of its own"));
    line.files = p.files();
    // Four layouts: a table, or one cut per row, each written either as lines or joined by commas
    // under --comma.
    if (table)
        line.layout = p.has(Option::Comma) ? RowLayout::CommaTable : RowLayout::Table;
    else
        line.layout = p.has(Option::Comma) ? RowLayout::CommaJoined : RowLayout::Lines;
    line.withFileName = p.has(Option::WithFileName);
    line.lineNumbers = p.has(Option::LineNumber);
    line.nullAfterFileName = p.has(Option::Null);
    if (p.has(Option::Output))
        line.outputPath = p.value(Option::Output);
    if (p.has(Option::Jobs)) {
        bool ok = false;
        // toInt fails on any text that is not a whole number, so -j x, -j 0 and -j 257 are all
        // refused with the value quoted.
        const int threads = p.value(Option::Jobs).toInt(&ok);
        if (!ok || threads < 1 || threads > MaxThreads)
            return malformed(QStringLiteral("-j needs a number of threads from 1 to ") +
                             QString::number(MaxThreads) + QStringLiteral(", not ") +
                             quoted(p.value(Option::Jobs)));
        line.threads = threads;
    }
    if (p.has(Option::SkipLines)) {
        bool ok = false;
        // 0 is accepted; a negative count or any text that is not a number is refused.
        const qlonglong skip = p.value(Option::SkipLines).toLongLong(&ok);
        if (!ok || skip < 0)
            return malformed(QStringLiteral("--skip-lines needs a number of lines, 0 or more, "
                                            "not ") +
                             quoted(p.value(Option::SkipLines)));
        line.settings.skipLines = skip;
    }
    if (p.has(Option::Encoding)) {
        const QString name = p.value(Option::Encoding);
        // "automatic", in any case, leaves the character set unset. Any other name must be known
        // to CharacterSet, and the name it returns is what gets stored, not the typed one.
        if (name.compare(QLatin1StringView("automatic"), Qt::CaseInsensitive) != 0) {
            const std::optional<QString> known = CharacterSet::known(name);
            if (!known)
                return malformed(QStringLiteral("unknown character set ") + quoted(name) +
                                 QStringLiteral(": use automatic or a name that "
                                                "'uconv -l' lists, such as windows-1251, "
                                                "ISO-8859-2, KOI8-R, Shift_JIS or GB18030"));
            line.settings.characterSet = *known;
        }
    }
    return result;
}

QString helpText() {
    // A raw string literal, so the quotes and backslash-free text inside need no escaping and the
    // layout prints exactly as written.
    return QStringLiteral(R"help(Usage: tessaly-extract [OPTIONS] [FILE...]

Pulls a column of text out of every line of each FILE, in the order given, and
writes one row per piece found. With no FILE, or where a FILE is "-", standard
input is read (named "(standard input)" by -H); a file named "-" is "./-".

Input files are read as a stream, a piece at a time: a file of any size needs
little memory, and its rows come out while it is read. A file that begins with
the bytes of gzip, xz, bzip2 or zstd is read as the text it holds; a damaged
one gives its rows up to the damage, then is told. A file whose first
byte is 0xFF or 0xFE is read as UTF-16: big-endian when it begins FE FF,
otherwise little-endian. Any other file is read as UTF-8: each well-formed
sequence is one character, and each byte that is not part of one is its
Windows-1252 character, so files written by older Windows programs read as
meant. A byte order mark at the start (U+FEFF, or EF BB BF in UTF-8) counts as
position 1 of the first line but is never part of a row. Lines end at LF;
every CR is dropped. A file of 0 bytes gives no rows. A FILE that does not
exist or cannot be read is told on standard error, as
"tessaly-extract: NAME: No such file or directory", and the run goes on with
the others; a FILE that is not a regular file (a folder, a device, a pipe) is
reported and not read.

  --encoding NAME       read every FILE in the character set NAME instead
                        (windows-1251, ISO-8859-2, KOI8-R, Shift_JIS,
                        GB18030, ...: any name or alias the ICU library
                        knows, in any case; automatic: the rule above).
                        The text is converted as it streams, positions
                        count its characters, and a byte (or sequence)
                        the set cannot map becomes U+FFFD

Extraction by start and end position (give one of each pair):
  --start-number TEXT   the start as a character number (1 = first character)
  --start-marker TEXT   the start as unique character(s) found in the line: the
                        row begins right after them
  --end-number TEXT     the end as a number: the length of the row, in
                        characters from its start (fewer where the line ends
                        first). With --start-number, a line shorter than this
                        number gives no row
  --end-marker TEXT     the end as unique character(s) found in the line: the
                        row stops right before them. After a start marker
                        they are looked for from the row's start; after a
                        start number, from the line's start (an occurrence
                        before the start number gives no row)
  Each line gives at most one row. Positions and lengths count UTF-16 code
  units: a character above U+FFFF (an emoji) counts as two.

Extraction by delimiter (give one):
  --delimiter NAME      cut every line at: space, comma-space, comma or tab;
                        each non-empty field becomes a row, without the
                        spaces at its ends (tabs stay)
  --other TEXT          cut every line at TEXT (any text)
  --fields LIST         each line becomes one row, its fields as columns: those
                        of LIST in cut's syntax (3,1  2-4  5-; "" for every
                        field), in that order, repeats allowed. Fields count
                        from 1, empty ones too; a field a line lacks is an
                        empty cell. A line whose cells are all empty gives
                        no row
  --quoted              with --fields: a field in double quotes is kept whole
                        (RFC 4180): the delimiter may stand inside, "" is
                        one quote, the quotes go; an unclosed quote runs to
                        the end of the line
  A line without the delimiter gives no row.

Several columns:
  A start and an end make a column; given again, they add a further column in
  the order given (--start-marker '<td>' --end-marker '</td>' --start-marker
  '<b>' --end-marker '</b>' gives two). With several columns, or --fields,
  each line gives one row of cells joined by a TAB, CR LF after each row.
  With --comma, a header line comes first ("File", "Line", then the columns)
  and the cells are joined by ",", quoted as below. -H and -n become leading
  columns, the file and the line; -Z is refused.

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
  --skip-lines N        the first N lines of each FILE (headers) give no rows;
                        the line numbers of -n still count from its first line
  -j, --jobs N          cut the files on N threads (default: one per processor
                        core); the output is the same for every N
  -Z, --null            with -H, follow the name by a NUL byte instead of ":"
                        (as grep -Z does)
  -o, --output FILE     write to FILE instead of standard output; a FILE
                        is replaced only once the run has completed and all
                        of the output is written, never left half written
                        (a device or a pipe is written to directly, and so
                        is a FILE in a folder where no new file may be made)
  A FILE name is written as it was given, byte for byte: a name that holds ":"
  or a line feed comes out as it is, so the prefix cannot be told from the row
  by looking for ":" or for the end of the line. With -Z the name ends at the
  NUL byte, which no name can hold.

  -h, --help            show this text and exit
  --version             show "tessaly-extract" and the version, and exit
  --                    every argument after this one is a FILE

The argument after an option that takes a value is always its value, even when
it is empty ("") or begins with "-". --opt=TEXT works as well, and short flags
may share one word (-Hn). Option texts are taken exactly as given: nothing is
trimmed from them. Arguments are UTF-8 text (a marker "é" is the character
U+00E9); an argument that is not valid UTF-8 is refused.

Output bytes: each row is written as UTF-8 without a byte order mark, followed
by CR LF (or joined by "," with --comma), exactly as the "Save Results As Text
File" and "Save As Comma Delim. Text File" commands write them. A row cut from
UTF-8 comes out byte for byte; a byte read as its Windows-1252 character comes
out as that character's UTF-8, and half of a surrogate pair as U+FFFD. With
--comma, a row holding a comma, a double quote, CR or LF is written in double
quotes with its inner quotes doubled. Rows are written as they are found. No
rows give no bytes.

Messages go to standard error, one per line: the run's warnings (for example
"You forgot to input the start position."), each FILE that could not be read
as "tessaly-extract: NAME: <reason>", and each error the run meets as
"<description> at line <step>" (for example "Type mismatch at line 152"); the
run goes on after an error.

Exit status:
  0  the run completed without errors
  1  the run completed but reported errors, a FILE could not be read, or the
     output could not be written
  2  a warning ended the run, or the command line was
     malformed (unknown option, missing value, an option given twice, both
     methods or no method, both rules or no rule for one end, an unknown
     delimiter name, an unknown character set)

Examples:
  tessaly-extract --start-number 3 --end-number 8 data.txt
  tessaly-extract --start-marker ">" --end-marker "<" page.html -o names.txt
  tessaly-extract --delimiter tab --comma a.tsv b.tsv
  tessaly-extract -Hn --other ";" *.log
  tessaly-extract --delimiter comma --fields 1,3,5 --quoted --comma -H *.csv
)help");
}
