#pragma once

#include <string_view>

// Where extracted rows go, in order, the moment they are found. A row is either bytes of the
// system code page exactly as the file holds them (extract/CodePage.h: UTF-8, where a byte outside
// a well-formed sequence stands for its Windows-1252 character) or UTF-16 code units (UTF-16 input,
// and lines that had to be decoded). A row of bytes always begins and ends between characters.
// The receiver decodes only what it keeps.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void appendCodePageRow(std::string_view bytes) = 0;
    virtual void appendUtf16Row(std::u16string_view units) = 0;
};
