#include "ui/SettingsPanel.h"

#include "extract/WholeNumber.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "ui/SettingsControlsState.h"
#include "ui/SettingsKeys.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <span>

namespace {

QRect twipsRect(int left, int top, int width, int height) {
    return QRect(left, top, width, height);
}

} // namespace

int captionShortfall(const QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect room =
        button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
    return button->fontMetrics().horizontalAdvance(button->text()) - room.width();
}

namespace {

// The designed widths were made for Windows' option buttons. Where Qt's indicator and the
// substitute font need a few pixels more, a caption grows to the right, up to `limitTwips` (where
// the next control begins), rather than being clipped.
void fitCaption(QAbstractButton* button, int limitTwips) {
    const int wanted =
        std::min(button->width() + captionShortfall(button), Twips::toPixels(limitTwips));
    if (wanted > button->width())
        button->resize(wanted, button->height());
}

// Qt's own frame is drawn with a grey fill that would leave white patches behind the option
// buttons; the classic etched frame has none.
void useEtchedFrame(QGroupBox* frame) {
    if (QStyle* etched = QStyleFactory::create(QStringLiteral("Windows"))) {
        etched->setParent(frame);
        frame->setStyle(etched);
    }
}

const QString NotNumericMessage = QStringLiteral("Must be numeric entry.");

// A single-line box that tells when the focus leaves it for another control of the program.
// Focus that goes to another window (a message box, another program) or to a popup menu
// is not leaving: the user has not moved on.
class TextBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onFocusLeft;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        m_hasFocus = true;
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        const auto reason = event->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return;
        // Only a box that really held the focus can lose it (a box that was about to get it
        // while another box's check took it back never did).
        if (!m_hasFocus)
            return;
        m_hasFocus = false;
        if (onFocusLeft)
            onFocusLeft();
    }

private:
    bool m_hasFocus = false;
};

} // namespace

struct SettingsPanel::Impl {
    Impl(SettingsStore& s, MessageBoxService& b) : store(s), boxes(b) {}

    SettingsStore& store;
    MessageBoxService& boxes;

    std::array<QRadioButton*, 11> options{}; // Option1 .. Option11
    std::array<QPointer<TextBox>, 5> texts;  // Text1 .. Text5
    std::array<QGroupBox*, 4> frames{};      // Frame1 .. Frame4

    QRadioButton*& optionButton(int number) { return options[std::size_t(number - 1)]; }
    QPointer<TextBox>& textBox(int number) { return texts[std::size_t(number - 1)]; }
    QGroupBox*& frameBox(int number) { return frames[std::size_t(number - 1)]; }
    QButtonGroup* groups[4] = {};
    bool checking = false;

    // The buttons of each group, in the order their keys are written.
    static std::span<const int> groupMembers(int group) {
        static constexpr int method[] = {5, 6};
        static constexpr int start[] = {1, 2};
        static constexpr int end[] = {3, 4};
        static constexpr int delimiter[] = {7, 8, 9, 10, 11};
        switch (group) {
        case 0:
            return method;
        case 1:
            return start;
        case 2:
            return end;
        default:
            return delimiter;
        }
    }
    static int groupOf(int option) {
        if (option == 5 || option == 6)
            return 0;
        if (option <= 2)
            return 1;
        if (option <= 4)
            return 2;
        return 3;
    }

    // Runs after the platform has cleared the group's other buttons.
    void selectionStep(int option) {
        for (int member : groupMembers(groupOf(option)))
            store.WriteSetting(SettingsKeys::option(member).key(), optionButton(member)->isChecked()
                                                                       ? SettingsKeys::TrueText
                                                                       : SettingsKeys::FalseText);
        switch (option) {
        case 5:
        case 6: {
            const bool byPosition = option == 5;
            frameBox(1)->setEnabled(byPosition);
            frameBox(2)->setEnabled(byPosition);
            frameBox(3)->setEnabled(byPosition);
            frameBox(4)->setEnabled(!byPosition);
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10:
            textBox(5)->setEnabled(false);
            break;
        case 11:
            textBox(5)->setEnabled(true);
            break;
        default:
            break;
        }
    }

    void textStep(int box) {
        store.WriteSetting(SettingsKeys::text(box).key(), textBox(box)->text());
    }

    void numericCheck(int box) {
        if (checking)
            return;
        QPointer<TextBox> edit = textBox(box);
        const QString t = edit->text();
        if (t.isEmpty() || parseNumber(t))
            return;
        // Held until the focus is back, so the focus moves of the box itself run no second check.
        checking = true;
        boxes.warn(NotNumericMessage);
        // When a mouse press took the focus, the press reaches its button only now, after the
        // message, while its release went to the message box: the button would stay drawn
        // pressed. Its click is swallowed; once the press is through, it is let up again.
        if (QWidget* window = edit ? edit->window() : nullptr)
            QMetaObject::invokeMethod(
                window,
                [window] {
                    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                        if (button->isDown())
                            button->setDown(false);
                },
                Qt::QueuedConnection);
        if (edit) {
            // Some platforms hand the activation back to the window only later, or not at all.
            if (!edit->isActiveWindow())
                edit->activateWindow();
            edit->setFocus(Qt::OtherFocusReason);
            edit->setSelection(0, int(edit->text().size()));
        }
        checking = false;
    }

    void select(int option) {
        if (optionButton(option)->isChecked())
            selectionStep(option); // already selected: nothing toggles, but the step still runs
        else
            optionButton(option)->setChecked(true);
    }

    // Clears this one button only. Exclusive groups refuse to clear their selected button.
    void clear(int option) {
        QButtonGroup* group = groups[groupOf(option)];
        group->setExclusive(false);
        optionButton(option)->setChecked(false);
        group->setExclusive(true);
    }
};

SettingsPanel::SettingsPanel(QWidget* window, SettingsStore& store, MessageBoxService& boxes)
    : QObject(window), m_impl(std::make_unique<Impl>(store, boxes)) {
    Impl& d = *m_impl;
    const QFont font(QStringLiteral("Arial"), 9, QFont::Bold);

    // Qt's styles fill option buttons and frames from the button colour too, not only the
    // window colour: both must be white for them to sit on the white window without patches.
    auto whiten = [](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::white);
        p.setColor(QPalette::Button, Qt::white);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    };
    auto makeOption = [&](int n, const char* caption, QWidget* parent, QRect place) {
        auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
        b->setObjectName(SettingsKeys::option(n).key());
        Twips::place(b, place);
        b->setFont(font);
        whiten(b);
        d.optionButton(n) = b;
    };
    auto makeText = [&](int n, QWidget* parent, QRect place) {
        auto* t = new TextBox(parent);
        t->setObjectName(SettingsKeys::text(n).key());
        Twips::place(t, place);
        t->setFont(font);
        t->setMaxLength(std::numeric_limits<int>::max()); // no length limit
        d.textBox(n) = t;
    };
    auto makeFrame = [&](int n, const char* caption, QWidget* parent, QRect place) {
        auto* f = new QGroupBox(QString::fromUtf8(caption), parent);
        f->setObjectName(QStringLiteral("Frame%1").arg(n));
        Twips::place(f, place);
        useEtchedFrame(f);
        f->setFont(font);
        whiten(f);
        d.frameBox(n) = f;
    };

    // Created in tab order.
    makeOption(5, "Option 1: Extract columns by start and end position", window,
               twipsRect(240, 3120, 4695, 255));
    makeFrame(3, "", window, twipsRect(120, 3120, 7800, 2775));
    makeFrame(1, "Start", d.frameBox(3), twipsRect(240, 300, 7320, 1095));
    makeOption(1, "Number for start position:", d.frameBox(1), twipsRect(240, 300, 2535, 255));
    makeText(1, d.frameBox(1), twipsRect(3840, 240, 3135, 345));
    makeOption(2, "Unique character(s) for start position:", d.frameBox(1),
               twipsRect(240, 650, 3495, 255));
    makeText(2, d.frameBox(1), twipsRect(3840, 600, 3135, 345));
    makeFrame(2, "End", d.frameBox(3), twipsRect(240, 1440, 7320, 1095));
    makeOption(3, "Number for end position:", d.frameBox(2), twipsRect(240, 300, 2535, 255));
    makeText(3, d.frameBox(2), twipsRect(3840, 240, 3135, 345));
    makeOption(4, "Unique character(s) for end position:", d.frameBox(2),
               twipsRect(240, 650, 3495, 255));
    makeText(4, d.frameBox(2), twipsRect(3840, 600, 3135, 345));
    makeOption(6, "Option 2: Extract each column separated by these character(s)", window,
               twipsRect(8160, 60, 5685, 255));
    makeFrame(4, "", window, twipsRect(8040, 60, 7800, 2175));
    makeOption(7, "Space", d.frameBox(4), twipsRect(240, 300, 855, 255));
    makeOption(8, "Comma-Space", d.frameBox(4), twipsRect(240, 650, 1575, 255));
    makeOption(9, "Comma", d.frameBox(4), twipsRect(240, 1000, 975, 255));
    makeOption(10, "Tab", d.frameBox(4), twipsRect(240, 1350, 615, 255));
    makeOption(11, "Others:", d.frameBox(4), twipsRect(240, 1700, 975, 255));
    makeText(5, d.frameBox(4), twipsRect(1320, 1680, 3615, 345));

    // Widths up to the next control: the text boxes, the frames' right edges.
    for (int n : {1, 2, 3, 4})
        fitCaption(d.optionButton(n), 3840 - 240 - 30);
    fitCaption(d.optionButton(5), 7800 - 240);
    fitCaption(d.optionButton(6), 7800 - 240);
    for (int n : {7, 8, 9, 10})
        fitCaption(d.optionButton(n), 7800 - 240 - 120);
    fitCaption(d.optionButton(11), 1320 - 240 - 30);

    // The method buttons head their frames but belong to the window: a disabled frame never
    // takes away the button that enables it again.
    d.optionButton(5)->raise();
    d.optionButton(6)->raise();

    for (int g = 0; g < 4; ++g) {
        d.groups[g] = new QButtonGroup(this);
        d.groups[g]->setExclusive(true);
        for (int member : Impl::groupMembers(g))
            d.groups[g]->addButton(d.optionButton(member), member);
    }

    for (int n = 1; n <= 11; ++n)
        connect(d.optionButton(n), &QAbstractButton::toggled, this, [this, n](bool on) {
            if (on)
                m_impl->selectionStep(n);
            emit settingsChanged();
        });
    for (int n = 1; n <= 5; ++n)
        connect(d.textBox(n), &QLineEdit::textChanged, this, [this, n] {
            m_impl->textStep(n);
            emit settingsChanged();
        });
    for (int n : {1, 3})
        d.textBox(n)->onFocusLeft = [this, n] { m_impl->numericCheck(n); };
}

SettingsPanel::~SettingsPanel() {
    // The boxes outlive the panel when the window keeps them: they must not call into it.
    for (int n : {1, 3})
        if (m_impl->textBox(n))
            m_impl->textBox(n)->onFocusLeft = nullptr;
}

void SettingsPanel::RestoreSettings() {
    Impl& d = *m_impl;
    // Every key is read before any button is set: the selection steps on the way write their
    // whole group, and must not change what the later keys of that group read. (With an empty
    // store, Option7's step would otherwise store Option9 and Option11 as "False".)
    static constexpr int restoreOrder[] = {5, 6, 1, 2, 3, 4, 7, 8, 9, 10, 11};
    std::array<bool, 11> stored{};
    for (int n : restoreOrder) {
        const auto& key = SettingsKeys::option(n);
        stored[std::size_t(n - 1)] =
            readChoice(d.store.ReadSetting(key.key(), key.fallback()), key.fallback());
    }
    std::array<QString, 5> storedTexts;
    for (int n = 1; n <= 5; ++n) {
        const auto& key = SettingsKeys::text(n);
        storedTexts[std::size_t(n - 1)] = d.store.ReadSetting(key.key(), key.fallback());
    }

    for (int n : restoreOrder) {
        if (stored[std::size_t(n - 1)])
            d.select(n);
        else
            d.clear(n);
    }
    for (int n = 1; n <= 5; ++n)
        d.textBox(n)->setText(storedTexts[std::size_t(n - 1)]);
}

ExtractionSettings SettingsPanel::snapshot() const {
    SettingsControlsState state;
    for (int n = 1; n <= SettingsControlsState::OptionCount; ++n)
        state.options[std::size_t(n - 1)] = m_impl->optionButton(n)->isChecked();
    for (int n = 1; n <= SettingsControlsState::TextCount; ++n)
        state.texts[std::size_t(n - 1)] = m_impl->textBox(n)->text();
    return state.toSettings();
}

QRadioButton* SettingsPanel::option(int number) const {
    return number >= 1 && number <= 11 ? m_impl->optionButton(number) : nullptr;
}

QLineEdit* SettingsPanel::text(int number) const {
    return number >= 1 && number <= 5 ? m_impl->textBox(number) : nullptr;
}

QWidget* SettingsPanel::frame(int number) const {
    return number >= 1 && number <= 4 ? m_impl->frameBox(number) : nullptr;
}
