// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "extract/ExtractColumns.h"
#include "filelist/AddAllFilesInFolder.h"
#include "filelist/AddFiles.h"
#include "filelist/FileDrop.h"
#include "filelist/FileListView.h"
#include "filelist/LoadSamples.h"
#include "filelist/OpenContainingFolder.h"
#include "platform/Clock.h"
#include "platform/Shell.h"
#include "results/ClearResults.h"
#include "results/CopyToClipboard.h"
#include "results/ExportWorkbook.h"
#include "results/ListData.h"
#include "results/ResultsListView.h"
#include "results/SaveCommaDelimited.h"
#include "results/SaveTextFile.h"
#include "support/Maker.h"
#include "support/ShowHelp.h"
#include "ui/CenterOnScreen.h"
#include "ui/ColumnSetStrip.h"
#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/PointerImage.h"
#include "ui/PreviewWindow.h"
#include "ui/ProgressCaption.h"
#include "ui/RememberingFileDialog.h"
#include "ui/SettingsControlsState.h"
#include "ui/SettingsKeys.h"
#include "ui/SettingsPanel.h"
#include "ui/Splash.h"
#include "ui/Twips.h"
#include "ui/WindowLayout.h"
#include "ui/WindowPlace.h"
#include "ui/WindowSettingsStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>

namespace {

constexpr int ClientWidth = 15960, ClientHeight = 6015; // twips
constexpr int ListColumnWidth = 7000;                   // twips
// How long the window must have stood still before a new place is remembered.
constexpr int PlaceSettleMilliseconds = 500;
// The frame a window manager typically draws, for bringing a window's title bar onto the screen
// before its real frame is known.
const QMargins TypicalFrame(4, 30, 4, 4);

// Each button under its name in the window's design, which is also the name its command reports
// failures under ("PushButton7" reports as "PushButton7_Click").
struct ButtonDesign {
    WindowButton which;
    const char* designName;
    const char* caption;
    QRect twips;
};

// In the order the keyboard visits them: the file list's buttons, then the extraction and the
// results' buttons row by row.
constexpr ButtonDesign LeftButtons[] = {
    {WindowButton::AddFiles, "PushButton1", "Add File(s)", {120, 2115, 3840, 405}},
    {WindowButton::AddAllFilesInFolder,
     "PushButton4",
     "Add All File(s) In Folder",
     {4080, 2115, 3840, 405}},
    {WindowButton::ClearList, "PushButton3", "Clear List", {120, 2625, 3840, 405}},
    {WindowButton::LoadSamples,
     "PushButton11",
     "Load Sample/Example Files",
     {4080, 2625, 3840, 405}},
};
constexpr ButtonDesign ExtractButton{
    WindowButton::Extract, "PushButton7", "Extract Columns From File(s)", {8040, 2340, 7800, 405}};
constexpr ButtonDesign RightButtons[] = {
    {WindowButton::SaveTextFile,
     "PushButton6",
     "Save Results As Text File",
     {8040, 4485, 3840, 405}},
    {WindowButton::SaveCommaDelimited,
     "PushButton2",
     "Save As Comma Delim. Text File",
     {12000, 4485, 3840, 405}},
    {WindowButton::SaveWorkbook,
     "PushButton5",
     "Save Results As Excel File",
     {8040, 4995, 3840, 405}},
    {WindowButton::CopyToClipboard,
     "PushButton8",
     "Copy Results To Clipboard",
     {12000, 4995, 3840, 405}},
    {WindowButton::ClearResults, "PushButton9", "Clear Results", {8040, 5505, 3840, 405}},
    {WindowButton::Help, "PushButton10", "Help", {12000, 5505, 3840, 405}},
};

const ButtonDesign& designOf(WindowButton which) {
    if (which == ExtractButton.which)
        return ExtractButton;
    for (const ButtonDesign& design : LeftButtons)
        if (design.which == which)
            return design;
    for (const ButtonDesign& design : RightButtons)
        if (design.which == which)
            return design;
    return ExtractButton;
}

// The name the command behind a button reports its failures under.
QString reportName(WindowButton which) {
    return QString::fromLatin1(designOf(which).designName) + QStringLiteral("_Click");
}

constexpr WindowButton AllButtons[] = {
    WindowButton::AddFiles,
    WindowButton::AddAllFilesInFolder,
    WindowButton::ClearList,
    WindowButton::LoadSamples,
    WindowButton::Extract,
    WindowButton::SaveTextFile,
    WindowButton::SaveCommaDelimited,
    WindowButton::SaveWorkbook,
    WindowButton::CopyToClipboard,
    WindowButton::ClearResults,
    WindowButton::Help,
};

constexpr std::size_t indexOf(WindowButton which) {
    return std::size_t(which);
}

const QRect FileListPlace(120, 120, 7800, 1875);
const QRect ColumnSetPlace(8040, 2820, 7800, 375);
const QRect ResultsListPlace(8040, 3240, 7800, 1155);

QFont windowFont() {
    return withEmoji(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
}

QFont buttonFont() {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    return withEmoji(font);
}

void paintBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

namespace {

// The window's services with the dialog the commands see in place of the system's own.
SystemServices withDialog(const SystemServices& s, FileDialog& dialog) {
    return {s.messages, s.settings, dialog,          s.shell,     s.clock,      s.random,
            s.events,   s.prompt,   s.folderBrowser, s.clipboard, s.spreadsheet};
}

// The window's services with the settings store its parts write through.
SystemServices withSettings(const SystemServices& s, SettingsStore& settings) {
    return {s.messages, settings, s.fileDialog,    s.shell,     s.clock,      s.random,
            s.events,   s.prompt, s.folderBrowser, s.clipboard, s.spreadsheet};
}

} // namespace

MainWindow::MainWindow(const SystemServices& services, QString programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_settingsStore(std::make_unique<WindowSettingsStore>(services.settings, services.messages)),
      m_system(withSettings(services, *m_settingsStore)), m_programFolder(std::move(programFolder)),
      m_reporter(services.messages), m_pointer(*this),
      m_fileDialog(std::make_unique<RememberingFileDialog>(services.fileDialog, m_system.settings)),
      m_services{withDialog(m_system, *m_fileDialog), m_reporter, m_pointer, &m_progress},
      m_extraction(WindowText::StillExtracting), m_folderImport(FolderImportText::StillAdding),
      m_samples(SampleFilesText::StillLoading), m_exports(ExcelExportText::StillExporting),
      m_copies(StillCopyingText) {
    setObjectName(QStringLiteral("Form1"));
    useEmojiInEveryWindow();
    // The designed size is the first and the smallest; the lists take any room beyond it.
    const QSize designed(Twips::toPixels(ClientWidth), Twips::toPixels(ClientHeight));
    setMinimumSize(designed);
    resize(designed);
    m_layout = std::make_unique<WindowLayout>(this, QSize(ClientWidth, ClientHeight));
    setFont(windowFont());
    paintBackground(this, Qt::white);

    createControls();

    m_splash = std::make_unique<Splash>(m_system.settings, services.clock, services.events,
                                        m_programFolder);
    createCommands();
    // Owned by the list: files and folders dropped onto it become entries.
    m_fileDrop = new FileDrop(m_fileList, services.events, services.messages,
                              [this](const QStringList& entries) { appendEntries(entries); });

    for (WindowButton which : AllButtons)
        connect(button(which), &QPushButton::clicked, this,
                [this, which] { m_commands[indexOf(which)]->start(); });

    // The preview, from the file list's menu and from anywhere in the window with Ctrl+P; it
    // follows the settings and the highlighted file.
    connect(m_fileList->previewAction(), &QAction::triggered, this, &MainWindow::showPreview);
    auto* previewKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(previewKey, &QShortcut::activated, this, &MainWindow::showPreview);
    auto follow = [this] {
        if (m_preview)
            m_preview->scheduleUpdate();
    };
    connect(m_settingsPanel, &SettingsPanel::settingsChanged, this, follow);
    connect(m_columnSet, &ColumnSetStrip::changed, this, follow);
    // The results' columns follow the settings, the set and the source choices.
    connect(m_settingsPanel, &SettingsPanel::settingsChanged, this,
            &MainWindow::updateResultColumns);
    connect(m_columnSet, &ColumnSetStrip::changed, this, &MainWindow::updateResultColumns);
    connect(m_fileList, &FileListView::highlightChanged, this, follow);
    connect(m_fileList->openFolderAction(), &QAction::triggered, this,
            [this] { m_openFolder->start(); });

    m_placeSettles.setSingleShot(true);
    m_placeSettles.setInterval(PlaceSettleMilliseconds);
    connect(&m_placeSettles, &QTimer::timeout, this, &MainWindow::rememberPlace);

    // Learn every control's own pointer while none is hovered.
    m_pointer.setPointer(PointerShape::Default);
}

MainWindow::~MainWindow() {
    m_system.events.setBeforeEvents({});
}

void MainWindow::createControls() {
    auto makeButton = [this](const ButtonDesign& design) {
        auto* b = new QPushButton(QString::fromLatin1(design.caption), this);
        b->setObjectName(QString::fromLatin1(design.designName));
        b->setFont(buttonFont());
        // Enter, like the space bar, presses the button that has the focus.
        b->setAutoDefault(true);
        Twips::place(b, design.twips);
        m_buttons[indexOf(design.which)] = b;
        watchHover(b, HoverRule::Hand);
    };

    m_fileList = new FileListView(this);
    m_fileList->setObjectName(QStringLiteral("ListView1"));
    Twips::place(m_fileList, FileListPlace);
    for (const auto& design : LeftButtons)
        makeButton(design);

    m_settingsPanel = new SettingsPanel(this, m_system.settings, m_system.messages);

    makeButton(ExtractButton);
    m_columnSet = new ColumnSetStrip(this, m_system.settings);
    Twips::place(m_columnSet, ColumnSetPlace);
    m_settingsPanel->attachColumnSet(m_columnSet);
    m_resultsModel = new ResultsModel(this);
    m_resultsList = new ResultsListView(*m_resultsModel, this);
    m_resultsList->setObjectName(QStringLiteral("ListView2"));
    m_resultsList->setClipboard(&m_system.clipboard);
    Twips::place(m_resultsList, ResultsListPlace);
    for (const auto& design : RightButtons)
        makeButton(design);
    m_layout->stretch(m_fileList);
    m_layout->stretch(m_resultsList);
    m_layout->widen(m_columnSet);

    // Over a list, any part of it (items, header, scroll bars) counts as the list.
    for (QWidget* list :
         {static_cast<QWidget*>(m_fileList), static_cast<QWidget*>(m_resultsList)}) {
        watchHover(list, HoverRule::Default);
        for (QWidget* part : list->findChildren<QWidget*>())
            watchHover(part, HoverRule::Default);
    }
    watchHover(this, HoverRule::Default);
    // A screen reader names each list; the buttons and option buttons are named by their
    // captions, the text boxes by the captions beside them.
    m_fileList->setAccessibleName(WindowText::FileListName);
    m_resultsList->setAccessibleName(WindowText::ResultsListName);
    new FocusRing(this);
    for (Frame frame : AllFrames)
        watchHover(m_settingsPanel->frame(frame), HoverRule::Default);
}

void MainWindow::updateResultColumns() {
    m_resultsModel->setColumns(
        {m_columnSet->fileColumn(), m_columnSet->lineColumn(), m_settingsPanel->snapshot()});
}

QPushButton* MainWindow::button(WindowButton which) const {
    return m_buttons[indexOf(which)];
}

void MainWindow::watchHover(QWidget* widget, HoverRule rule) {
    m_hoverRules.insert(widget, rule);
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const auto rule = m_hoverRules.constFind(watched);
        if (rule != m_hoverRules.cend()) {
            auto* widget = static_cast<QWidget*>(watched);
            const QPoint pos = static_cast<QSinglePointEvent*>(event)->position().toPoint();
            const bool isList = widget != this && !m_settingsPanel->isFrame(widget);
            // The background and the frames count only where no control lies on them: a move
            // over an option button or a text box changes nothing.
            const bool overOwnArea = *rule == HoverRule::Hand || isList || !widget->childAt(pos);
            if (overOwnArea && m_pointer.pointer() != PointerShape::Hourglass)
                m_pointer.setPointer(*rule == HoverRule::Hand ? PointerShape::Hand
                                                              : PointerShape::Default);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::Form_Load() {
    try {
        ApplySkin();
        CenterOnScreen(*this);
        loadHandPointer();
        OpenSiteByChance();
        m_splash->SplashShow();
        setWindowTitle(CaptionText::Title);
        // From now on the caption also tells how far a long command has come.
        m_progress.setOnChange([this] { showProgress(); });
        m_system.events.setBeforeEvents([this] { showProgress(); });
        setWindowIcon(QIcon(QStringLiteral(":/tessaly.png")));
        createListColumns();
        m_settingsPanel->RestoreSettings();
        if (restorePlace()) {
            showAsRemembered();
        } else {
            show();
            // Shown, the window has its frame: centre the outer rectangle, frame included.
            CenterOnScreen(*this);
        }
        m_rememberingPlace = true;
        m_settingsStore->startTelling();
    } catch (const CommandAborted&) {
        // The program is ending while the start-up picture waited: nothing more to load.
    }
}

void MainWindow::ApplySkin() {
    const QFileInfo skin(m_programFolder + QStringLiteral("/x/o.cjs"));
    if (!skin.isFile() || skin.isHidden())
        return;
    QFile file(skin.filePath());
    // A skin that cannot be read leaves the window as designed rather than half dressed.
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString styleSheet = QString::fromUtf8(file.readAll());

    const QColor face = QApplication::palette().color(QPalette::Button);
    paintBackground(this, face);
    // The option buttons and frames were given a white button colour, so that they sit on the
    // white window without grey patches: on the face colour, that white would show instead.
    auto paintFace = [&face](QWidget* control) {
        paintBackground(control, face);
        QPalette palette = control->palette();
        palette.setColor(QPalette::Button, face);
        control->setPalette(palette);
    };
    for (QWidget* child : findChildren<QWidget*>())
        if (qobject_cast<QRadioButton*>(child) || qobject_cast<QCheckBox*>(child) ||
            (qobject_cast<QLabel*>(child) && !child->isWindow()))
            paintFace(child);
    for (Frame frame : AllFrames)
        paintFace(m_settingsPanel->frame(frame));
    setStyleSheet(styleSheet);
}

void MainWindow::loadHandPointer() {
    const QFileInfo hand(m_programFolder + QStringLiteral("/HAND-M.CUR"));
    // A file that is there but holds no readable pointer counts as absent.
    m_pointer.setHandImage(hand.isFile() ? loadPointerImage(hand.filePath()) : std::nullopt);
}

void MainWindow::OpenSiteByChance() {
    const auto secondsSinceMidnight = m_system.clock.now().time().msecsSinceStartOfDay() / 1000;
    m_system.random.seed(static_cast<std::uint32_t>(secondsSinceMidnight));
    if (m_system.random.between(1, 100) == 7)
        m_system.shell.openUrl(Maker::WebSite);
}

void MainWindow::createListColumns() {
    // The column headers ("File(s)", "Results") come with the lists; the width is the window's.
    m_fileList->header()->setVisible(true);
    m_fileList->setColumnWidth(0, Twips::toPixels(ListColumnWidth));
    m_resultsList->header()->setVisible(true);
    m_resultsList->setColumnWidth(0, Twips::toPixels(ListColumnWidth));
}

bool MainWindow::restorePlace() {
    const auto& key = SettingsKeys::WindowPlace;
    const std::optional<QRect> remembered =
        WindowPlace::fromText(m_system.settings.ReadSetting(key.key(), key.fallback()));
    if (!remembered)
        return false;
    QList<QRect> screens;
    // The primary screen first: a place on no screen at all goes there.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << screen->availableGeometry();
    setGeometry(WindowPlace::ontoScreens(*remembered, screens, minimumSize(), TypicalFrame));
    return true;
}

void MainWindow::showAsRemembered() {
    const auto& key = SettingsKeys::WindowMaximized;
    if (readChoice(m_system.settings.ReadSetting(key.key(), key.fallback()), key.fallback()))
        showMaximized();
    else
        show();
}

void MainWindow::rememberPlace() {
    m_placeSettles.stop();
    if (!m_rememberingPlace || (windowState() & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    const bool maximised = windowState() & Qt::WindowMaximized;
    // Only what changed is written: a start that moves nothing writes nothing.
    const auto write = [this](const SettingsKeys::Key& key, const QString& value) {
        if (m_system.settings.ReadSetting(key.key(), key.fallback()) != value)
            m_system.settings.WriteSetting(key.key(), value);
    };
    if (!maximised)
        write(SettingsKeys::WindowPlace, WindowPlace::toText(normal));
    write(SettingsKeys::WindowMaximized,
          maximised ? SettingsKeys::TrueText : SettingsKeys::FalseText);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_layout->apply();
    if (m_rememberingPlace)
        m_placeSettles.start();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (m_rememberingPlace)
        m_placeSettles.start();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_rememberingPlace)
        m_placeSettles.start();
}

void MainWindow::addStartFiles(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names)
        if (!name.isEmpty())
            paths << QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
    if (!paths.isEmpty())
        m_fileDrop->addDroppedPaths(paths);
}

void MainWindow::appendEntries(const QStringList& entries) {
    m_fileList->AppendEntries(entries);
}

void MainWindow::createCommands() {
    const auto append = [this](const QStringList& entries) { appendEntries(entries); };
    const SettingsPanel& panel = *m_settingsPanel;
    const SampleSettingsControls sampleControls{
        panel.option(OptionButton::ByPosition), panel.option(OptionButton::StartByNumber),
        panel.option(OptionButton::EndByNumber), panel.text(TextBox::StartNumber),
        panel.text(TextBox::EndNumber)};
    m_resultsData = std::make_unique<RowStoreList>(m_resultsModel->store());
    const RowStoreList& results = *m_resultsData;
    const CommandServices& s = m_services;
    auto set = [this](WindowButton which, std::unique_ptr<Command> command) {
        m_commands[indexOf(which)] = std::move(command);
    };
    using B = WindowButton;
    set(B::AddFiles, std::make_unique<AddFiles>(s, reportName(B::AddFiles), *m_fileList));
    set(B::SaveCommaDelimited, std::make_unique<SaveCommaDelimited>(
                                   s, reportName(B::SaveCommaDelimited), results, &m_saves));
    set(B::ClearList, std::make_unique<ClearList>(s, reportName(B::ClearList), *m_fileList));
    set(B::AddAllFilesInFolder,
        std::make_unique<AddAllFilesInFolder>(s, reportName(B::AddAllFilesInFolder), append,
                                              SettingsKeys::Extension.key(), &m_folderImport));
    set(B::SaveWorkbook,
        std::make_unique<ExportWorkbook>(s, reportName(B::SaveWorkbook), results, &m_exports));
    set(B::SaveTextFile, std::make_unique<SaveTextFile>(s, reportName(B::SaveTextFile),
                                                        m_resultsModel->store(), &m_saves));
    set(B::Extract,
        std::make_unique<ExtractColumns>(s, reportName(B::Extract), *m_fileList, *m_settingsPanel,
                                         *m_resultsModel, &m_extraction));
    set(B::CopyToClipboard,
        std::make_unique<CopyToClipboard>(s, reportName(B::CopyToClipboard), results, &m_copies));
    set(B::ClearResults,
        std::make_unique<ClearResults>(s, reportName(B::ClearResults), *m_resultsModel));
    set(B::Help, std::make_unique<ShowHelp>(s, reportName(B::Help)));
    // The question about opening the folder waits in an event loop of its own.
    set(B::LoadSamples, std::make_unique<LoadSamples>(s, reportName(B::LoadSamples), append,
                                                      sampleControls, m_programFolder, &m_samples));
    m_openFolder = std::make_unique<OpenContainingFolder>(
        s, QStringLiteral("ListView1_OpenContainingFolder"), *m_fileList);
}

void MainWindow::showPreview() {
    if (!m_preview) {
        m_preview = new PreviewWindow(
            *m_settingsPanel,
            [this]() -> std::optional<QString> {
                if (auto highlighted = m_fileList->highlightedEntry())
                    return highlighted;
                if (m_fileList->EntryCount() > 0)
                    return m_fileList->EntryText(1);
                return std::nullopt;
            },
            this);
        placePreview();
    }
    if (m_preview->isVisible())
        m_preview->updateNow();
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

void MainWindow::placePreview() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The preview's frame is not known before it first shows; it is taken to be the window's.
    const QMargins frame(geometry().left() - frameGeometry().left(),
                         geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    const QSize outer = m_preview->size().grownBy(frame);
    const QPoint at = WindowPlace::beside(frameGeometry(), outer, screen->availableGeometry());
    m_preview->move(at);
}

void MainWindow::extractColumns() {
    m_commands[indexOf(WindowButton::Extract)]->start();
}

void MainWindow::showProgress() {
    const QString caption = progressCaption(m_progress);
    if (caption != windowTitle())
        setWindowTitle(caption);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Esc, wherever it was pressed in the window (no control takes it), stops the running
    // command at its next yield.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_progress.isBusy()) {
        m_system.events.requestStop();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_placeSettles.isActive())
        rememberPlace();
    m_splash->hide();
    if (m_preview)
        m_preview->hide();
    event->accept();
    emit ending();
}
