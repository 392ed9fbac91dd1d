#pragma once

#include <cstdint>
#include <string_view>

// Where extracted rows go, in order, the moment they are found. A row comes as well-formed UTF-8
// (the bytes of a file in the system code page, as the file holds them) or as UTF-16 code units
// (UTF-16 input, and pieces of other files whose bytes are not well-formed UTF-8 or that hold
// half of a surrogate pair). The receiver decodes only what it keeps.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void appendUtf8Row(std::string_view wellFormed) = 0;
    virtual void appendUtf16Row(std::u16string_view units) = 0;
    // The run is over, also when it stopped early: a receiver that holds rows back shows them now.
    virtual void endOfRun() {}
    // How many rows the receiver has taken since it was made, whatever became of them since, for
    // a run's account of what each file gave. A receiver that does not count them says 0.
    virtual std::uint64_t rowsReceived() const { return 0; }
};
