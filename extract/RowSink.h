#pragma once

#include <string_view>

// Where extracted rows go, in order, the moment they are found. A row is either bytes of the
// single-byte code page (input read byte by byte) or UTF-16 code units (UTF-16 input); the
// receiver decodes only what it keeps.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void appendCodePageRow(std::string_view bytes) = 0;
    virtual void appendUtf16Row(std::u16string_view units) = 0;
};
