// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCursor>
#include <QString>

#include <optional>

// Loads a pointer image from a file: a Windows cursor file (its hot spot is kept) or any picture
// the platform can read (the hot spot is then the picture's centre). Nothing when the file holds
// no readable picture.
std::optional<QCursor> loadPointerImage(const QString& path);
