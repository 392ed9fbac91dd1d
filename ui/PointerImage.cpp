// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PointerImage.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

namespace {

// A cursor file starts with a directory (reserved 0, type 2, count) whose first entry holds the
// hot spot where an icon file holds its colour planes and depth.
std::optional<QPoint> cursorHotSpot(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(14);
    if (head.size() < 14)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    if (qFromLittleEndian<quint16>(bytes) != 0 || qFromLittleEndian<quint16>(bytes + 2) != 2 ||
        qFromLittleEndian<quint16>(bytes + 4) == 0)
        return std::nullopt;
    return QPoint(qFromLittleEndian<quint16>(bytes + 10), qFromLittleEndian<quint16>(bytes + 12));
}

} // namespace

std::optional<QCursor> loadPointerImage(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (const auto hot = cursorHotSpot(path);
        hot && hot->x() < image.width() && hot->y() < image.height())
        return QCursor(pixmap, hot->x(), hot->y());
    return QCursor(pixmap);
}
