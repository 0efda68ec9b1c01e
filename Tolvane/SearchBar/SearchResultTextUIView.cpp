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
const QString kCopyLinkPrefix = QStringLiteral("/copy-code/");

struct CodeBlock {
    qsizetype buttonAt;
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

// Every engine Copy button that closes a code block, with that block's code. The code is what the
// block shows, without the line break that ends its last line (the closing fence's own).
std::vector<CodeBlock> scanCodeBlocks(const QString& fragment)
{
    std::vector<CodeBlock> blocks;
    for (qsizetype at = fragment.indexOf(kEngineCopyButton); at >= 0;
         at = fragment.indexOf(kEngineCopyButton, at + kEngineCopyButton.size())) {
        const qsizetype codeEnd = at - kCodeEnd.size();
        if (codeEnd < 0 || QStringView(fragment).mid(codeEnd, kCodeEnd.size()) != kCodeEnd) {
            continue;
        }
        const qsizetype open = fragment.lastIndexOf(QStringLiteral("<code"), codeEnd);
        const qsizetype codeStart = open < 0 ? -1 : fragment.indexOf(u'>', open) + 1;
        if (open < 0 || codeStart <= 0 || codeStart > codeEnd) {
            continue;
        }
        QString code = shownText(fragment.mid(codeStart, codeEnd - codeStart));
        if (code.endsWith(u'\n')) {
            code.chop(1);
        }
        blocks.push_back(CodeBlock { at, std::move(code) });
    }
    return blocks;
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

QString SearchResultTextUIView::pageHtml(const QString& fragment, bool isDark)
{
    // Each code block's Copy button becomes a link the program answers (see commandLinkClicked), so
    // it works without any script in the page.
    QString answer = fragment;
    const std::vector<CodeBlock> blocks = scanCodeBlocks(fragment);
    for (qsizetype n = static_cast<qsizetype>(blocks.size()) - 1; n >= 0; --n) {
        answer.replace(blocks[n].buttonAt, kEngineCopyButton.size(),
            QStringLiteral("<a class=\"copy-button\" href=\"%1\">Copy</a>")
                .arg(kCopyLinkPrefix.mid(1) + QString::number(n)));
    }
    QString page = QString::fromStdString(MarkdownHtmlHelper(isDark).makeHTMLString(answer.toStdString()));
    // The preview page's one script, which follows the answer, has nothing to do here: it goes, and the
    // page's policy allows no script at all.
    const qsizetype scriptStart = page.lastIndexOf(QStringLiteral("<script>"));
    const qsizetype scriptEnd = page.lastIndexOf(QStringLiteral("</script>"));
    if (scriptStart >= 0 && scriptEnd > scriptStart) {
        page.remove(scriptStart, scriptEnd + 9 - scriptStart);
    }
    const qsizetype styleEnd = page.indexOf(QStringLiteral("</style>"));
    if (styleEnd >= 0) {
        // The links look as the preview's buttons do: the page's link colours, which outrank the
        // button rule, would put blue text on the button's chip. Its own declarations are repeated
        // under the links' selectors.
        QString declarations;
        const QString buttonRule = QStringLiteral("        .copy-button {\n");
        const qsizetype ruleStart = page.indexOf(buttonRule);
        const qsizetype ruleEnd = ruleStart < 0 ? -1 : page.indexOf(u'}', ruleStart);
        if (ruleEnd > ruleStart && ruleEnd < styleEnd) {
            declarations = page.mid(ruleStart + buttonRule.size(), ruleEnd - ruleStart - buttonRule.size());
        }
        page.insert(styleEnd,
            QStringLiteral("a.copy-button:link, a.copy-button:visited {\n%1text-decoration: none;\n}\n")
                .arg(declarations));
    }
    return page;
}

void SearchResultTextUIView::commandLinkClicked(const QString& path)
{
    if (!path.startsWith(kCopyLinkPrefix)) {
        return;
    }
    bool ok = false;
    const int index = QStringView(path).mid(kCopyLinkPrefix.size()).toInt(&ok);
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
        m_loader->load(LocalPage { pageHtml(m_resultHtml, Platform::Appearance::shared().isDark()), {}, {} });
        // The answer stays open while the desktop switches between light and dark: it is shown again
        // in the new scheme, as a page made then would be.
        connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this, [this](bool dark) {
            m_loader->load(LocalPage { pageHtml(m_resultHtml, dark), {}, {} });
        });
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
