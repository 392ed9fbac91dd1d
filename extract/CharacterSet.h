// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "extract/ByteSource.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Files written in a character set other than the one the program reads by itself. The
// character set library converts such a file's bytes to UTF-8 as they stream, and the line cutter
// reads that text as it reads any UTF-8 file: positions count characters of the converted text,
// rows come out as UTF-8. A byte (or a sequence of bytes) that the set cannot map becomes U+FFFD:
// nothing is dropped. The empty name is the automatic rule, which converts nothing.
namespace CharacterSet {

// The sets the library offers, each under its most common name, sorted.
QStringList offered();

// The name `name` is offered under when the library knows it (any of its aliases, any case);
// nothing otherwise.
std::optional<QString> known(const QString& name);

// `source` as UTF-8 text, read in the character set `name`; `source` itself for the empty name.
// The result only streams. Throws StepFailure for a name the library does not know.
std::unique_ptr<ByteSource> converted(std::unique_ptr<ByteSource> source, const QString& name);

} // namespace CharacterSet
