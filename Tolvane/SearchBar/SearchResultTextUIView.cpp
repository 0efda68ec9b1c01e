#include "SearchBar/SearchResultTextUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "WebView/LocalPageLoader.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QFontInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QUuid>
#include <QVBoxLayout>

#include <optional>
#include <vector>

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

// The Copy button the Markdown engine puts after the code of every code block, for the notes
// preview's script. Answer pages run no script; there the program answers the button itself.
const QString kEngineCopyButton
    = QStringLiteral("<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>");
const QString kCodeEnd = QStringLiteral("</code>\n");
const QString kBlockEnd = QStringLiteral("\n</pre>");
const QString kCopyLinkPrefix = QStringLiteral("/copy-code/");
// The class of the code blocks the program writes into an answer page itself.
const QString kAnswerCodeClass = QStringLiteral("answer-code");

struct CodeBlock {
    // Where the block's <pre> starts in the fragment and where its </pre> ends.
    qsizetype start;
    qsizetype end;
    QString code;
};

// The text an HTML run shows: its tags dropped and its character references read.
QString shownText(const QString& html)
{
    QString text;
    text.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == u'<') {
            const qsizetype close = html.indexOf(u'>', i);
            if (close < 0) {
                break;
            }
            i = close;
            continue;
        }
        if (c == u'&') {
            const qsizetype semicolon = html.indexOf(u';', i);
            if (semicolon > i && semicolon - i <= 10) {
                const QStringView name = QStringView(html).mid(i + 1, semicolon - i - 1);
                std::optional<char32_t> decoded;
                if (name == u"amp") {
                    decoded = u'&';
                } else if (name == u"lt") {
                    decoded = u'<';
                } else if (name == u"gt") {
                    decoded = u'>';
                } else if (name == u"quot") {
                    decoded = u'"';
                } else if (name == u"apos") {
                    decoded = u'\'';
                } else if (name == u"nbsp") {
                    decoded = 0xA0;
                } else if (name.startsWith(u'#')) {
                    bool ok = false;
                    const uint value = (name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X'))
                        ? name.mid(2).toUInt(&ok, 16)
                        : name.mid(1).toUInt(&ok, 10);
                    if (ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                        decoded = value;
                    }
                }
                if (decoded) {
                    text += QString::fromUcs4(&*decoded, 1);
                    i = semicolon;
                    continue;
                }
            }
        }
        text += c;
    }
    return text;
}

// The code as the page shows it and Copy gives it: line ends as line feeds, and each character a page
// draws as nothing but a terminal takes in (a control character, a format character such as a bidi
// control, a zero-width space, a soft hyphen or a byte order mark, a line or paragraph separator) as a
// visible mark. Otherwise what lands in the terminal is not what the reader saw: a bidi override turns
// the text shown around, and the others hide themselves between what is shown.
QString visibleCode(const QString& source)
{
    QString code = source;
    code.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    code.replace(u'\r', u'\n');
    QString shown;
    shown.reserve(code.size());
    for (qsizetype i = 0; i < code.size(); ++i) {
        const qsizetype at = i;
        char32_t u = code.at(i).unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < code.size() && code.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(code.at(i).unicode(), code.at(i + 1).unicode());
            ++i;
        }
        const QChar::Category category = QChar::category(u);
        if (u < 0x20 && u != u'\n' && u != u'\t') {
            shown += QChar(char16_t(0x2400 + u));
        } else if (u == 0x7F) {
            shown += QChar(char16_t(0x2421));
        } else if ((u >= 0x80 && u <= 0x9F) || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            shown += QChar(QChar::ReplacementCharacter);
        } else {
            shown += QStringView(code).mid(at, i + 1 - at);
        }
    }
    return shown;
}

// Every block that ends with the engine's Copy button after its code: a <pre> holding only a <code>,
// whatever their attributes, with that block's code. The code is the text the block's HTML shows,
// without the line break that ends its last line (the closing fence's own).
std::vector<CodeBlock> scanCodeBlocks(const QString& fragment)
{
    std::vector<CodeBlock> blocks;
    for (qsizetype at = fragment.indexOf(kEngineCopyButton); at >= 0;
         at = fragment.indexOf(kEngineCopyButton, at + kEngineCopyButton.size())) {
        const qsizetype codeEnd = at - kCodeEnd.size();
        const qsizetype end = at + kEngineCopyButton.size() + kBlockEnd.size();
        if (codeEnd < 0 || QStringView(fragment).mid(codeEnd, kCodeEnd.size()) != kCodeEnd
            || QStringView(fragment).mid(at + kEngineCopyButton.size(), kBlockEnd.size()) != kBlockEnd) {
            continue;
        }
        const qsizetype open = fragment.lastIndexOf(QStringLiteral("<code"), codeEnd);
        const qsizetype codeStart = open < 0 ? -1 : fragment.indexOf(u'>', open) + 1;
        if (open < 0 || codeStart <= 0 || codeStart > codeEnd) {
            continue;
        }
        const qsizetype start = fragment.lastIndexOf(QStringLiteral("<pre"), open);
        const qsizetype preTagEnd = start < 0 ? -1 : fragment.indexOf(u'>', start);
        if (start < 0 || preTagEnd < 0 || preTagEnd > open
            || !QStringView(fragment).mid(preTagEnd + 1, open - preTagEnd - 1).trimmed().isEmpty()
            || !(fragment.at(start + 4) == u'>' || fragment.at(start + 4).isSpace())
            || (!blocks.empty() && start < blocks.back().end)) {
            continue;
        }
        QString code = visibleCode(shownText(fragment.mid(codeStart, codeEnd - codeStart)));
        if (code.endsWith(u'\n')) {
            code.chop(1);
        }
        blocks.push_back(CodeBlock { start, end, std::move(code) });
    }
    return blocks;
}

// The tags of foreign content (SVG, MathML) and of the marquee can clip, mask or move what they hold
// without any style; in an answer they are plain unknown elements.
QString withoutClippingElements(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(svg|math|marquee)(?=[\\t\\n\\f\\r />]|$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString result = html;
    result.replace(tag, QStringLiteral("<\\1x-\\2"));
    return result;
}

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

} // namespace

QStringList SearchResultTextUIView::codeBlocks(const QString& fragment)
{
    QStringList codes;
    for (const CodeBlock& block : scanCodeBlocks(fragment)) {
        codes << block.code;
    }
    return codes;
}

LocalPage SearchResultTextUIView::answerPage(const QString& fragment, bool isDark, const QString& copyKey)
{
    // Each code block is written anew from the code its Copy gives, so it shows exactly that and
    // nothing else; its Copy button becomes a link the program answers (see commandLinkClicked), so it
    // works without any script in the page. The link carries this page's key: a link the answer
    // brings along itself copies nothing.
    const std::vector<CodeBlock> blocks = scanCodeBlocks(fragment);
    QString answer;
    answer.reserve(fragment.size() + 256);
    qsizetype from = 0;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        answer += withoutClippingElements(fragment.mid(from, blocks[n].start - from));
        answer += QStringLiteral(
            "<pre class=\"%1\">\n<a class=\"copy-button\" href=\"%2\">Copy</a><code class=\"%1\">")
                      .arg(kAnswerCodeClass,
                          kCopyLinkPrefix.mid(1) + copyKey + QLatin1Char('/') + QString::number(n));
        answer += blocks[n].code.toHtmlEscaped();
        answer += QStringLiteral("\n</code></pre>");
        from = blocks[n].end;
    }
    answer += withoutClippingElements(fragment.mid(from));

    QString page = QString::fromStdString(MarkdownHtmlHelper(isDark).makeHTMLString(answer.toStdString()));
    // The preview page's one script, which follows the answer, has nothing to do here: it goes, and the
    // page's policy allows no script at all.
    const qsizetype scriptStart = page.lastIndexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = page.lastIndexOf(QStringLiteral("</script>"));
    if (scriptStart >= 0 && scriptEnd > scriptStart) {
        page.remove(scriptStart, scriptEnd + 9 - scriptStart);
    }
    // Only the program's own Copy links, those that carry this page's key, look like Copy: the
    // button rule is theirs alone (and outranks the page's link colours). Whatever else takes their
    // class can only be the answer's markup posing as one of them, a link to anywhere that copies
    // nothing; it is not drawn at all, so there is nothing to mistake or click. The answer's own
    // buttons and fields, which do nothing in a page without script or forms but could be labelled
    // Copy or pose as a field of the program's, show as the plain text they hold.
    const QString ownCopy
        = QStringLiteral("a.copy-button[href^=\"%1%2/\"]").arg(kCopyLinkPrefix.mid(1), copyKey);
    const qsizetype styleEnd = page.indexOf(QStringLiteral("</style>"));
    if (styleEnd >= 0) {
        const QString buttonRule = QStringLiteral("        .copy-button {\n");
        const qsizetype ruleStart = page.lastIndexOf(buttonRule, styleEnd);
        if (ruleStart >= 0) {
            page.replace(ruleStart, buttonRule.size(), QStringLiteral("        %1 {\n").arg(ownCopy));
        }
        // As tall as the notes preview's button, whose line height is the control's own.
        page.insert(page.indexOf(QStringLiteral("</style>")),
            QStringLiteral(
                "%1 {\ntext-decoration: none;\nline-height: normal;\n}\n"
                ".copy-button:not(%1) {\ndisplay: none;\n}\n"
                "button, input:not([type=\"checkbox\" i]):not([type=\"radio\" i]), select, textarea "
                "{\nall: unset;\n}\n"
                // The block quote's style is the one style attribute the page allows, and it draws a
                // chip: anywhere but on a block quote of its own, or inside a link, it can only be the
                // answer dressing something up as a button.
                ":not(blockquote)[style], a [style] {\nbackground: none !important;\nborder: none "
                "!important;\n"
                "border-radius: 0 !important;\npadding: 0 !important;\n}\n")
                .arg(ownCopy));
    }
    // The program's code blocks keep their look whatever the answer wraps them in: left to right, and
    // in sizes of their own. The code carries this itself, should the answer's markup take its <pre>.
    const qsizetype ownStyleEnd = page.indexOf(QStringLiteral("</style>"));
    if (ownStyleEnd >= 0) {
        page.insert(ownStyleEnd,
            QStringLiteral(".%1 { direction: ltr; unicode-bidi: isolate; }\n"
                           "code.%1 { font-size: 12.75px; white-space: pre; }\n")
                .arg(kAnswerCodeClass));
    }
    // The page's own style sheet is the only one: an answer's styles could hide code or add text.
    LocalPage result { page, {}, {}, quoteStyles() };
    const qsizetype sheetStart = page.indexOf(QStringLiteral("<style>"));
    const qsizetype sheetEnd = page.indexOf(QStringLiteral("</style>"));
    if (sheetStart >= 0 && sheetEnd > sheetStart) {
        result.styles->prepend(page.mid(sheetStart + 7, sheetEnd - sheetStart - 7));
    }
    return result;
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
        m_codeBlocks = codeBlocks(m_resultHtml);
        m_loader->setCommandLinkHandler([this](const QString& path) { commandLinkClicked(path); });
        m_loader->load(answerPage(m_resultHtml, Platform::Appearance::shared().isDark(), m_copyKey));
        // The answer stays open while the desktop switches between light and dark: it is shown again
        // in the new scheme, as a page made then would be.
        connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this,
            [this](bool dark) { m_loader->load(answerPage(m_resultHtml, dark, m_copyKey)); });
        watchClicks(m_pageView);
    }
    setFixedHeight(getHeight());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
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
