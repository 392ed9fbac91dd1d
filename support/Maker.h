// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The maker's addresses, named by the error report, the Help message and the chance visit.
namespace Maker {
inline const QString SupportEmail = QStringLiteral("support@quorvane.example");
inline const QString WebSite = QStringLiteral("https://www.quorvane.example/");
inline const QString ContactPage = QStringLiteral("https://www.quorvane.example/contact");
} // namespace Maker
