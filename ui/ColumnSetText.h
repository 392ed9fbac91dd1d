// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ExtractionSettings.h"

#include <QString>

#include <vector>

// The column set as it is stored: a JSON array with one object per column, holding the fields
// that describe a column (its method and their parameters). Skip lines, character set and
// nested columns belong to the whole run and are not written.
QString columnSetToText(const std::vector<ExtractionSettings>& columns);
// The set written by columnSetToText. An empty text, or one that is damaged anywhere, reads as no
// set: half a set would cut a table the user never made.
std::vector<ExtractionSettings> columnSetFromText(const QString& text);
