#include "SearchBar/AnswerMarkup.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Markdown/Engine/Unicode.h"
#include "Markdown/Engine/WrittenTags.h"

#include <QString>

#include <algorithm>
#include <array>
#include <string>

namespace WrittenTags = MarkdownEngine::WrittenTags;

namespace
{

QLatin1String latin1(std::string_view text)
{
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

const QString kBlockStart = latin1(WrittenTags::kCodeBlockStart);
const QString kBlockEnd = latin1(WrittenTags::kCodeBlockEnd);
const QString kCodeEnd = QStringLiteral("</code>");
const QString kQuoteName = QStringLiteral("blockquote");

// The start tag of the engine's block quote in each scheme (light, dark).
const std::array<QString, 2>& quoteTags()
{
    static const std::array<QString, 2> tags = [] {
        std::array<QString, 2> made;
        for (const bool dark : { false, true }) {
            const QString quote = QString::fromStdString(MarkdownHtmlHelper(dark).makeQuoteHTMLString(""));
            made[dark ? 1 : 0] = quote.left(quote.indexOf(u'>') + 1);
        }
        return made;
    }();
    return tags;
}

bool isNameCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The length of the attribute value the engine may write for `attribute`, at the start of `text`, up
// to (not including) its closing quote; nothing when `text` does not start with one.
std::optional<qsizetype> attributeValueLength(std::string_view attribute, QStringView text)
{
    if (attribute == "href") {
        // Any text without quote or angle brackets: the search stops at the next "<" at the latest.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'"') {
                return i;
            }
            if (c == u'<' || c == u'>') {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    if (attribute == "start") {
        qsizetype i = 0;
        while (i < text.size() && i < 10 && text.at(i) >= u'0' && text.at(i) <= u'9') {
            ++i;
        }
        return (i >= 1 && i <= 9) ? std::optional<qsizetype>(i) : std::nullopt;
    }
    if (attribute == "align") {
        for (const QLatin1String value :
            { QLatin1String("left"), QLatin1String("center"), QLatin1String("right") }) {
            if (text.startsWith(value) && text.mid(value.size()).startsWith(u'"')) {
                return value.size();
            }
        }
    }
    return std::nullopt;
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

} // namespace

QString AnswerMarkup::shownText(QStringView html)
{
    // "&#x10FFFF" is the longest reference read here; anything longer is no reference.
    constexpr qsizetype kLongestReference = 10;
    QString text;
    text.reserve(html.size());
    qsizetype runStart = 0;
    for (qsizetype i = html.indexOf(u'&'); i >= 0; i = html.indexOf(u'&', i + 1)) {
        const QStringView ahead = html.mid(i + 1, kLongestReference);
        const qsizetype semicolon = ahead.indexOf(u';');
        if (semicolon < 0) {
            continue;
        }
        const QStringView name = ahead.left(semicolon);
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
        if (!decoded) {
            continue;
        }
        text += html.mid(runStart, i - runStart);
        if (QChar::requiresSurrogates(*decoded)) {
            text += QChar(QChar::highSurrogate(*decoded));
            text += QChar(QChar::lowSurrogate(*decoded));
        } else {
            text += QChar(static_cast<char16_t>(*decoded));
        }
        runStart = i + 1 + semicolon + 1;
        i = runStart - 1;
    }
    text += html.mid(runStart);
    return text;
}

AnswerMarkup::Result AnswerMarkup::of(const QString& fragment, bool isDark, const QString& copyLinkPrefix)
{
    Result result;
    result.codes = appendTo(result.html, fragment, isDark, copyLinkPrefix);
    return result;
}

QStringList AnswerMarkup::appendTo(
    QString& html, const QString& fragment, bool isDark, const QString& copyLinkPrefix)
{
    AnswerMarkup markup(html, fragment, isDark, copyLinkPrefix);
    markup.run();
    return std::move(markup.m_codes);
}

AnswerMarkup::AnswerMarkup(QString& html, const QString& fragment, bool isDark, const QString& copyLinkPrefix)
    : m_in(fragment)
    , m_isDark(isDark)
    , m_copyLinkPrefix(copyLinkPrefix)
    , m_html(html)
{
    if (m_html.capacity() - m_html.size() < fragment.size() + 16) {
        m_html.reserve(m_html.size() + fragment.size() + 16);
    }
}

// The text as HTML shows it, as QString::toHtmlEscaped writes it, but written straight into the page:
// a code block of megabytes of "&" grows fivefold, and a copy built aside would be as large again.
void AnswerMarkup::appendEscaped(QStringView text)
{
    qsizetype grown = 0;
    for (const QChar c : text) {
        if (c == u'&') {
            grown += 4;
        } else if (c == u'<' || c == u'>') {
            grown += 3;
        } else if (c == u'"') {
            grown += 5;
        }
    }
    const qsizetype needed = m_html.size() + text.size() + grown;
    if (needed > m_html.capacity()) {
        // At least doubled, so that many blocks cost no more than one large one.
        m_html.reserve(std::max(needed, 2 * m_html.capacity()));
    }
    if (grown == 0) {
        m_html += text;
        return;
    }
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QLatin1String reference;
        if (c == u'&') {
            reference = QLatin1String("&amp;");
        } else if (c == u'<') {
            reference = QLatin1String("&lt;");
        } else if (c == u'>') {
            reference = QLatin1String("&gt;");
        } else if (c == u'"') {
            reference = QLatin1String("&quot;");
        } else {
            continue;
        }
        m_html += text.mid(runStart, i - runStart);
        m_html += reference;
        runStart = i + 1;
    }
    m_html += text.mid(runStart);
}

void AnswerMarkup::run()
{
    qsizetype i = 0;
    while (i < m_in.size()) {
        const qsizetype next = m_in.indexOf(u'<', i);
        if (next < 0) {
            m_html += QStringView(m_in).mid(i);
            break;
        }
        m_html += QStringView(m_in).mid(i, next - i);
        i = tag(next);
    }
    while (!m_open.empty()) {
        m_html += QStringLiteral("</");
        m_html += m_open.back();
        m_html += u'>';
        m_open.pop_back();
    }
}

qsizetype AnswerMarkup::lessThan(qsizetype at)
{
    m_html += QStringLiteral("&lt;");
    return at + 1;
}

// Writes what the "<" at `at` starts and returns where to go on. Every look here ends at the next "<"
// or within a few characters.
qsizetype AnswerMarkup::tag(qsizetype at)
{
    const QStringView rest = QStringView(m_in).mid(at);
    if (rest.startsWith(kBlockStart)) {
        return codeBlock(at);
    }
    for (const QString& quote : quoteTags()) {
        if (rest.startsWith(quote)) {
            m_open.push_back(kQuoteName);
            m_html += quoteTags()[m_isDark ? 1 : 0];
            return at + quote.size();
        }
    }
    if (rest.startsWith(QLatin1String("<code>"))) {
        return code(at + 6);
    }

    // "<name" or "</name", the name no longer than the engine's longest.
    const bool isEnd = rest.size() > 1 && rest.at(1) == u'/';
    const qsizetype nameStart = isEnd ? 2 : 1;
    qsizetype nameEnd = nameStart;
    while (nameEnd < rest.size() && nameEnd - nameStart <= qsizetype(WrittenTags::kLongestName)
        && isNameCharacter(rest.at(nameEnd))) {
        ++nameEnd;
    }
    const QStringView name = rest.mid(nameStart, nameEnd - nameStart);
    const QChar after = nameEnd < rest.size() ? rest.at(nameEnd) : QChar();
    if (name.isEmpty()) {
        return lessThan(at);
    }
    if (after == u'>') {
        if (isEnd) {
            return close(at, nameEnd + 1, name);
        }
        for (const WrittenTags::Tag& tag : WrittenTags::kTags) {
            if (latin1(tag.name) != name) {
                continue;
            }
            if (tag.form == WrittenTags::Form::element) {
                return open(at, nameEnd + 1, name);
            }
            if (tag.form == WrittenTags::Form::empty) {
                m_html += rest.left(nameEnd + 1);
                return at + nameEnd + 1;
            }
        }
        return lessThan(at);
    }
    if (isEnd || after != u' ') {
        return lessThan(at);
    }
    const QStringView attributes = rest.mid(nameEnd + 1);
    if (name == u"img") {
        // Drawn as its description alone, as the engine writes an answer's image now.
        if (!attributes.startsWith(QLatin1String("src=\""))) {
            return lessThan(at);
        }
        const std::optional<qsizetype> source = attributeValueLength("href", attributes.mid(5));
        if (!source) {
            return lessThan(at);
        }
        QStringView tail = attributes.mid(5 + *source + 1);
        qsizetype used = nameEnd + 1 + 5 + *source + 1;
        QStringView description;
        if (tail.startsWith(QLatin1String(" alt=\""))) {
            const std::optional<qsizetype> alt = attributeValueLength("href", tail.mid(6));
            if (!alt) {
                return lessThan(at);
            }
            description = tail.mid(6, *alt);
            tail = tail.mid(6 + *alt + 1);
            used += 6 + *alt + 1;
        }
        if (!tail.startsWith(QLatin1String("/>"))) {
            return lessThan(at);
        }
        m_html += description;
        return at + used + 2;
    }
    const WrittenTags::Tag* written = nullptr;
    for (const WrittenTags::Tag& tag : WrittenTags::kTags) {
        if (latin1(tag.name) == name) {
            written = &tag;
        }
    }
    if (written == nullptr || written->attribute.empty() || !attributes.startsWith(latin1(written->attribute))
        || !attributes.mid(qsizetype(written->attribute.size())).startsWith(QLatin1String("=\""))) {
        return lessThan(at);
    }
    const qsizetype valueStart = qsizetype(written->attribute.size()) + 2;
    const std::optional<qsizetype> value
        = attributeValueLength(written->attribute, attributes.mid(valueStart));
    if (!value || !attributes.mid(valueStart + *value).startsWith(QLatin1String("\">"))) {
        return lessThan(at);
    }
    return open(at, nameEnd + 1 + valueStart + *value + 2, name);
}

// Opens the element unless it stands where the engine never puts one: a table's parts and list items
// only in their own parent (elsewhere the page would move them, or what follows them).
qsizetype AnswerMarkup::open(qsizetype at, qsizetype length, QStringView name)
{
    const WrittenTags::Tag* tag = nullptr;
    for (const WrittenTags::Tag& candidate : WrittenTags::kTags) {
        if (latin1(candidate.name) == name) {
            tag = &candidate;
        }
    }
    if (tag != nullptr && !tag->parents[0].empty()) {
        const bool inParent = !m_open.empty()
            && std::any_of(tag->parents.begin(), tag->parents.end(), [this](std::string_view parent) {
                   return !parent.empty() && latin1(parent) == m_open.back();
               });
        if (!inParent) {
            return lessThan(at);
        }
    }
    m_open.push_back(name);
    m_html += QStringView(m_in).mid(at, length);
    return at + length;
}

// An end tag closes the element open last when it names it; any other shows as text.
qsizetype AnswerMarkup::close(qsizetype at, qsizetype length, QStringView name)
{
    if (m_open.empty() || m_open.back() != name) {
        return lessThan(at);
    }
    m_open.pop_back();
    m_html += QStringView(m_in).mid(at, length);
    return at + length;
}

qsizetype AnswerMarkup::nextCodeEnd(qsizetype from)
{
    if (m_codeEnd && m_codeEnd->first <= from && (m_codeEnd->second < 0 || m_codeEnd->second >= from)) {
        return m_codeEnd->second;
    }
    m_codeEnd = std::make_pair(from, m_in.indexOf(kCodeEnd, from));
    return m_codeEnd->second;
}

// A code block whole, as the engine writes it, its code as text; without its Copy button and end it is
// no code block, and its start tag shows as text.
qsizetype AnswerMarkup::codeBlock(qsizetype at)
{
    const qsizetype from = at + kBlockStart.size();
    const qsizetype close = nextCodeEnd(from);
    if (close < 0 || !QStringView(m_in).mid(close).startsWith(kBlockEnd)) {
        return lessThan(at);
    }
    // References are read as the page would read them; tags are text. Without the line break that ends
    // its last line (the closing fence's own).
    QString shown = visibleCode(shownText(QStringView(m_in).mid(from, close - from)));
    if (shown.endsWith(u'\n')) {
        shown.chop(1);
    }
    m_html += QStringLiteral("<pre>\n<a class=\"copy-button\" href=\"");
    m_html += m_copyLinkPrefix + QString::number(m_codes.size());
    m_html += QStringLiteral("\">Copy</a><code>");
    appendEscaped(shown);
    m_html += QStringLiteral("\n</code></pre>");
    m_codes << shown;
    return close + kBlockEnd.size();
}

// Inline code from `from` to its end tag (or to the end), as text, whatever it holds.
qsizetype AnswerMarkup::code(qsizetype from)
{
    const qsizetype close = nextCodeEnd(from);
    const qsizetype end = close < 0 ? m_in.size() : close;
    m_html += QStringLiteral("<code>");
    appendEscaped(visibleCode(shownText(QStringView(m_in).mid(from, end - from))));
    m_html += kCodeEnd;
    return close < 0 ? end : end + kCodeEnd.size();
}
