#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>
#include <vector>

// The markup the engine writes for an answer, and nothing else. A fresh answer holds no other: the
// engine writes the answer's own HTML as text. An answer restored from the history is HTML as it was
// stored, possibly by an older version that let an answer's HTML through, or edited in the settings
// file; there, every other tag is shown as the text it is, as in a fresh answer, an image as its
// description, and an end tag that closes nothing open as text too. The code of code blocks and of
// inline code is text whatever it holds, with hidden characters marked.
//
// The pass is one scan from the start to the end of the fragment: what a "<" starts is decided by
// looking no further than the next "<" (or a bounded distance), so its time is linear in the length
// of the answer, whatever its shape. It touches no widget and may run on any thread.
class AnswerMarkup
{
public:
    struct Result {
        QString html;
        // The code of each code block, in order, as the block shows it and its Copy gives it.
        QStringList codes;
    };

    // Block quotes take the colours of the page's scheme, whichever the answer was written in: the
    // scheme may have changed since, and the engine's choice follows the notes preview's. Each code
    // block is written anew from the code its Copy gives, so it shows exactly that and nothing else;
    // its Copy button becomes a link to `copyLinkPrefix` followed by the block's number (from 0).
    static Result of(const QString& fragment, bool isDark, const QString& copyLinkPrefix);

    // The same markup appended to `html` (a page's start, say), so that a page of megabytes is written
    // once rather than built aside and copied in; gives the code of each code block.
    static QStringList appendTo(
        QString& html, const QString& fragment, bool isDark, const QString& copyLinkPrefix);

    // The text an HTML run shows with its character references read; "<" is text here. A reference
    // is short: an "&" with no ";" soon after it is text too.
    static QString shownText(QStringView html);

private:
    AnswerMarkup(QString& html, const QString& fragment, bool isDark, const QString& copyLinkPrefix);

    void run();
    qsizetype tag(qsizetype at);
    qsizetype open(qsizetype at, qsizetype length, QStringView name);
    qsizetype close(qsizetype at, qsizetype length, QStringView name);
    qsizetype codeBlock(qsizetype at);
    qsizetype code(qsizetype from);
    qsizetype nextCodeEnd(qsizetype from);
    qsizetype lessThan(qsizetype at);
    void appendEscaped(QStringView text);

    const QString& m_in;
    const bool m_isDark;
    const QString& m_copyLinkPrefix;
    QString& m_html;
    QStringList m_codes;
    std::vector<QStringView> m_open;
    // Where the last search for "</code>" started and what it found: searches only ever start further
    // on, so one that starts before what was found finds the same.
    std::optional<std::pair<qsizetype, qsizetype>> m_codeEnd;
};
