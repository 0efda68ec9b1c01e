#include "SearchBar/SearchResultTextUIView.h"

#include "SearchBar/AnswerMarkup.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "WebView/LocalPageLoader.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QThreadPool>
#include <QUuid>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <string>
#include <utility>

int SearchResultTextUIView::resultFontSize()
{
    return Platform::Style::pixelSize(Platform::Style::TextStyle::title3);
}

int SearchResultTextUIView::heightFor(bool useSmallerHeight, bool isMissingApiKey)
{
    return (isMissingApiKey || useSmallerHeight) ? 7 * resultFontSize()
                                                 : kResultRowCountLimit * resultFontSize();
}

namespace
{

const QString kCopyLinkPrefix = QStringLiteral("/copy-code/");

// The style attribute of the engine's block quotes, in both schemes: the one style an answer may carry.
QStringList quoteStyles()
{
    QStringList styles;
    for (const bool dark : { false, true }) {
        const QString quote = QString::fromStdString(MarkdownHtmlHelper(dark).makeQuoteHTMLString(""));
        const qsizetype from = quote.indexOf(QStringLiteral("style=\"")) + 7;
        const qsizetype to = quote.indexOf(u'"', from);
        if (from >= 7 && to > from) {
            styles << quote.mid(from, to - from);
        }
    }
    return styles;
}

// The preview page's frame, around where its content goes, made over for an answer. It is the same for
// every answer of a scheme, so an answer of megabytes is written into the page once, not converted to
// the engine's UTF-8 and back and then copied again for each change to the frame.
struct AnswerFrame {
    QString head;
    QString tail;
    std::optional<QString> styleSheet;
};

AnswerFrame makeAnswerFrame(bool isDark)
{
    // A content the frame cannot hold marks where the answer goes.
    const std::string marker = "\x01";
    const QString frame = QString::fromStdString(MarkdownHtmlHelper(isDark).makeHTMLString(marker));
    const qsizetype at = frame.indexOf(QChar(u'\x01'));
    AnswerFrame made { frame.left(at), frame.mid(at + 1), {} };
    // The preview page's one script, which follows the answer, has nothing to do here: it goes, and the
    // page's policy allows no script at all.
    const qsizetype scriptStart = made.tail.lastIndexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = made.tail.lastIndexOf(QStringLiteral("</script>"));
    if (scriptStart >= 0 && scriptEnd > scriptStart) {
        made.tail.remove(scriptStart, scriptEnd + 9 - scriptStart);
    }
    // The Copy is a link here: drawn in the button's colours rather than the page's link colours, and
    // as tall as the notes preview's button, whose line height is the control's own.
    const QString buttonRule = QStringLiteral("        .copy-button {\n");
    const qsizetype ruleStart = made.head.indexOf(buttonRule);
    if (ruleStart >= 0) {
        made.head.replace(ruleStart, buttonRule.size(),
            QStringLiteral("        .copy-button, a.copy-button:link, a.copy-button:visited {\n"
                           "            text-decoration: none;\n            line-height: normal;\n"));
    }
    const qsizetype sheetStart = made.head.indexOf(QStringLiteral("<style>"));
    const qsizetype sheetEnd = made.head.indexOf(QStringLiteral("</style>"));
    if (sheetStart >= 0 && sheetEnd > sheetStart) {
        made.styleSheet = made.head.mid(sheetStart + 7, sheetEnd - sheetStart - 7);
    }
    return made;
}

const AnswerFrame& answerFrame(bool isDark)
{
    static const std::array<AnswerFrame, 2> frames { makeAnswerFrame(false), makeAnswerFrame(true) };
    return frames[isDark ? 1 : 0];
}

// The answer page, and the code each of its Copy links gives when `codes` is given: both come from one
// reading of the fragment.
LocalPage answerPageOf(const QString& fragment, bool isDark, const QString& copyKey, QStringList* codes)
{
    const AnswerFrame& frame = answerFrame(isDark);
    QString page;
    page.reserve(frame.head.size() + fragment.size() + frame.tail.size() + 16);
    page += frame.head;
    // Each code block's Copy button becomes a link the program answers (see commandLinkClicked), so it
    // works without any script in the page. The link carries this page's key: a link the answer brings
    // along itself copies nothing.
    QStringList pageCodes
        = AnswerMarkup::appendTo(page, fragment, isDark, kCopyLinkPrefix.mid(1) + copyKey + u'/');
    if (codes != nullptr) {
        *codes = std::move(pageCodes);
    }
    // The page holds what is shown, and it is shown from UTF-8, where a lone surrogate (a hand-edited
    // history can hold one) has no place: it is replaced here as the conversion replaces it.
    const QStringView answer = QStringView(page).mid(frame.head.size());
    if (!answer.isValidUtf16()) {
        const QString replaced = QString::fromUtf8(answer.toUtf8());
        page.truncate(frame.head.size());
        page += replaced;
    }
    page += frame.tail;
    // The page's own style sheet is the only one.
    LocalPage result { page, {}, {}, quoteStyles() };
    if (frame.styleSheet) {
        result.styles->prepend(*frame.styleSheet);
    }
    return result;
}

} // namespace

QStringList SearchResultTextUIView::codeBlocks(const QString& fragment)
{
    return AnswerMarkup::of(fragment, false, QString()).codes;
}

LocalPage SearchResultTextUIView::answerPage(const QString& fragment, bool isDark, const QString& copyKey)
{
    return answerPageOf(fragment, isDark, copyKey, nullptr);
}

void SearchResultTextUIView::commandLinkClicked(const QString& path)
{
    const QString prefix = kCopyLinkPrefix + m_copyKey + QLatin1Char('/');
    if (!path.startsWith(prefix)) {
        return;
    }
    bool ok = false;
    const int index = QStringView(path).mid(prefix.size()).toInt(&ok);
    if (!ok || index < 0 || index >= m_codeBlocks.size()) {
        return;
    }
    QGuiApplication::clipboard()->setText(m_codeBlocks.at(index));
}

SearchResultTextUIView::SearchResultTextUIView(
    bool useSmallerHeight, bool isMissingApiKey, const QString& resultHtml, QWidget* parent)
    : QWidget(parent)
    , m_useSmallerHeight(useSmallerHeight)
    , m_isMissingApiKey(isMissingApiKey)
    , m_resultHtml(resultHtml)
    , m_copyKey(QUuid::createUuid().toString(QUuid::Id128))
{
    setObjectName(QStringLiteral("SearchResultArea"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    const int fontSize = resultFontSize();
    if (m_isMissingApiKey) {
        layout->setContentsMargins(4, 8, 4, 4);
        m_hint = new QLabel(isMissingApiKeyString(), this);
        m_hint->setObjectName(QStringLiteral("SearchKeyHint"));
        m_hint->setTextFormat(Qt::PlainText);
        m_hint->setWordWrap(true);
        m_hint->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        m_hint->setMinimumHeight(fontSize);
        QFont font(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(fontSize);
        m_hint->setFont(font);
        QLabel* hint = m_hint;
        Platform::Style::followPalette(hint, [hint] {
            QPalette look = hint->palette();
            look.setColor(QPalette::WindowText,
                Platform::Style::withAlpha(Platform::Style::color(Platform::Style::SemanticColor::label,
                                               hint->parentWidget()->palette()),
                    0.85));
            hint->setPalette(look);
        });
        layout->addWidget(m_hint, 0, Qt::AlignVCenter);
    } else {
        layout->setContentsMargins(4, 4, 4, 4);
        m_pageView = LocalPageLoader::makeView(this);
        m_pageView->setObjectName(QStringLiteral("SearchAnswerPage"));
        if (!m_resultHtml.isEmpty()) {
            m_pageView->setMinimumHeight(fontSize);
        }
        layout->addWidget(m_pageView);
        m_loader = new LocalPageLoader(m_pageView);
        m_loader->setKeepsScrollPosition(true);
        m_loader->setCommandLinkHandler([this](const QString& path) { commandLinkClicked(path); });
        buildPage(Platform::Appearance::shared().isDark());
        // The answer stays open while the desktop switches between light and dark: it is shown again
        // in the new scheme, as a page made then would be.
        connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this,
            [this](bool dark) { buildPage(dark); });
        watchClicks(m_pageView);
    }
    setFixedHeight(getHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SearchResultTextUIView::buildPage(bool isDark)
{
    // A page of megabytes takes a while to make: it is made on a worker thread and shown when it is
    // ready, so the program answers meanwhile. Only the newest page asked for is shown, and a page that
    // is ready after the area has gone is dropped.
    const quint64 generation = ++m_buildGeneration;
    m_isPageReady = false;
    QPointer<SearchResultTextUIView> self(this);
    QThreadPool::globalInstance()->start(
        [self, generation, fragment = m_resultHtml, isDark, copyKey = m_copyKey] {
            QStringList codes;
            LocalPage page = answerPageOf(fragment, isDark, copyKey, &codes);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, generation, page = std::move(page), codes = std::move(codes)] {
                    if (self) {
                        self->pageBuilt(generation, page, codes);
                    }
                },
                Qt::QueuedConnection);
        });
}

void SearchResultTextUIView::pageBuilt(quint64 generation, const LocalPage& page, const QStringList& codes)
{
    if (generation != m_buildGeneration) {
        return;
    }
    m_codeBlocks = codes;
    m_pageHtml = page.html;
    m_loader->load(page);
    m_isPageReady = true;
}

void SearchResultTextUIView::watchClicks(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType()) {
            watchClicks(child);
        }
    }
}

bool SearchResultTextUIView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        // The engine makes the widget that really takes the mouse after the view exists.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) {
            watchClicks(child);
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (m_onClick) {
            m_onClick();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
