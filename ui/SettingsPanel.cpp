// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SettingsPanel.h"

#include "extract/CharacterSet.h"
#include "extract/TableColumns.h"
#include "extract/WholeNumber.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "ui/ColumnSetStrip.h"
#include "ui/Fonts.h"
#include "ui/SettingsControlsState.h"
#include "ui/SettingsKeys.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <span>
#include <utility>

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

// The choices of the split, in the order of FieldSplit, with the words they are stored as.
const QString SplitChoices[] = {QStringLiteral("each field becomes a row"),
                                QStringLiteral("each line becomes a row, its fields as columns")};
const QString SplitWords[] = {QStringLiteral("Rows"), QStringLiteral("Columns")};

// A single-line box that tells when the focus leaves it for another control of the program.
// Focus that goes to another window (a message box, another program) or to a popup menu
// is not leaving: the user has not moved on.
class CheckedLineEdit : public QLineEdit {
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

// The buttons of each group, in the order their keys are written.
constexpr OptionButton MethodButtons[] = {OptionButton::ByPosition, OptionButton::ByDelimiter};
constexpr OptionButton StartButtons[] = {OptionButton::StartByNumber, OptionButton::StartByMarker};
constexpr OptionButton EndButtons[] = {OptionButton::EndByNumber, OptionButton::EndByMarker};
constexpr OptionButton DelimiterButtons[] = {OptionButton::Space, OptionButton::CommaSpace,
                                             OptionButton::Comma, OptionButton::Tab,
                                             OptionButton::OtherDelimiter};

std::span<const OptionButton> membersOf(OptionGroup group) {
    switch (group) {
    case OptionGroup::Method:
        return MethodButtons;
    case OptionGroup::Start:
        return StartButtons;
    case OptionGroup::End:
        return EndButtons;
    case OptionGroup::Delimiter:
        break;
    }
    return DelimiterButtons;
}

OptionGroup groupOf(OptionButton button) {
    for (OptionGroup group :
         {OptionGroup::Method, OptionGroup::Start, OptionGroup::End, OptionGroup::Delimiter})
        if (std::ranges::find(membersOf(group), button) != membersOf(group).end())
            return group;
    return OptionGroup::Delimiter;
}

// The restore sets the method first, then the ends, then the delimiter.
constexpr OptionButton RestoreOrder[] = {
    OptionButton::ByPosition,    OptionButton::ByDelimiter,    OptionButton::StartByNumber,
    OptionButton::StartByMarker, OptionButton::EndByNumber,    OptionButton::EndByMarker,
    OptionButton::Space,         OptionButton::CommaSpace,     OptionButton::Comma,
    OptionButton::Tab,           OptionButton::OtherDelimiter,
};

// Each text box with the option button beside it, whose caption names the box.
constexpr std::pair<TextBox, OptionButton> TextBoxCaptions[] = {
    {TextBox::StartNumber, OptionButton::StartByNumber},
    {TextBox::StartMarker, OptionButton::StartByMarker},
    {TextBox::EndNumber, OptionButton::EndByNumber},
    {TextBox::EndMarker, OptionButton::EndByMarker},
    {TextBox::OtherDelimiter, OptionButton::OtherDelimiter},
};

// The boxes that take character numbers.
constexpr TextBox NumberBoxes[] = {TextBox::StartNumber, TextBox::EndNumber};

QString withoutColon(QString caption) {
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption;
}

// Qt's styles fill option buttons and frames from the button colour too, not only the window
// colour: both must be white for them to sit on the white window without patches.
void whiten(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

struct SettingsPanel::Impl {
    Impl(SettingsStore& s, MessageBoxService& b) : store(s), boxes(b) {}

    SettingsStore& store;
    MessageBoxService& boxes;

    std::array<QRadioButton*, OptionButtonCount> options{};
    std::array<QPointer<CheckedLineEdit>, TextBoxCount> texts;
    std::array<QGroupBox*, FrameCount> frames{};
    std::array<QButtonGroup*, OptionGroupCount> groups{};
    QSpinBox* skipLines = nullptr;
    QComboBox* characterSet = nullptr;
    QComboBox* fieldSplit = nullptr;
    QPointer<CheckedLineEdit> keepFields;
    QCheckBox* quoted = nullptr;
    QPointer<ColumnSetStrip> columnSet;
    bool checking = false;
    // Set while a column of the set comes into the controls: their changes on the way are no
    // edits of it.
    bool applying = false;

    QRadioButton*& option(OptionButton button) { return options[indexOf(button)]; }
    QPointer<CheckedLineEdit>& text(TextBox box) { return texts[indexOf(box)]; }
    QGroupBox*& frame(Frame which) { return frames[indexOf(which)]; }

    void createOption(OptionButton button, const char* caption, QWidget* parent, QRect twips);
    void createText(TextBox box, QWidget* parent, QRect twips);
    void createFrame(Frame which, const char* caption, QWidget* parent, QRect twips);
    void createPositionSettings(QWidget* window);
    void createDelimiterSettings(QWidget* window);
    void createSkipLines(QWidget* window);
    void createCharacterSet(QWidget* window);
    void createSplitSettings();
    void fitCaptions();
    void groupButtons(QObject* owner);
    void tabToCheckedChoice(OptionGroup group);
    void nameForAssistiveTechnology();

    void writeGroup(OptionGroup group);
    void selectionStep(OptionButton button);
    void textStep(TextBox box);
    void numericCheck(TextBox box);
    void warnAndReturnTo(QPointer<CheckedLineEdit> edit, const QString& message);
    void fieldListCheck();
    void enableSplitSettings();
    // The controls' one column: the method and its parameters, nothing of the whole run.
    ExtractionSettings controlsColumn() const;
    void applyColumn(const ExtractionSettings& column);
    void select(OptionButton button);
    void clear(OptionButton button);
};

void SettingsPanel::Impl::createOption(OptionButton button, const char* caption, QWidget* parent,
                                       QRect twips) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), parent);
    b->setObjectName(SettingsKeys::key(button).key());
    Twips::place(b, twips);
    b->setFont(settingsFont());
    whiten(b);
    option(button) = b;
}

void SettingsPanel::Impl::createText(TextBox box, QWidget* parent, QRect twips) {
    auto* t = new CheckedLineEdit(parent);
    t->setObjectName(SettingsKeys::key(box).key());
    Twips::place(t, twips);
    t->setFont(settingsFont());
    t->setMaxLength(std::numeric_limits<int>::max()); // no length limit
    text(box) = t;
}

void SettingsPanel::Impl::createFrame(Frame which, const char* caption, QWidget* parent,
                                      QRect twips) {
    static constexpr const char* DesignNames[] = {"Frame1", "Frame2", "Frame3", "Frame4"};
    auto* f = new QGroupBox(QString::fromUtf8(caption), parent);
    f->setObjectName(QString::fromLatin1(DesignNames[indexOf(which)]));
    Twips::place(f, twips);
    useEtchedFrame(f);
    f->setFont(settingsFont());
    whiten(f);
    frame(which) = f;
}

// Created in the order the keyboard visits them: the method button, then row by row.
void SettingsPanel::Impl::createPositionSettings(QWidget* window) {
    createOption(OptionButton::ByPosition, "Option 1: Extract columns by start and end position",
                 window, {240, 3120, 4695, 255});
    createFrame(Frame::Position, "", window, {120, 3120, 7800, 2775});
    createFrame(Frame::Start, "Start", frame(Frame::Position), {240, 300, 7320, 1095});
    createOption(OptionButton::StartByNumber, "Number for start position:", frame(Frame::Start),
                 {240, 300, 2535, 255});
    createText(TextBox::StartNumber, frame(Frame::Start), {3840, 240, 3135, 345});
    createOption(OptionButton::StartByMarker,
                 "Unique character(s) for start position:", frame(Frame::Start),
                 {240, 650, 3495, 255});
    createText(TextBox::StartMarker, frame(Frame::Start), {3840, 600, 3135, 345});
    createFrame(Frame::End, "End", frame(Frame::Position), {240, 1440, 7320, 1095});
    createOption(OptionButton::EndByNumber, "Number for end position:", frame(Frame::End),
                 {240, 300, 2535, 255});
    createText(TextBox::EndNumber, frame(Frame::End), {3840, 240, 3135, 345});
    createOption(OptionButton::EndByMarker,
                 "Unique character(s) for end position:", frame(Frame::End), {240, 650, 3495, 255});
    createText(TextBox::EndMarker, frame(Frame::End), {3840, 600, 3135, 345});
}

void SettingsPanel::Impl::createDelimiterSettings(QWidget* window) {
    createOption(OptionButton::ByDelimiter,
                 "Option 2: Extract each column separated by these character(s)", window,
                 {8160, 60, 5685, 255});
    createFrame(Frame::Delimiter, "", window, {8040, 60, 7800, 2175});
    QWidget* delimiters = frame(Frame::Delimiter);
    createOption(OptionButton::Space, "Space", delimiters, {240, 300, 855, 255});
    createOption(OptionButton::CommaSpace, "Comma-Space", delimiters, {240, 650, 1575, 255});
    createOption(OptionButton::Comma, "Comma", delimiters, {240, 1000, 975, 255});
    createOption(OptionButton::Tab, "Tab", delimiters, {240, 1350, 615, 255});
    createOption(OptionButton::OtherDelimiter, "Others:", delimiters, {240, 1700, 975, 255});
    createText(TextBox::OtherDelimiter, delimiters, {1320, 1680, 3615, 345});
}

// Header lines apply to every method, so the setting belongs to the window, not to a method's
// frame: it stands in the free right part of the delimiter frame's area, above the frame.
void SettingsPanel::Impl::createSkipLines(QWidget* window) {
    auto* caption = new QLabel(QStringLiteral("Skip the first N lines of each file:"), window);
    Twips::place(caption, {13140, 1080, 2580, 540});
    caption->setWordWrap(true);
    caption->setFont(settingsFont());
    whiten(caption);
    skipLines = new QSpinBox(window);
    skipLines->setObjectName(SettingsKeys::SkipLines.key());
    Twips::place(skipLines, {13140, 1650, 1500, 345});
    skipLines->setFont(settingsFont());
    skipLines->setRange(0, std::numeric_limits<int>::max());
    skipLines->setAccessibleName(QStringLiteral("Skip the first N lines of each file"));
    // The box's own edit field is what a screen reader lands on.
    if (auto* edit = skipLines->findChild<QLineEdit*>())
        edit->setAccessibleName(skipLines->accessibleName());
    caption->setBuddy(skipLines);
    caption->raise();
    skipLines->raise();
}

// Both methods read the files in it, so it belongs to the window, not to a method's frame: it
// sits in the room the delimiter frame leaves to the right of its buttons and stays usable
// whichever method is chosen.
void SettingsPanel::Impl::createCharacterSet(QWidget* window) {
    auto* label = new QLabel(QStringLiteral("Character set:"), window);
    Twips::place(label, {13140, 330, 2580, 255});
    label->setFont(settingsFont());
    characterSet = new QComboBox(window);
    characterSet->setObjectName(SettingsKeys::CharacterSet.key());
    Twips::place(characterSet, {13140, 600, 2580, 345});
    characterSet->setFont(settingsFont());
    characterSet->addItem(SettingsKeys::CharacterSet.fallback());
    characterSet->addItems(CharacterSet::offered());
    characterSet->setMaxVisibleItems(20);
    characterSet->setAccessibleName(QStringLiteral("Character set"));
    characterSet->view()->setAccessibleName(QStringLiteral("Character sets"));
    label->setBuddy(characterSet);
}

// What becomes of the fields stands beside the delimiters it splits at, in the delimiter frame.
void SettingsPanel::Impl::createSplitSettings() {
    QWidget* delimiters = frame(Frame::Delimiter);
    fieldSplit = new QComboBox(delimiters);
    fieldSplit->setObjectName(SettingsKeys::FieldSplit.key());
    Twips::place(fieldSplit, {1950, 270, 2985, 345});
    fieldSplit->setFont(settingsFont());
    for (const QString& choice : SplitChoices) {
        fieldSplit->addItem(choice);
        fieldSplit->setItemData(fieldSplit->count() - 1, choice, Qt::ToolTipRole);
    }
    fieldSplit->setToolTip(fieldSplit->currentText());
    fieldSplit->setAccessibleName(QStringLiteral("Split into columns"));
    fieldSplit->view()->setAccessibleName(QStringLiteral("Split choices"));
    // The box is narrower than the longer choice: its list shows every choice whole.
    int widest = 0;
    for (const QString& choice : SplitChoices)
        widest = std::max(widest, fieldSplit->fontMetrics().horizontalAdvance(choice));
    fieldSplit->view()->setMinimumWidth(widest + 4 * fieldSplit->fontMetrics().averageCharWidth());

    auto* label = new QLabel(QStringLiteral("Keep fields:"), delimiters);
    Twips::place(label, {1950, 690, 1000, 255});
    label->setFont(settingsFont());
    whiten(label);
    keepFields = new CheckedLineEdit(delimiters);
    keepFields->setObjectName(SettingsKeys::KeepFields.key());
    Twips::place(keepFields, {2980, 640, 1955, 345});
    keepFields->setFont(settingsFont());
    keepFields->setMaxLength(std::numeric_limits<int>::max());
    keepFields->setAccessibleName(QStringLiteral("Keep fields"));
    keepFields->setToolTip(QStringLiteral("Fields as cut lists them: 3,1 or 2-4 or 5-; empty: "
                                          "every field"));
    label->setBuddy(keepFields);

    quoted = new QCheckBox(QStringLiteral("fields in double quotes\nare kept whole"), delimiters);
    quoted->setObjectName(SettingsKeys::Quoted.key());
    Twips::place(quoted, {1950, 1040, 2985, 520});
    quoted->setFont(settingsFont());
    quoted->setAccessibleName(QStringLiteral("fields in double quotes are kept whole"));
    whiten(quoted);
    enableSplitSettings();
}

// Widths up to the next control: the text boxes, the frames' right edges.
void SettingsPanel::Impl::fitCaptions() {
    for (OptionButton beforeABox : {OptionButton::StartByNumber, OptionButton::StartByMarker,
                                    OptionButton::EndByNumber, OptionButton::EndByMarker})
        fitCaption(option(beforeABox), 3840 - 240 - 30);
    fitCaption(option(OptionButton::ByPosition), 7800 - 240);
    fitCaption(option(OptionButton::ByDelimiter), 7800 - 240);
    for (OptionButton alone :
         {OptionButton::Space, OptionButton::CommaSpace, OptionButton::Comma, OptionButton::Tab})
        fitCaption(option(alone), 7800 - 240 - 120);
    fitCaption(option(OptionButton::OtherDelimiter), 1320 - 240 - 30);
}

void SettingsPanel::Impl::groupButtons(QObject* owner) {
    for (OptionGroup group :
         {OptionGroup::Method, OptionGroup::Start, OptionGroup::End, OptionGroup::Delimiter}) {
        auto* buttons = new QButtonGroup(owner);
        buttons->setExclusive(true);
        for (OptionButton member : membersOf(group))
            buttons->addButton(option(member));
        groups[indexOf(group)] = buttons;
    }
}

// Tab visits one choice of each group, the checked one (the first while none is); the arrow
// keys move among the others and select them as they go.
void SettingsPanel::Impl::tabToCheckedChoice(OptionGroup group) {
    const auto members = membersOf(group);
    QRadioButton* stop = option(members.front());
    for (OptionButton member : members)
        if (option(member)->isChecked())
            stop = option(member);
    for (OptionButton member : members)
        option(member)->setFocusPolicy(option(member) == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

// A screen reader names each box by the caption beside it, and each frame without a caption by
// the option button that heads it.
void SettingsPanel::Impl::nameForAssistiveTechnology() {
    for (const auto& [box, beside] : TextBoxCaptions)
        text(box)->setAccessibleName(withoutColon(option(beside)->text()));
    frame(Frame::Position)->setAccessibleName(option(OptionButton::ByPosition)->text());
    frame(Frame::Delimiter)->setAccessibleName(option(OptionButton::ByDelimiter)->text());
}

void SettingsPanel::Impl::writeGroup(OptionGroup group) {
    for (OptionButton member : membersOf(group))
        store.WriteSetting(SettingsKeys::key(member).key(), option(member)->isChecked()
                                                                ? SettingsKeys::TrueText
                                                                : SettingsKeys::FalseText);
}

// Runs after the platform has cleared the group's other buttons.
void SettingsPanel::Impl::selectionStep(OptionButton button) {
    writeGroup(groupOf(button));
    switch (button) {
    case OptionButton::ByPosition:
    case OptionButton::ByDelimiter: {
        const bool byPosition = button == OptionButton::ByPosition;
        frame(Frame::Start)->setEnabled(byPosition);
        frame(Frame::End)->setEnabled(byPosition);
        frame(Frame::Position)->setEnabled(byPosition);
        frame(Frame::Delimiter)->setEnabled(!byPosition);
        break;
    }
    case OptionButton::Space:
    case OptionButton::CommaSpace:
    case OptionButton::Comma:
    case OptionButton::Tab:
        text(TextBox::OtherDelimiter)->setEnabled(false);
        break;
    case OptionButton::OtherDelimiter:
        text(TextBox::OtherDelimiter)->setEnabled(true);
        break;
    case OptionButton::StartByNumber:
    case OptionButton::StartByMarker:
    case OptionButton::EndByNumber:
    case OptionButton::EndByMarker:
        break; // both boxes of each end stay usable
    }
}

void SettingsPanel::Impl::textStep(TextBox box) {
    store.WriteSetting(SettingsKeys::key(box).key(), text(box)->text());
}

void SettingsPanel::Impl::numericCheck(TextBox box) {
    if (checking)
        return;
    const QString t = text(box)->text();
    if (t.isEmpty() || parseNumber(t))
        return;
    warnAndReturnTo(text(box), NotNumericMessage);
}

void SettingsPanel::Impl::fieldListCheck() {
    if (checking)
        return;
    QString reason;
    if (parseFieldList(keepFields->text(), &reason))
        return;
    warnAndReturnTo(keepFields, reason);
}

// The focus goes back to the box whose text was refused, all of it selected.
void SettingsPanel::Impl::warnAndReturnTo(QPointer<CheckedLineEdit> edit, const QString& message) {
    // Held until the focus is back, so the focus moves of the box itself run no second check.
    checking = true;
    boxes.warn(message);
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

// Only a line split into columns keeps some of its fields or reads their quotes.
void SettingsPanel::Impl::enableSplitSettings() {
    const bool asColumns = fieldSplit->currentIndex() == int(FieldSplit::FieldsAsColumns);
    keepFields->setEnabled(asColumns);
    quoted->setEnabled(asColumns);
}

ExtractionSettings SettingsPanel::Impl::controlsColumn() const {
    SettingsControlsState state;
    for (OptionButton button : AllOptionButtons)
        state.selected[indexOf(button)] = options[indexOf(button)]->isChecked();
    for (TextBox box : AllTextBoxes)
        state.texts[indexOf(box)] = texts[indexOf(box)]->text();
    ExtractionSettings column = state.toSettings();
    column.fieldSplit = fieldSplit->currentIndex() == int(FieldSplit::FieldsAsColumns)
                            ? FieldSplit::FieldsAsColumns
                            : FieldSplit::FieldsAsRows;
    column.keepFields = keepFields->text();
    column.quoted = quoted->isChecked();
    return column;
}

void SettingsPanel::Impl::applyColumn(const ExtractionSettings& column) {
    applying = true;
    // Each group's button for a choice, or none when the column has none.
    const auto choose = [this](std::span<const OptionButton> members,
                               std::optional<OptionButton> chosen) {
        for (OptionButton member : members)
            if (member != chosen)
                clear(member);
        if (chosen)
            select(*chosen);
    };
    const auto ruleButton = [](std::optional<EndpointRule> rule, OptionButton number,
                               OptionButton marker) -> std::optional<OptionButton> {
        if (!rule)
            return std::nullopt;
        return *rule == EndpointRule::Number ? number : marker;
    };
    std::optional<OptionButton> method;
    if (column.method == ExtractionMethod::ByPosition)
        method = OptionButton::ByPosition;
    else if (column.method == ExtractionMethod::ByDelimiter)
        method = OptionButton::ByDelimiter;
    choose(MethodButtons, method);
    choose(StartButtons,
           ruleButton(column.startRule, OptionButton::StartByNumber, OptionButton::StartByMarker));
    choose(EndButtons,
           ruleButton(column.endRule, OptionButton::EndByNumber, OptionButton::EndByMarker));
    std::optional<OptionButton> delimiter;
    if (column.delimiter)
        delimiter = DelimiterButtons[std::size_t(*column.delimiter)];
    choose(DelimiterButtons, delimiter);
    text(TextBox::StartNumber)->setText(column.startNumber);
    text(TextBox::StartMarker)->setText(column.startMarker);
    text(TextBox::EndNumber)->setText(column.endNumber);
    text(TextBox::EndMarker)->setText(column.endMarker);
    text(TextBox::OtherDelimiter)->setText(column.otherDelimiter);
    fieldSplit->setCurrentIndex(int(column.fieldSplit));
    keepFields->setText(column.keepFields);
    quoted->setChecked(column.quoted);
    for (OptionGroup group :
         {OptionGroup::Method, OptionGroup::Start, OptionGroup::End, OptionGroup::Delimiter})
        tabToCheckedChoice(group);
    applying = false;
}

void SettingsPanel::Impl::select(OptionButton button) {
    if (option(button)->isChecked())
        selectionStep(button); // already selected: nothing toggles, but the step still runs
    else
        option(button)->setChecked(true);
}

// Clears this one button only. Exclusive groups refuse to clear their selected button.
void SettingsPanel::Impl::clear(OptionButton button) {
    QButtonGroup* group = groups[indexOf(groupOf(button))];
    group->setExclusive(false);
    option(button)->setChecked(false);
    group->setExclusive(true);
}

SettingsPanel::SettingsPanel(QWidget* window, SettingsStore& store, MessageBoxService& boxes)
    : QObject(window), m_impl(std::make_unique<Impl>(store, boxes)) {
    Impl& d = *m_impl;
    d.createPositionSettings(window);
    d.createDelimiterSettings(window);
    d.createCharacterSet(window);
    d.createSkipLines(window);
    d.createSplitSettings();
    d.fitCaptions();
    // The method buttons head their frames but belong to the window: a disabled frame never
    // takes away the button that enables it again.
    d.option(OptionButton::ByPosition)->raise();
    d.option(OptionButton::ByDelimiter)->raise();
    d.groupButtons(this);
    for (OptionGroup group :
         {OptionGroup::Method, OptionGroup::Start, OptionGroup::End, OptionGroup::Delimiter})
        d.tabToCheckedChoice(group);
    d.nameForAssistiveTechnology();

    for (OptionButton button : AllOptionButtons)
        connect(d.option(button), &QAbstractButton::toggled, this, [this, button](bool on) {
            if (on)
                m_impl->selectionStep(button);
            m_impl->tabToCheckedChoice(groupOf(button));
            emit settingsChanged();
        });
    for (TextBox box : AllTextBoxes)
        connect(d.text(box), &QLineEdit::textChanged, this, [this, box] {
            m_impl->textStep(box);
            emit settingsChanged();
        });
    for (TextBox box : NumberBoxes)
        d.text(box)->onFocusLeft = [this, box] { m_impl->numericCheck(box); };
    connect(d.skipLines, &QSpinBox::valueChanged, this, [this](int lines) {
        m_impl->store.WriteSetting(SettingsKeys::SkipLines.key(), QString::number(lines));
        emit settingsChanged();
    });
    connect(d.characterSet, &QComboBox::currentIndexChanged, this, [this] {
        m_impl->store.WriteSetting(SettingsKeys::CharacterSet.key(),
                                   m_impl->characterSet->currentText());
        emit settingsChanged();
    });
    connect(d.fieldSplit, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_impl->store.WriteSetting(SettingsKeys::FieldSplit.key(),
                                   SplitWords[index == int(FieldSplit::FieldsAsColumns) ? 1 : 0]);
        m_impl->fieldSplit->setToolTip(m_impl->fieldSplit->currentText());
        m_impl->enableSplitSettings();
        emit settingsChanged();
    });
    connect(d.keepFields, &QLineEdit::textChanged, this, [this](const QString& fields) {
        m_impl->store.WriteSetting(SettingsKeys::KeepFields.key(), fields);
        emit settingsChanged();
    });
    d.keepFields->onFocusLeft = [this] { m_impl->fieldListCheck(); };
    connect(d.quoted, &QCheckBox::toggled, this, [this](bool on) {
        m_impl->store.WriteSetting(SettingsKeys::Quoted.key(),
                                   on ? SettingsKeys::TrueText : SettingsKeys::FalseText);
        emit settingsChanged();
    });
    // What the controls change goes into the column being edited.
    connect(this, &SettingsPanel::settingsChanged, this, [this] {
        if (m_impl->columnSet && !m_impl->applying)
            m_impl->columnSet->updateEdited(m_impl->controlsColumn());
    });
}

void SettingsPanel::attachColumnSet(ColumnSetStrip* strip) {
    m_impl->columnSet = strip;
    connect(strip, &ColumnSetStrip::addRequested, this,
            [this] { m_impl->columnSet->append(m_impl->controlsColumn()); });
    connect(strip, &ColumnSetStrip::columnChosen, this,
            [this](const ExtractionSettings& column) { m_impl->applyColumn(column); });
}

SettingsPanel::~SettingsPanel() {
    // The boxes outlive the panel when the window keeps them: they must not call into it.
    for (TextBox box : NumberBoxes)
        if (m_impl->text(box))
            m_impl->text(box)->onFocusLeft = nullptr;
    if (m_impl->keepFields)
        m_impl->keepFields->onFocusLeft = nullptr;
}

void SettingsPanel::RestoreSettings() {
    Impl& d = *m_impl;
    // Every key is read before any button is set: the selection steps on the way write their
    // whole group, and must not change what the later keys of that group read. (With an empty
    // store, the step of "Space" would otherwise store "Comma" and "Others:" as not selected.)
    SettingsControlsState stored;
    for (OptionButton button : RestoreOrder) {
        const auto& key = SettingsKeys::key(button);
        stored.selected[indexOf(button)] =
            readChoice(d.store.ReadSetting(key.key(), key.fallback()), key.fallback());
    }
    for (TextBox box : AllTextBoxes) {
        const auto& key = SettingsKeys::key(box);
        stored.texts[indexOf(box)] = d.store.ReadSetting(key.key(), key.fallback());
    }

    for (OptionButton button : RestoreOrder) {
        if (stored.isSelected(button))
            d.select(button);
        else
            d.clear(button);
    }
    for (TextBox box : AllTextBoxes)
        d.text(box)->setText(stored.text(box));
    // A stored value that is no number of lines reads as none skipped.
    bool ok = false;
    const int lines =
        d.store.ReadSetting(SettingsKeys::SkipLines.key(), SettingsKeys::SkipLines.fallback())
            .trimmed()
            .toInt(&ok);
    d.skipLines->setValue(ok && lines > 0 ? lines : 0);
    // A set this system's library does not offer reads as the automatic rule.
    const QString set = d.store.ReadSetting(SettingsKeys::CharacterSet.key(),
                                            SettingsKeys::CharacterSet.fallback());
    d.characterSet->setCurrentIndex(std::max(0, d.characterSet->findText(set)));
    // Anything but "Columns" reads as the first choice.
    const QString split =
        d.store.ReadSetting(SettingsKeys::FieldSplit.key(), SettingsKeys::FieldSplit.fallback());
    d.fieldSplit->setCurrentIndex(
        split.trimmed().compare(SplitWords[1], Qt::CaseInsensitive) == 0 ? 1 : 0);
    d.keepFields->setText(
        d.store.ReadSetting(SettingsKeys::KeepFields.key(), SettingsKeys::KeepFields.fallback()));
    d.quoted->setChecked(
        readChoice(d.store.ReadSetting(SettingsKeys::Quoted.key(), SettingsKeys::Quoted.fallback()),
                   SettingsKeys::Quoted.fallback()));
    if (d.columnSet)
        d.columnSet->restore();
}

ExtractionSettings SettingsPanel::snapshot() const {
    const bool inSet = m_impl->columnSet && !m_impl->columnSet->columns().empty();
    ExtractionSettings settings =
        inSet ? m_impl->columnSet->columns().front() : m_impl->controlsColumn();
    if (inSet)
        settings.columns = m_impl->columnSet->columns();
    settings.skipLines = m_impl->skipLines->value();
    if (m_impl->characterSet->currentIndex() > 0)
        settings.characterSet = m_impl->characterSet->currentText();
    return settings;
}

QSpinBox* SettingsPanel::skipLines() const {
    return m_impl->skipLines;
}

QComboBox* SettingsPanel::characterSet() const {
    return m_impl->characterSet;
}

QComboBox* SettingsPanel::fieldSplit() const {
    return m_impl->fieldSplit;
}

QLineEdit* SettingsPanel::keepFields() const {
    return m_impl->keepFields;
}

QCheckBox* SettingsPanel::quoted() const {
    return m_impl->quoted;
}

QRadioButton* SettingsPanel::option(OptionButton button) const {
    return m_impl->option(button);
}

QLineEdit* SettingsPanel::text(TextBox box) const {
    return m_impl->text(box);
}

QWidget* SettingsPanel::frame(Frame which) const {
    return m_impl->frame(which);
}

bool SettingsPanel::isFrame(const QWidget* widget) const {
    return widget && std::ranges::find(m_impl->frames, widget) != m_impl->frames.end();
}
