#pragma once

#include "Tolvane/Markdown/Engine/BlockArena.h"
#include "Tolvane/Markdown/Engine/ParseOptions.h"
#include "Tolvane/Markdown/Engine/Unicode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace MarkdownEngine
{

class Link;

// State shared by every reader of one parse: memos that keep the scans for unmatched brackets, angle
// brackets and parentheses linear in the length of the text. Each answer depends only on the source
// position it is asked for, so remembering it changes no output.
class ParseContext
{
    // Declared first so that it goes last, after every memo that still holds fragments.
    BlockArena arena_;

public:
    explicit ParseContext(std::string_view text, ParseOptions options = {})
        : options_(options)
        , text_(text)
    {
    }

    const ParseOptions& options() const { return options_; }

    // Everything one parse builds comes from this arena and goes when the parse ends (or earlier, see
    // releaseBefore), so fragments must not outlive their context.
    std::pmr::memory_resource* resource() { return &arena_; }
    template <typename T, typename... Arguments> std::shared_ptr<T> make(Arguments&&... arguments)
    {
        return std::allocate_shared<T>(
            std::pmr::polymorphic_allocator<T>(&arena_), std::forward<Arguments>(arguments)...);
    }

    // Counts the reference links handed out so far (read or found remembered), so a caller can tell
    // whether a piece of text may need the declarations.
    void noteReference() { ++references_; }
    std::size_t references() const { return references_; }
    // The same for references inside image descriptions, which are written into HTML built aside.
    void noteReferenceInImage() { ++referencesInImages_; }
    std::size_t referencesInImages() const { return referencesInImages_; }

    // Called once everything before `end` is written and no fragment built so far is kept: hands the
    // arena's memory back for the rest of the text. Declines (false) while a remembered link lies at or
    // after `end`, since a later read may still ask for it. Failed reads stay remembered: they hold nothing.
    bool releaseBefore(std::size_t end);

    // Position of the next character at or after `from` that is exactly `c` (ASCII), or the end. For
    // characters other than "]", ")" and ">" the search stops at `limit` (returned when nothing is found).
    std::size_t nextExact(char c, std::size_t from, std::size_t limit = std::string_view::npos);
    // Position of the next character at or after `from` that is whitespace or exactly '>', or the end.
    std::size_t nextWhitespaceOrCloseAngle(std::size_t from);
    // Position of the next newline character at or after `from`, or the end.
    std::size_t nextNewline(std::size_t from);
    // Where a read for ')' that balances '(' and may not cross a line break, started at `from`, finds its
    // terminator; nullopt when it meets the end of the line or text first.
    std::optional<std::size_t> balancedCloseParen(std::size_t from);

    struct LinkMemo {
        std::shared_ptr<const Link> link; // null: the read failed
        std::size_t end = 0;
        bool labelHoldsReference = false; // a reference link sits inside the label
    };
    // The outcome of the link read at a position, when one is remembered.
    const LinkMemo* link(std::size_t position) const;
    void rememberLink(std::size_t position, LinkMemo memo);
    // Where the element or comment read there ends; htmlUnclosed when it never closes.
    std::unordered_map<std::size_t, std::size_t> htmlEnds;
    static constexpr std::size_t htmlUnclosed = static_cast<std::size_t>(-1);
    // Position of the last end tag "</name" of `name` (ASCII letters compared without case), or npos when
    // the text has none: an element whose name has no end tag after it is never closed.
    std::size_t lastEndTag(std::string_view name);
    // Position of the first "-->" at or after `from`, or npos: a comment's end.
    std::size_t nextCommentClose(std::size_t from);

private:
    ParseOptions options_;
    // The last comment-end search: from `commentFrom_` nothing ends a comment before `commentClose_`.
    std::size_t commentFrom_ = std::string_view::npos;
    std::size_t commentClose_ = std::string_view::npos;
    std::optional<std::unordered_map<std::string, std::size_t>> lastEndTags_;

    struct Cache {
        std::size_t from = std::string_view::npos;
        std::size_t result = 0;
    };
    template <typename Predicate> std::size_t find(Cache& cache, std::size_t from, Predicate&& matches);
    const LinkMemo* linkInTable(std::size_t position) const;

    std::string_view text_;
    // Failed link reads, one bit per position of the text: the common outcome in long runs of brackets,
    // kept without the cost of a table entry each.
    std::vector<std::uint64_t> failedLinks_;
    // Links read, found by position through a small open-addressing table (position + 1 as key, 0 for an
    // empty slot).
    std::vector<std::pair<std::size_t, std::uint32_t>> linkSlots_;
    std::vector<LinkMemo> linkMemos_;
    std::size_t references_ = 0;
    std::size_t referencesInImages_ = 0;
    std::size_t furthestLink_ = 0; // the largest position among the links in the table
    Cache closeAngle_, whitespaceOrCloseAngle_, newline_, closeBracket_, closeParen_;
    // Balanced-parenthesis answers for one line, computed when the line is first asked about.
    std::size_t parenLineStart_ = std::string_view::npos;
    std::size_t parenLineEnd_ = 0;
    std::vector<std::size_t> parenAnswers_;
};

// A cursor over the source text that moves by characters. Copies are independent cursors over the same
// text. Reads that do not match return false or nullopt and leave the position as documented; undoing
// a partial read is the caller's job (save `position`, restore it).
class Reader
{
public:
    Reader(std::string_view text, ParseContext& context)
        : text_(text)
        , context_(&context)
    {
    }

    std::string_view text() const { return text_; }
    ParseContext& context() const { return *context_; }
    std::size_t position() const { return position_; }
    void moveTo(std::size_t position) { position_ = position; }
    std::size_t endIndex() const { return text_.size(); }
    bool didReachEnd() const { return position_ >= text_.size(); }

    std::size_t characterEnd(std::size_t i) const { return Unicode::characterEnd(text_, i); }
    // Whether the character at i is exactly the ASCII character c.
    bool isCharacter(std::size_t i, char c) const
    {
        return i < text_.size() && text_[i] == c && characterEnd(i) == i + 1;
    }
    bool currentIs(char c) const { return isCharacter(position_, c); }
    bool hasNext() const { return !didReachEnd() && characterEnd(position_) < text_.size(); }
    std::size_t nextPosition() const { return characterEnd(position_); }
    bool nextIs(char c) const { return !didReachEnd() && isCharacter(characterEnd(position_), c); }
    // The previous character is an ASCII character c (an ASCII byte before a boundary is a whole character).
    bool previousIs(char c) const { return position_ > 0 && text_[position_ - 1] == c; }

    bool currentIsNewline() const { return !didReachEnd() && Unicode::isNewline(text_, position_); }
    bool currentIsWhitespace() const { return !didReachEnd() && Unicode::isWhitespace(text_, position_); }
    bool currentIsSameLineWhitespace() const
    {
        return !didReachEnd() && Unicode::isSameLineWhitespace(text_, position_);
    }
    bool currentIsNumeric() const { return !didReachEnd() && Unicode::isNumeric(text_, position_); }

    void advance() { position_ = characterEnd(position_); }
    void advance(std::size_t count)
    {
        for (std::size_t k = 0; k < count && !didReachEnd(); ++k) {
            advance();
        }
    }
    void rewind() { position_ = Unicode::characterStartBefore(text_, position_); }
    std::string_view characters(std::size_t from, std::size_t to) const
    {
        return text_.substr(from, to - from);
    }

    // Consumes c when it is the current character.
    bool read(char c)
    {
        if (!currentIs(c)) {
            return false;
        }
        ++position_;
        return true;
    }
    // Consumes the run of c and returns its length.
    std::size_t readCount(char c)
    {
        std::size_t count = 0;
        while (currentIs(c)) {
            ++position_;
            ++count;
        }
        return count;
    }
    // Consumes at least one and at most max numeric characters; nullopt when there is none.
    std::optional<std::string_view> readNumericCharacters(std::size_t max);
    // Consumes a run of same-line whitespace; the number of characters taken, 0 (nothing consumed) when
    // there is none.
    std::size_t readWhitespaces();
    void discardWhitespaces();
    void discardWhitespacesAndNewlines();
    // The rest of the line without the newline; the newline is consumed.
    std::string_view readUntilEndOfLine();
    // Reads up to the terminator (consumed, not returned). Stops at same-line whitespace unless allowed,
    // at newlines unless allowed; with `balance`, nested balance/terminator pairs are skipped. When it
    // stops or meets the end: nullopt if required (position where it stopped), else the text so far.
    std::optional<std::string_view> readUntil(char terminator, bool required = true,
        bool allowWhitespace = true, bool allowLineBreaks = false, char balance = 0);

private:
    std::string_view text_;
    ParseContext* context_;
    std::size_t position_ = 0;
};

// Removes trailing whitespace characters (newlines included) from a slice of the source.
std::string_view trimmingTrailingWhitespaces(std::string_view text);
std::string_view trimmingLeadingWhitespaces(std::string_view text);

} // namespace MarkdownEngine
