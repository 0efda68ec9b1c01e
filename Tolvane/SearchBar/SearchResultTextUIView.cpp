#include "SearchBar/SearchResultTextUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Markdown/Engine/Unicode.h"
#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "WebView/LocalPageLoader.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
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
const QString kBlockStart = QStringLiteral("<pre>\n<code>");
const QString kCodeEnd = QStringLiteral("</code>\n");
const QString kBlockEnd = QStringLiteral("\n</pre>");
const QString kCopyLinkPrefix = QStringLiteral("/copy-code/");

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
// draws as nothing but a terminal takes in (a control, a bidi control, a zero-width character, a
// variation selector, an unassigned code point...) as a visible mark, by the engine's rule. Otherwise
// what lands in the terminal is not what the reader saw: a bidi override turns the text shown around,
// and the others hide themselves, or any bytes, between what is shown. Joined emoji and the joiners of
// scripts whose letters join stay as they are.
QString visibleCode(const QString& source)
{
    QString code = source;
    code.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    code.replace(u'\r', u'\n');
    const QByteArray utf8 = code.toUtf8();
    std::string shown;
    shown.reserve(static_cast<std::size_t>(utf8.size()));
    MarkdownEngine::Unicode::appendMarkingHidden(
        shown, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    return QString::fromStdString(shown);
}

// The markup the engine writes for an answer, and nothing else. A fresh answer holds no other: the
// engine writes the answer's own HTML as text. An answer restored from the history is HTML as it was
// stored, possibly by an older version that let an answer's HTML through, or edited in the settings
// file; there, every other tag is shown as the text it is, as in a fresh answer, an image as its
// description, and an end tag that closes nothing open as text too. The code of code blocks and of
// inline code is text whatever it holds, with hidden characters marked.
class AnswerMarkup
{
public:
    // Block quotes take the colours of the page's scheme, whichever the answer was written in: the
    // scheme may have changed since, and the engine's choice follows the notes preview's.
    static QString of(const QString& fragment, bool isDark)
    {
        AnswerMarkup markup(fragment, isDark);
        markup.run();
        return markup.m_out;
    }

private:
    AnswerMarkup(const QString& fragment, bool isDark)
        : m_in(fragment)
        , m_isDark(isDark)
    {
        m_out.reserve(fragment.size() + 16);
    }

    void run()
    {
        qsizetype i = 0;
        while (i < m_in.size()) {
            const qsizetype next = m_in.indexOf(u'<', i);
            if (next < 0) {
                m_out += QStringView(m_in).mid(i);
                break;
            }
            m_out += QStringView(m_in).mid(i, next - i);
            i = tag(next);
        }
        while (!m_open.isEmpty()) {
            m_out += QStringLiteral("</%1>").arg(m_open.takeLast());
        }
    }

    // Writes what the "<" at `at` starts and returns where to go on.
    qsizetype tag(qsizetype at)
    {
        static const QStringList kElements { QStringLiteral("p"), QStringLiteral("h1"), QStringLiteral("h2"),
            QStringLiteral("h3"), QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6"),
            QStringLiteral("em"), QStringLiteral("strong"), QStringLiteral("s"), QStringLiteral("del"),
            QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("li"), QStringLiteral("table"),
            QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tr"), QStringLiteral("th"),
            QStringLiteral("td") };
        static const QRegularExpression kPlain(QStringLiteral("\\G<(/?)([a-z0-9]+)>"));
        static const QRegularExpression kWithAttribute(
            QStringLiteral("\\G<(?:(a) href=\"[^\"<>]*\"|(ol) start=\"[0-9]{1,9}\""
                           "|(t[hd]) align=\"(?:left|center|right)\")>"));
        static const QRegularExpression kImage(
            QStringLiteral("\\G<img src=\"[^\"<>]*\"(?: alt=\"([^\"<>]*)\")?/>"));
        static const QStringList kQuoteTags = [] {
            QStringList tags;
            for (const bool dark : { false, true }) {
                const QString quote
                    = QString::fromStdString(MarkdownHtmlHelper(dark).makeQuoteHTMLString(""));
                tags << quote.left(quote.indexOf(u'>') + 1);
            }
            return tags;
        }();
        const QStringView rest = QStringView(m_in).mid(at);
        if (rest.startsWith(kBlockStart)) {
            return codeBlock(at);
        }
        for (const QString& quote : kQuoteTags) {
            if (rest.startsWith(quote)) {
                m_open << QStringLiteral("blockquote");
                m_out += kQuoteTags.at(m_isDark ? 1 : 0);
                return at + quote.size();
            }
        }
        for (const QString& empty : { QStringLiteral("<br>"), QStringLiteral("<hr>") }) {
            if (rest.startsWith(empty)) {
                m_out += empty;
                return at + empty.size();
            }
        }
        if (rest.startsWith(QStringLiteral("<code>"))) {
            return code(at + 6);
        }
        if (const QRegularExpressionMatch plain = kPlain.match(m_in, at); plain.hasMatch()) {
            const QString name = plain.captured(2);
            if (!plain.captured(1).isEmpty()) {
                return close(at, plain.capturedLength(), name);
            }
            if (kElements.contains(name)) {
                return open(at, plain.capturedLength(), name);
            }
        } else if (const QRegularExpressionMatch tag = kWithAttribute.match(m_in, at); tag.hasMatch()) {
            return open(at, tag.capturedLength(), tag.captured(1) + tag.captured(2) + tag.captured(3));
        } else if (const QRegularExpressionMatch image = kImage.match(m_in, at); image.hasMatch()) {
            // Drawn as its description alone, as the engine writes an answer's image now.
            m_out += image.capturedView(1);
            return image.capturedEnd();
        }
        m_out += QStringLiteral("&lt;");
        return at + 1;
    }

    // Opens the element unless it stands where the engine never puts one: a table's parts and list
    // items only in their own parent (elsewhere the page would move them, or what follows them).
    qsizetype open(qsizetype at, qsizetype length, const QString& name)
    {
        static const QHash<QString, QStringList> kParents {
            { QStringLiteral("thead"), { QStringLiteral("table") } },
            { QStringLiteral("tbody"), { QStringLiteral("table") } },
            { QStringLiteral("tr"), { QStringLiteral("thead"), QStringLiteral("tbody") } },
            { QStringLiteral("th"), { QStringLiteral("tr") } },
            { QStringLiteral("td"), { QStringLiteral("tr") } },
            { QStringLiteral("li"), { QStringLiteral("ul"), QStringLiteral("ol") } },
        };
        const auto parents = kParents.constFind(name);
        if (parents != kParents.constEnd() && (m_open.isEmpty() || !parents->contains(m_open.last()))) {
            m_out += QStringLiteral("&lt;");
            return at + 1;
        }
        m_open << name;
        m_out += QStringView(m_in).mid(at, length);
        return at + length;
    }

    // An end tag closes the element open last when it names it; any other shows as text.
    qsizetype close(qsizetype at, qsizetype length, const QString& name)
    {
        if (m_open.isEmpty() || m_open.last() != name) {
            m_out += QStringLiteral("&lt;");
            return at + 1;
        }
        m_open.removeLast();
        m_out += QStringView(m_in).mid(at, length);
        return at + length;
    }

    // A code block whole, as the engine writes it, its code as text; without its Copy button and end
    // it is no code block, and its start tag shows as text.
    qsizetype codeBlock(qsizetype at)
    {
        const qsizetype from = at + kBlockStart.size();
        const qsizetype close = m_in.indexOf(kCodeEnd.left(7), from);
        const QString blockEnd = kCodeEnd + kEngineCopyButton + kBlockEnd;
        if (close < 0 || QStringView(m_in).mid(close, blockEnd.size()) != blockEnd) {
            m_out += QStringLiteral("&lt;");
            return at + 1;
        }
        m_out += kBlockStart + codeText(from, close) + blockEnd;
        return close + blockEnd.size();
    }

    // Inline code from `from` to its end tag (or to the end), as text, whatever it holds.
    qsizetype code(qsizetype from)
    {
        const qsizetype close = m_in.indexOf(QStringLiteral("</code>"), from);
        const qsizetype end = close < 0 ? m_in.size() : close;
        m_out += QStringLiteral("<code>") + codeText(from, end) + QStringLiteral("</code>");
        return close < 0 ? end : end + 7;
    }

    // References are read as the page would read them; tags are text.
    QString codeText(qsizetype from, qsizetype to) const
    {
        QString text = QStringView(m_in).mid(from, to - from).toString();
        text.replace(u'<', QStringLiteral("&lt;"));
        return visibleCode(shownText(text)).toHtmlEscaped();
    }

    const QString& m_in;
    const bool m_isDark;
    QString m_out;
    QStringList m_open;
};

// Every code block of an answer's markup (see AnswerMarkup), where nothing but a code block starts
// as one does, and its code has no tags: with the code as the block shows it, without the line break
// that ends its last line (the closing fence's own).
std::vector<CodeBlock> scanCodeBlocks(const QString& markup)
{
    const QString blockEnd = kCodeEnd + kEngineCopyButton + kBlockEnd;
    std::vector<CodeBlock> blocks;
    for (qsizetype at = markup.indexOf(kBlockStart); at >= 0;) {
        const qsizetype from = at + kBlockStart.size();
        const qsizetype close = markup.indexOf(blockEnd, from);
        if (close < 0) {
            break;
        }
        QString code = shownText(markup.mid(from, close - from));
        if (code.endsWith(u'\n')) {
            code.chop(1);
        }
        blocks.push_back(CodeBlock { at, close + blockEnd.size(), std::move(code) });
        at = markup.indexOf(kBlockStart, close + blockEnd.size());
    }
    return blocks;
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

QStringList codesOf(const std::vector<CodeBlock>& blocks)
{
    QStringList codes;
    for (const CodeBlock& block : blocks) {
        codes << block.code;
    }
    return codes;
}

// The answer page, and the code each of its Copy links gives when `codes` is given: both come from one
// reading of the fragment.
LocalPage answerPageOf(const QString& fragment, bool isDark, const QString& copyKey, QStringList* codes)
{
    // Each code block is written anew from the code its Copy gives, so it shows exactly that and
    // nothing else; its Copy button becomes a link the program answers (see commandLinkClicked), so it
    // works without any script in the page. The link carries this page's key: a link the answer
    // brings along itself copies nothing.
    const QString markup = AnswerMarkup::of(fragment, isDark);
    const std::vector<CodeBlock> blocks = scanCodeBlocks(markup);
    if (codes != nullptr) {
        *codes = codesOf(blocks);
    }
    QString answer;
    answer.reserve(markup.size() + 256);
    qsizetype from = 0;
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        answer += QStringView(markup).mid(from, blocks[n].start - from);
        answer += QStringLiteral("<pre>\n<a class=\"copy-button\" href=\"%1\">Copy</a><code>")
                      .arg(kCopyLinkPrefix.mid(1) + copyKey + QLatin1Char('/') + QString::number(n));
        answer += blocks[n].code.toHtmlEscaped();
        answer += QStringLiteral("\n</code></pre>");
        from = blocks[n].end;
    }
    answer += QStringView(markup).mid(from);

    QString page = QString::fromStdString(MarkdownHtmlHelper(isDark).makeHTMLString(answer.toStdString()));
    // The preview page's one script, which follows the answer, has nothing to do here: it goes, and the
    // page's policy allows no script at all.
    const qsizetype scriptStart = page.lastIndexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = page.lastIndexOf(QStringLiteral("</script>"));
    if (scriptStart >= 0 && scriptEnd > scriptStart) {
        page.remove(scriptStart, scriptEnd + 9 - scriptStart);
    }
    // The Copy is a link here: drawn in the button's colours rather than the page's link colours, and
    // as tall as the notes preview's button, whose line height is the control's own.
    const QString buttonRule = QStringLiteral("        .copy-button {\n");
    const qsizetype ruleStart = page.indexOf(buttonRule);
    if (ruleStart >= 0) {
        page.replace(ruleStart, buttonRule.size(),
            QStringLiteral("        .copy-button, a.copy-button:link, a.copy-button:visited {\n"
                           "            text-decoration: none;\n            line-height: normal;\n"));
    }
    // The page's own style sheet is the only one.
    LocalPage result { page, {}, {}, quoteStyles() };
    const qsizetype sheetStart = page.indexOf(QStringLiteral("<style>"));
    const qsizetype sheetEnd = page.indexOf(QStringLiteral("</style>"));
    if (sheetStart >= 0 && sheetEnd > sheetStart) {
        result.styles->prepend(page.mid(sheetStart + 7, sheetEnd - sheetStart - 7));
    }
    return result;
}

} // namespace

QStringList SearchResultTextUIView::codeBlocks(const QString& fragment)
{
    return codesOf(scanCodeBlocks(AnswerMarkup::of(fragment, false)));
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
        m_loader->load(
            answerPageOf(m_resultHtml, Platform::Appearance::shared().isDark(), m_copyKey, &m_codeBlocks));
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
