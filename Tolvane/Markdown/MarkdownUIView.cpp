#include "Markdown/MarkdownUIView.h"

#include "Extensions/DebugBorder.h"
#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownFooterUIView.h"
#include "Markdown/MarkdownHeaderUIView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownWebUIView.h"
#include "Platform/PendingSaves.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "WebView/SharedState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSplitter>
#include <QTimer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace
{

// The page whose editor holds a newer text than the run's copy below: it is asked for it only when the
// copy is needed, not at every key.
QPointer<MarkdownUIView>& pageWithNewerText()
{
    static QPointer<MarkdownUIView> page;
    return page;
}

std::optional<QString>& unsaved()
{
    static std::optional<QString> text;
    if (const QPointer<MarkdownUIView> page = std::exchange(pageWithNewerText(), nullptr)) {
        // A paste still going in is the user's text too: the copy is taken with all of it.
        page->finishPaste();
        text = page->markdown();
    }
    return text;
}

void registerEndOfRunSave()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        PendingSaves::add(nullptr, [] { MarkdownUIView::saveUnsavedText(); });
    }
}

} // namespace

MarkdownUIView::MarkdownUIView(SharedState* sharedState, std::function<void()> onCommit,
    std::function<void(const QString&)> onChange, const QString& markdown, QWidget* parent)
    : QWidget(parent)
    , m_fontSize(Platform::Style::pixelSize(Platform::Style::TextStyle::body))
    , m_sharedState(sharedState)
    , m_onCommit(std::move(onCommit))
    , m_onChange(std::move(onChange))
    , m_renderer(std::make_shared<const MarkdownRenderer>())
    , m_markdown(markdown)
{
    setObjectName(QStringLiteral("MarkdownUIView"));
    registerEndOfRunSave();
    m_controller = new TextEditorController(this);
    // One timer for the page's whole life, only started and stopped: it is started from the show event
    // of a child, and a timer made anew there would delete the old one while Qt is still walking the
    // page's children to show them.
    m_timer = Platform::Timers::shared().repeating(autoSaveIntervalSeconds(m_defaults) * 1000, this, [this] {
        if (m_saveHelper->saveInProgressMarkDownString() && unsaved() == this->markdown()) {
            unsaved().reset();
        }
    });
    m_timer->stop();
    m_saveHelper = std::make_unique<MarkDownSaveHelper>(m_defaults,
        Binding<QString>(
            [this] { return this->markdown(); }, [this](const QString& text) { setMarkdown(text); }),
        Binding<bool>(
            [this] { return m_markdownHasChanged; }, [this](bool value) { m_markdownHasChanged = value; }));

    const Binding<QString> text(
        [this] { return this->markdown(); }, [this](const QString& t) { setMarkdown(t); });
    const Binding<TextRange> selection(
        [this] { return m_markdownSelection; }, [this](const TextRange& r) { setMarkdownSelection(r); });

    // Block quotes are coloured by the engine itself, which learns the appearance from here.
    const bool dark = Platform::Appearance::shared().isDark();
    MarkdownHtmlHelper::setCurrentAppearanceIsDark(dark);
    connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this,
        &MarkdownUIView::followAppearance);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_header = new MarkdownHeaderUIView(m_controller, text, selection,
        Binding<double>([this] { return m_fontSize; }, [this](double v) { setFontSize(v); }),
        Binding<double>([this] { return m_webZoom; }, [this](double v) { setWebZoom(v); }),
        Binding<bool>([this] { return m_isShowingPreviewVertically; },
            [this](bool v) { setShowingPreviewVertically(v); }),
        Binding<bool>([this] { return m_isShowingPreviewHorizontally; },
            [this](bool v) { setShowingPreviewHorizontally(v); }),
        this);
    stack->addWidget(m_header);

    m_splitter = new QSplitter(this);
    m_splitter->setObjectName(QStringLiteral("NotesSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    // The pane writes the editor's text straight into the page's state (when the page asks for it) and
    // reports a new one through textChanged or edited, which do the rest: nothing more to do on the write
    // itself.
    const Binding<QString> editedText(
        [this] { return m_markdown; }, [this](const QString& t) { m_markdown = t; });
    m_textView = new MarkdownTextUIView([this](const QString& value) { textChanged(value); }, editedText,
        selection, m_controller, m_splitter);
    m_textView->announceEditsOnly([this] { edited(); });
    m_footerTimer = new QTimer(this);
    m_footerTimer->setSingleShot(true);
    m_footerTimer->setInterval(kLongNoteFooterDelayMs);
    connect(m_footerTimer, &QTimer::timeout, this, [this] { m_footer->updateFromBindings(); });
    m_textView->setAppearanceHandlers([this] { appeared(); }, [this] { disappeared(); });
    m_webView = new MarkdownWebUIView(
        Binding<double>([this] { return m_webZoom; }, [this](double v) { setWebZoom(v); }),
        Binding<PreviewBlocks>([this] { return m_blocks; }, [](const PreviewBlocks&) {}), dark, m_splitter);
    connect(m_webView, &MarkdownWebUIView::pageLoaded, this, [this] { previewLoaded(); });
    m_splitter->addWidget(m_textView);
    m_splitter->addWidget(m_webView);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    stack->addWidget(m_splitter, 1);

    m_footer = new MarkdownFooterUIView(m_controller, text, selection, false, false, this);
    stack->addWidget(m_footer);

    arrangePreview();
    isDebugBordered(this);
}

MarkdownUIView::~MarkdownUIView()
{
    // Children are torn down with their handlers off: a disappearing pane must not call back into a
    // page that is half destroyed. A page taken away while shown saves as if it disappeared; what stays
    // unsaved is kept in the run's copy for the end of the run.
    m_textView->setAppearanceHandlers({}, {});
    if (pageWithNewerText() == this) {
        // The editor's latest text becomes the run's copy while the editor is still there.
        (void)unsaved();
    }
    if (!m_isInitialLaunch) {
        disappeared();
    }
}

// ---- State

void MarkdownUIView::finishPaste()
{
    m_textView->editor()->textView()->finishPaste();
}

QString MarkdownUIView::markdown() const
{
    if (m_markdownOutdated) {
        m_markdownOutdated = false;
        // The editor writes it into m_markdown through the pane's binding.
        m_textView->editor()->writeTextToBinding();
    }
    return m_markdown;
}

void MarkdownUIView::setMarkdown(const QString& text)
{
    // A text from elsewhere than the editor (the load, Delete without an editor): the editor takes it
    // on, and its pane reports it as it reports typing.
    if (text == markdown()) {
        return;
    }
    m_markdown = text;
    m_textView->updateFromBindings();
}

void MarkdownUIView::setMarkdownSelection(TextRange range)
{
    if (range == m_markdownSelection) {
        return;
    }
    m_markdownSelection = range;
    m_textView->updateFromBindings();
}

void MarkdownUIView::setFontSize(double size)
{
    // Nothing on the page follows it; it only must stay a usable size.
    m_fontSize = std::max(1.0, size);
}

void MarkdownUIView::setWebZoom(double zoom)
{
    m_webZoom = std::clamp(zoom, MarkdownWebUIView::kMinZoom, MarkdownWebUIView::kMaxZoom);
    m_webView->updateFromBindings();
}

void MarkdownUIView::setShowingPreviewVertically(bool value)
{
    m_isShowingPreviewVertically = value;
    arrangePreview();
    m_header->updateFromBindings();
}

void MarkdownUIView::setShowingPreviewHorizontally(bool value)
{
    m_isShowingPreviewHorizontally = value;
    arrangePreview();
    m_header->updateFromBindings();
}

void MarkdownUIView::arrangePreview()
{
    const bool shown = m_isShowingPreviewVertically || m_isShowingPreviewHorizontally;
    m_splitter->setOrientation(m_isShowingPreviewHorizontally ? Qt::Vertical : Qt::Horizontal);
    m_webView->setVisible(shown);
    if (shown) {
        // The text and the preview share the room evenly; the divider can be dragged.
        m_splitter->setSizes({ 1000, 1000 });
    }
    if (shown && m_renderPending) {
        startRender();
    }
}

// ---- Text changes and the preview

void MarkdownUIView::textChanged(const QString& newValue)
{
    m_markdownHasChanged = true;
    m_markdown = newValue;
    m_markdownOutdated = false;
    pageWithNewerText() = nullptr;
    unsaved() = newValue;
    // The render first: it runs off this thread while the counter below counts the same text.
    requestRender();
    m_footer->updateFromBindings();
}

void MarkdownUIView::edited()
{
    m_markdownHasChanged = true;
    m_markdownOutdated = true;
    if (pageWithNewerText() != this) {
        // Another page's newer text becomes the run's copy before this one takes its place.
        (void)unsaved();
        pageWithNewerText() = this;
    }
    requestRender();
    if (m_textView->editor()->textLength() < kLongNote) {
        m_footerTimer->stop();
        m_footer->updateFromBindings();
    } else {
        m_footerTimer->start();
    }
}

void MarkdownUIView::requestRender()
{
    m_renderPending = true;
    startRender();
}

void MarkdownUIView::startRender()
{
    const bool shown = m_isShowingPreviewVertically || m_isShowingPreviewHorizontally;
    if (m_renderInFlight || !m_renderPending || !shown) {
        return;
    }
    m_renderPending = false;
    m_renderInFlight = true;
    ++m_renderCount;
    // The text is shared with the worker, not copied; its UTF-8 form is made there.
    const QString text = markdown();
    QPointer<MarkdownUIView> self(this);
    std::shared_ptr<const MarkdownRenderer> renderer = m_renderer;
    QThreadPool::globalInstance()->start([self, renderer, text] {
        PreviewBlocks blocks = PreviewBlocks::render(*renderer, text.toStdString());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, blocks = std::move(blocks)] {
                if (self) {
                    self->renderFinished(blocks);
                }
            },
            Qt::QueuedConnection);
    });
}

void MarkdownUIView::renderFinished(const PreviewBlocks& blocks)
{
    m_blocks = blocks;
    m_waitingForPage = true;
    m_webView->setDarkMode(MarkdownHtmlHelper::currentAppearanceIsDark());
    m_webView->updateFromBindings();
    if (!m_webView->isLoading()) {
        previewLoaded();
    }
}

void MarkdownUIView::previewLoaded()
{
    if (!m_waitingForPage) {
        return;
    }
    m_waitingForPage = false;
    m_renderInFlight = false;
    emit previewUpdated();
    startRender();
}

void MarkdownUIView::followAppearance(bool dark)
{
    MarkdownHtmlHelper::setCurrentAppearanceIsDark(dark);
    requestRender();
}

// ---- Appearing, disappearing and saving

void MarkdownUIView::appeared()
{
    if (m_isInitialLaunch) {
        m_isInitialLaunch = false;
        QString loaded = unsaved().value_or(m_defaults.markdownAutoSavedText());
        if (loaded.isEmpty()) {
            loaded = defaultMarkdown();
        }
        // Line ends are made plain once, here; after that the text is kept exactly as typed.
        loaded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        setMarkdown(loaded);
    }
    startAutoSaveTimer();
}

void MarkdownUIView::disappeared()
{
    stopAutoSaveTimer();
    if (m_defaults.markdownAutoSaveEnabled() && m_saveHelper->saveInProgressMarkDownString()
        && unsaved() == markdown()) {
        unsaved().reset();
    }
}

QString MarkdownUIView::defaultMarkdown() const
{
    return m_defaults.markdownNotesDefaultText();
}

int MarkdownUIView::autoSaveIntervalSeconds(const UserDefaultsHelper& defaults)
{
    return static_cast<int>(defaults.markdownAutoSaveSecondsInUse());
}

void MarkdownUIView::startAutoSaveTimer()
{
    stopAutoSaveTimer();
    if (!m_defaults.markdownAutoSaveEnabled()) {
        return;
    }
    m_timer->start(autoSaveIntervalSeconds(m_defaults) * 1000);
}

void MarkdownUIView::stopAutoSaveTimer()
{
    m_timer->stop();
}

std::optional<QString> MarkdownUIView::unsavedText()
{
    return unsaved();
}

void MarkdownUIView::saveUnsavedText()
{
    UserDefaultsHelper defaults;
    if (unsaved() && MarkDownSaveHelper::storeNotes(defaults, *unsaved())) {
        unsaved().reset();
    }
}

void MarkdownUIView::forgetUnsavedTextForTesting()
{
    unsaved().reset();
}
