// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Splash.h"

#include "extract/WholeNumber.h"
#include "platform/Clock.h"
#include "platform/EventQueue.h"
#include "platform/SettingsStore.h"
#include "ui/CenterOnScreen.h"
#include "ui/SettingsKeys.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QThread>

namespace {

constexpr int CheckLeft = 120, CheckWidth = 4215, CheckHeight = 375, CheckGap = 20;
constexpr int StripHeight = 300;  // white strip under the picture
constexpr int LineLength = 10000; // long enough for any picture; the window clips the rest
constexpr int LineInset = 10;

// A one-pixel line between two points in twips (horizontal or vertical).
void placeLine(QFrame* line, QPoint from, QPoint to) {
    const QPoint a(Twips::toPixels(from.x()), Twips::toPixels(from.y()));
    const QPoint b(Twips::toPixels(to.x()), Twips::toPixels(to.y()));
    // A rectangle between two points already holds both of them: one pixel across.
    line->setGeometry(QRect(a, b).normalized());
    line->setProperty("twipsLine", QLine(from, to));
}

} // namespace

Splash::Splash(SettingsStore& settings, const Clock& clock, EventQueue& events,
               QString programFolder, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_settings(settings),
      m_clock(clock), m_events(events), m_programFolder(std::move(programFolder)) {
    setObjectName(QStringLiteral("Splash"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_hideNextTime = new QCheckBox(QStringLiteral("Hide this at next startup"), this);
    m_hideNextTime->setObjectName(QStringLiteral("Check1"));
    QFont font(QStringLiteral("Arial"), 9, QFont::Bold);
    m_hideNextTime->setFont(font);
    // A button fills its background with the button colour: white too.
    QPalette whiteButton = white;
    whiteButton.setColor(QPalette::Button, Qt::white);
    m_hideNextTime->setPalette(whiteButton);
    m_hideNextTime->setAutoFillBackground(true);
    Twips::place(m_hideNextTime, QRect(CheckLeft, 0, CheckWidth, CheckHeight));
    connect(m_hideNextTime, &QCheckBox::clicked, this, &Splash::storeHideChoice);

    auto makeLine = [this](const char* designName) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(designName));
        QPalette ink = line->palette();
        ink.setColor(QPalette::Window, ink.color(QPalette::WindowText));
        line->setPalette(ink);
        line->setAutoFillBackground(true);
        return line;
    };
    m_leftLine = makeLine("Line1");
    m_topLine = makeLine("Line2");
    m_rightLine = makeLine("Line3");
    m_bottomLine = makeLine("Line4");
}

void Splash::storeHideChoice(bool ticked) {
    m_settings.WriteSetting(SettingsKeys::ShowAgain.key(),
                            ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Splash::switchedOn() const {
    // 0 or no value shows the picture; another number, or a value that is no number, does not.
    const auto value = parseNumber(
        m_settings.ReadSetting(SettingsKeys::ShowAgain.key(), SettingsKeys::ShowAgain.fallback()));
    return value && *value == 0;
}

QString Splash::picturePath() const {
    // Ordinary files only (no folders, no hidden files), in name order: the file system's own
    // order differs from machine to machine.
    const QFileInfoList files =
        QDir(m_programFolder + QStringLiteral("/Splash")).entryInfoList(QDir::Files, QDir::Name);
    return files.isEmpty() ? QString() : files.first().filePath();
}

void Splash::SplashShow() {
    if (!switchedOn())
        return;
    const QString path = picturePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return; // not a picture this platform can load: no window

    setWindowTitle(QStringLiteral("Tessaly"));
    const int w = picture.width() * Twips::PerPixel;
    const int h = picture.height() * Twips::PerPixel;
    m_picture->setPixmap(QPixmap::fromImage(picture));
    Twips::place(m_picture, QRect(0, 0, w, h + StripHeight));
    setFixedSize(Twips::toPixels(w), Twips::toPixels(h + StripHeight));
    Twips::place(m_hideNextTime, QRect(CheckLeft, h + StripHeight - CheckHeight - CheckGap,
                                       CheckWidth, CheckHeight));
    placeLine(m_leftLine, {0, 0}, {0, LineLength});
    placeLine(m_topLine, {0, 0}, {LineLength, 0});
    placeLine(m_rightLine, {w - LineInset, 0}, {w - LineInset, LineLength});
    placeLine(m_bottomLine, {0, h + StripHeight - LineInset},
              {LineLength, h + StripHeight - LineInset});
    for (QFrame* line : {m_leftLine, m_topLine, m_rightLine, m_bottomLine})
        line->raise();

    // Centred before it shows as well, so it never flashes up elsewhere first.
    CenterOnScreen(*this);
    show();
    CenterOnScreen(*this);

    struct HideOnExit {
        QWidget* window;
        ~HideOnExit() { window->hide(); }
    } hideOnExit{this};
    const std::int64_t started = m_clock.monotonicMilliseconds();
    while (m_clock.monotonicMilliseconds() - started < ShowMilliseconds) {
        m_events.yield();
        // Nothing else happens meanwhile; a short nap keeps the wait from spinning a core.
        QThread::msleep(5);
    }
}
