/*
 * Drives the character reader directly, without any block or inline parser. Each check builds a
 * fixture on a short text, makes one or more reads and then looks at the result and at where the
 * reader stands, since the next read starts there. Positions and counts are in characters as a
 * reader sees them, not in bytes: a letter with its combining accent is one.
 */
#include "Tolvane/Markdown/Engine/Reader.h"

#include <gtest/gtest.h>

using MarkdownEngine::ParseContext;
using MarkdownEngine::Reader;

namespace
{

struct ReaderFixture {
    explicit ReaderFixture(std::string_view text)
        : context(text)
        , reader(text, context)
    {
    }
    // Must stay declared before the reader: members are initialised in this order, and the reader
    // is constructed from the context.
    ParseContext context;
    Reader reader;
};

TEST(ReaderTest, CountsRunsAndStopsAtOtherCharacters)
{
    // The run ends in front of the first other character, which stays unread; a run of length 0
    // moves nothing.
    ReaderFixture dashes("---x");
    EXPECT_EQ(dashes.reader.readCount('-'), 3u);
    EXPECT_TRUE(dashes.reader.currentIs('x'));

    ReaderFixture other("x--");
    EXPECT_EQ(other.reader.readCount('-'), 0u);
    EXPECT_EQ(other.reader.position(), 0u);
}

TEST(ReaderTest, ReadsToTheEndOfTheLine)
{
    ReaderFixture noNewline("abc");
    EXPECT_EQ(noNewline.reader.readUntilEndOfLine(), "abc");
    EXPECT_TRUE(noNewline.reader.didReachEnd());

    ReaderFixture crlf("ab\r\ncd");
    EXPECT_EQ(crlf.reader.readUntilEndOfLine(), "ab");
    EXPECT_TRUE(crlf.reader.currentIs('c')); // the CR LF pair is one line break
}

TEST(ReaderTest, WhitespaceReadsNeedWhitespace)
{
    ReaderFixture letter("a  ");
    EXPECT_EQ(letter.reader.readWhitespaces(), 0u);
    letter.reader.discardWhitespaces();
    EXPECT_EQ(letter.reader.position(), 0u);

    // Three characters but four bytes, as the no-break space takes two in UTF-8.
    ReaderFixture spaces(" \t\u00A0x");
    EXPECT_EQ(spaces.reader.readWhitespaces(), 3u); // a no-break space is whitespace too
    EXPECT_TRUE(spaces.reader.currentIs('x'));
}

TEST(ReaderTest, ReadUntilHonoursItsStopConditions)
{
    struct Case {
        const char* text;
        char terminator;
        bool required;
        bool allowWhitespace;
        char balance;
        std::optional<std::string_view> result;
        std::size_t positionAfter;
    };
    // A successful read also consumes the terminator, so "ab]c" leaves the reader at 3. A failed
    // one does not go back: it stays where it stopped, at 1 for the space in "a b]". With '(' as
    // balance, the ')' at 3 in "a(b)c)d" only closes the nested pair and the one at 5 ends the
    // read.
    const Case cases[] = {
        { "ab]c", ']', true, true, 0, "ab", 3 },
        { "ab\n]", ']', true, true, 0, std::nullopt, 2 }, // a line break stops a required read
        { "ab\n]", ']', false, true, 0, "ab", 2 }, // not required: the text so far, line break unread
        { "a b]", ']', true, false, 0, std::nullopt, 1 }, // whitespace not allowed
        { "a(b)c)d", ')', true, true, '(', "a(b)c", 6 }, // nested pairs are skipped
        { "a(b(c)d)e)f", ')', true, true, '(', "a(b(c)d)e", 10 },
        { "a(b", ')', true, true, '(', std::nullopt, 3 },
    };
    for (const Case& c : cases) {
        ReaderFixture fixture(c.text);
        const auto result
            = fixture.reader.readUntil(c.terminator, c.required, c.allowWhitespace, false, c.balance);
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(fixture.reader.position(), c.positionAfter) << c.text;
    }
}

TEST(ReaderTest, NumericReadsTakeAtMostTheMaximum)
{
    ReaderFixture digits("12345");
    EXPECT_EQ(digits.reader.readNumericCharacters(2), "12");

    // No digit at all gives nullopt, not an empty string.
    ReaderFixture letter("a1");
    EXPECT_EQ(letter.reader.readNumericCharacters(2), std::nullopt);

    ReaderFixture fraction("\u00BD\u0663x"); // a vulgar fraction and an Arabic-Indic digit are numeric
    EXPECT_EQ(fraction.reader.readNumericCharacters(9), "\u00BD\u0663");
}

TEST(ReaderTest, CharactersIncludeAttachedMarks)
{
    ReaderFixture accented("e\u0301x");
    EXPECT_FALSE(accented.reader.read('e')); // the letter with its accent is not the bare letter
    // The failed read left the position alone, so this one step passes the letter and its accent
    // together.
    accented.reader.advance();
    EXPECT_TRUE(accented.reader.currentIs('x'));
    accented.reader.rewind();
    EXPECT_EQ(accented.reader.position(), 0u);

    ReaderFixture edges("ab");
    // At the start there is no previous character, and the answer is false.
    EXPECT_FALSE(edges.reader.previousIs('a'));
    edges.reader.advance();
    EXPECT_FALSE(edges.reader.hasNext()); // "b" is the last character
}

} // namespace
