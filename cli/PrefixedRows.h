#pragma once

#include "extract/RowSink.h"

#include <string>

// Rows with where they came from in front, as grep writes its matches: "FILE:" (the path as it
// was given) and "NUMBER:" (the 1-based line), in that order, each only when asked for. With
// `nullAfterFileName`, a NUL byte follows the FILE instead of ":", so that a name holding ":" or a
// line feed can still be told from the row. The prefixed row goes on to `out` as one row of UTF-8.
class PrefixedRows : public RowSink {
public:
    PrefixedRows(RowSink& out, bool fileName, bool lineNumber, bool nullAfterFileName = false)
        : m_out(out), m_fileName(fileName), m_lineNumber(lineNumber),
          m_afterFileName(nullAfterFileName ? '\0' : ':') {}

    void beginFile(const QString& path) override;
    void appendUtf8Row(std::string_view bytes) override;
    void appendUtf16Row(std::u16string_view units) override;
    void endOfRun() override { m_out.endOfRun(); }

private:
    void appendPrefixed(std::string_view row);

    RowSink& m_out;
    bool m_fileName;
    bool m_lineNumber;
    char m_afterFileName;
    std::string m_file; // the current file's prefix
    std::string m_row;  // the prefixed row being built
    std::string m_wide; // a UTF-16 row in UTF-8
};
