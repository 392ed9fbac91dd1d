// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The numbered steps of "Extract Columns From File(s)" at which a failure is reported: each name's
// value is the number a report shows after "at line". The numbers are the users' own (they quote
// them back to the maker), so each is written here once and nowhere else.
namespace Step {

// The check of a position snapshot: a number that does not convert while the start is compared
// with the end.
inline constexpr int CompareStartWithEnd = 152;

// Reading a file, for each way of cutting it.
inline constexpr int ReadForNumberNumber = 158;
inline constexpr int ReadForNumberMarker = 178;
inline constexpr int ReadForMarkerNumber = 206;
inline constexpr int ReadForMarkerMarker = 232;
inline constexpr int ReadForDelimiter = 280;

// Start number and end number.
inline constexpr int TakeEndNumber = 168;
inline constexpr int TakeStartNumber = 170;
inline constexpr int AppendNumberNumber = 172;

// Start number and end marker.
inline constexpr int TakeStartBeforeMarker = 188;
inline constexpr int TestPieceBeforeMarker = 196;
inline constexpr int AppendNumberMarker = 198;

// Start marker and end number.
inline constexpr int TakeEndAfterMarker = 218;
inline constexpr int TestPieceAfterMarker = 224;
inline constexpr int AppendMarkerNumber = 226;

} // namespace Step
