// The footer's counter line: user-perceived characters, words split at white space and punctuation,
// non-empty lines, never in the singular.
#include "Markdown/MarkdownFooterUIView.h"

#include <gtest/gtest.h>

TEST(NotesCounter, Table)
{
    struct Case {
        QString text;
        qint64 characters;
        qint64 words;
        qint64 lines;
    };
    // Punctuation splits words but symbols do not: "don't stop" is don, t, stop, while "1+1=2"
    // stays one word and a lone "|" counts as one. An underscore splits too, so snake_case gives
    // two. CR LF is one character, hence 3 for "a\r\nb". A line holding only spaces is not empty,
    // so "   \n" counts one line, whereas "\n\n\n" counts none.
    const Case cases[] = {
        { QString(), 0, 0, 0 },
        { QStringLiteral("abc"), 3, 1, 1 },
        { QStringLiteral("a\n\nb\n"), 5, 2, 2 },
        { QStringLiteral("\n\n\n"), 3, 0, 0 },
        { QStringLiteral("don't stop"), 10, 3, 1 },
        { QStringLiteral("| a |"), 5, 3, 1 },
        { QStringLiteral("a\r\nb"), 3, 2, 1 },
        { QStringLiteral("   \n"), 4, 0, 1 },
        { QString::fromUtf8("e\xCC\x81t\xC3\xA9"), 3, 1, 1 }, // combining accent: one character
        { QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok"), 4, 2, 1 }, // emoji with a skin tone: one
        { QString::fromUtf8("a\xC2\xA0"
                            "b\xE3\x80\x80"
                            "c"),
            5, 3, 1 }, // no-break and ideographic spaces
        { QStringLiteral("well-known #tag *x* snake_case"), 30, 6, 1 },
        { QStringLiteral("1+1=2 ~x~ >quote `code`"), 23, 4, 1 },
        { QString::fromUtf8("\xE2\x80\x9C"
                            "Quoted\xE2\x80\x9D\xE2\x80\x94"
                            "dash"),
            13, 2, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MarkdownFooterUIView::graphemeCount(c.text), c.characters);
        EXPECT_EQ(MarkdownFooterUIView::wordCount(c.text), c.words);
        EXPECT_EQ(MarkdownFooterUIView::lineCount(c.text), c.lines);
    }
}

TEST(NotesCounter, LineNeverInTheSingular)
{
    EXPECT_EQ(MarkdownFooterUIView::counterText(QStringLiteral("a")),
        QStringLiteral("1 characters, 1 words, 1 lines"));
    // A null QString counts as an empty text and still yields the full line, with zeros.
    EXPECT_EQ(MarkdownFooterUIView::counterText(QString()), QStringLiteral("0 characters, 0 words, 0 lines"));
}
