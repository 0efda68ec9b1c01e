#include "Tolvane/Markdown/Engine/Reader.h"

#include <array>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>

namespace MarkdownEngine
{

namespace
{

constexpr std::size_t npos = std::string_view::npos;

} // namespace

// Answers for `from` inside the cached stretch [cache.from, cache.result] come from the cache; a scan
// that runs into the cached stretch stops there. Queries that move forward therefore cost amortised
// constant time, whatever the text.
template <typename Predicate>
std::size_t ParseContext::find(Cache& cache, std::size_t from, Predicate&& matches)
{
    if (cache.from != npos && from >= cache.from && from <= cache.result) {
        return cache.result;
    }
    // A scan that reaches the cached stretch takes its answer.
    const bool cacheAhead = cache.from != npos && cache.from > from;
    const std::size_t stop = cacheAhead ? cache.from : text_.size();
    std::size_t i = from;
    while (i < stop && !matches(i)) {
        ++i;
    }
    cache.from = from;
    if (i != stop || !cacheAhead) {
        cache.result = i;
    }
    return cache.result;
}

std::size_t ParseContext::nextExact(char c, std::size_t from, std::size_t limit)
{
    Cache* cache = nullptr;
    switch (c) {
    case '>':
        cache = &closeAngle_;
        break;
    case ']':
        cache = &closeBracket_;
        break;
    case ')':
        cache = &closeParen_;
        break;
    default: {
        const std::size_t end = std::min(limit, text_.size());
        std::size_t i = from;
        while (i < end) {
            const void* hit = std::memchr(text_.data() + i, c, end - i);
            if (!hit) {
                return end;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data());
            if (Unicode::characterEnd(text_, i) == i + 1) {
                return i;
            }
            ++i;
        }
        return end;
    }
    }
    // An ASCII byte always starts a character; it is the whole character unless a mark attaches to it.
    return find(*cache, from,
        [&](std::size_t i) { return text_[i] == c && Unicode::characterEnd(text_, i) == i + 1; });
}

std::size_t ParseContext::nextWhitespaceOrCloseAngle(std::size_t from)
{
    return find(whitespaceOrCloseAngle_, from, [&](std::size_t i) {
        const auto b = static_cast<unsigned char>(text_[i]);
        if (b == '>') {
            return Unicode::characterEnd(text_, i) == i + 1;
        }
        if (b < 0x80) {
            return b == ' ' || (b >= 0x09 && b <= 0x0D);
        }
        // Whitespace code points never attach to what precedes them, so each starts a character.
        return (b == 0xC2 || b == 0xE1 || b == 0xE2 || b == 0xE3) && Unicode::isWhitespace(text_, i);
    });
}

namespace
{

std::string lowercased(std::string_view name)
{
    std::string result(name);
    for (char& c : result) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return result;
}

} // namespace

std::size_t ParseContext::lastEndTag(std::string_view name)
{
    if (!lastEndTags_) {
        // One pass over the text, the first time an element needs it.
        lastEndTags_.emplace();
        for (std::size_t at = text_.find("</"); at != std::string_view::npos; at = text_.find("</", at + 2)) {
            const std::size_t nameStart = at + 2;
            std::size_t end = nameStart;
            while (end < text_.size() && text_[end] != '>' && text_[end] != ' ' && text_[end] != '\t'
                && text_[end] != '\n' && text_[end] != '\r') {
                ++end;
            }
            if (end > nameStart) {
                (*lastEndTags_)[lowercased(text_.substr(nameStart, end - nameStart))] = at;
            }
        }
    }
    const auto found = lastEndTags_->find(lowercased(name));
    return found == lastEndTags_->end() ? std::string_view::npos : found->second;
}

std::size_t ParseContext::nextCommentClose(std::size_t from)
{
    // Searches started inside the stretch the last one crossed end where it ended, so a run of openers
    // that share one end (or have none) costs one scan.
    if (commentFrom_ != std::string_view::npos && from >= commentFrom_
        && (commentClose_ == std::string_view::npos || from <= commentClose_)) {
        return commentClose_;
    }
    commentFrom_ = from;
    commentClose_ = from <= text_.size() ? text_.find("-->", from) : std::string_view::npos;
    return commentClose_;
}

std::size_t ParseContext::nextNewline(std::size_t from)
{
    // As find(), with the scan done by words: this is asked at every line of every block.
    Cache& cache = newline_;
    if (cache.from != npos && from >= cache.from && from <= cache.result) {
        return cache.result;
    }
    const bool cacheAhead = cache.from != npos && cache.from > from;
    const std::size_t stop = cacheAhead ? cache.from : text_.size();
    std::size_t i = from;
    for (;;) {
        i = Unicode::Scan::findNewlineCandidate(text_, i, stop);
        if (i == stop || static_cast<unsigned char>(text_[i]) < 0x80 || Unicode::isNewline(text_, i)) {
            break;
        }
        ++i;
    }
    cache.from = from;
    if (i != stop || !cacheAhead) {
        cache.result = i;
    }
    return cache.result;
}

std::optional<std::size_t> ParseContext::balancedCloseParen(std::size_t from)
{
    constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    if (parenLineStart_ == npos || from < parenLineStart_ || from > parenLineEnd_) {
        // Addresses are short: scan directly, and build the table for the line only once a scan has run
        // to the end of the line without finding its parenthesis.
        static constexpr auto stops = [] {
            std::array<bool, 256> table {};
            for (unsigned char c : std::string_view("\n\r\v\f()")) {
                table[c] = true;
            }
            for (std::size_t b = 0x80; b < 0x100; ++b) {
                table[b] = true;
            }
            return table;
        }();
        int depth = 0;
        for (std::size_t i = from; i < text_.size(); ++i) {
            const char c = text_[i];
            if (!stops[static_cast<unsigned char>(c)]) {
                continue;
            }
            if (c == '\n' || c == '\r' || c == '\v' || c == '\f' || static_cast<unsigned char>(c) >= 0x80) {
                break;
            }
            if (c == ')') {
                if (i + 1 < text_.size() && static_cast<unsigned char>(text_[i + 1]) >= 0x80) {
                    break; // a mark may attach to it: the careful path decides
                }
                if (depth == 0) {
                    return i;
                }
                --depth;
            } else if (c == '(') {
                ++depth;
            }
        }
        const std::size_t lineEnd = nextNewline(from);
        if (lineEnd - from >= none) {
            // A line this long is not worth a table; scan it directly.
            int depth = 0;
            for (std::size_t i = from; i < lineEnd; i = Unicode::characterEnd(text_, i)) {
                const bool exact = Unicode::characterEnd(text_, i) == i + 1;
                if (exact && text_[i] == ')' && depth == 0) {
                    return i;
                }
                if (exact && text_[i] == '(') {
                    ++depth;
                }
                if (exact && text_[i] == ')') {
                    --depth;
                }
            }
            return std::nullopt;
        }
        // The read from k ends at the first ')' where the running sum of '(' (+1) and ')' (-1) drops
        // below its value before k. Walking backwards, remember where each sum value first occurs.
        std::vector<std::size_t> starts;
        std::vector<int> sumAfter;
        int sum = 0;
        for (std::size_t i = from; i < lineEnd; i = Unicode::characterEnd(text_, i)) {
            const bool exact = Unicode::characterEnd(text_, i) == i + 1;
            if (exact && text_[i] == '(') {
                ++sum;
            } else if (exact && text_[i] == ')') {
                --sum;
            }
            starts.push_back(i);
            sumAfter.push_back(sum);
        }
        const std::size_t count = starts.size();
        const int offset = static_cast<int>(count) + 1;
        std::vector<std::uint32_t> firstAt(2 * count + 3, none);
        parenAnswers_.assign(lineEnd - from + 1, none);
        for (std::size_t k = count; k-- > 0;) {
            firstAt[static_cast<std::size_t>(sumAfter[k] + offset)]
                = static_cast<std::uint32_t>(starts[k] - from);
            const int before = k == 0 ? 0 : sumAfter[k - 1];
            parenAnswers_[starts[k] - from] = firstAt[static_cast<std::size_t>(before - 1 + offset)];
        }
        parenLineStart_ = from;
        parenLineEnd_ = lineEnd;
    }
    if (from == parenLineEnd_) {
        return std::nullopt;
    }
    const std::uint32_t answer = parenAnswers_[from - parenLineStart_];
    if (answer == none) {
        return std::nullopt;
    }
    return parenLineStart_ + answer;
}

namespace
{

// Positions tried close together land in neighbouring slots, which keeps runs of "[" cache friendly.
std::size_t slotFor(std::size_t position, std::size_t mask)
{
    return position & mask;
}

} // namespace

const ParseContext::LinkMemo* ParseContext::link(std::size_t position) const
{
    static const LinkMemo failed;
    if (position / 64 < failedLinks_.size() && (failedLinks_[position / 64] >> (position % 64)) & 1) {
        return &failed;
    }
    return linkInTable(position);
}

const ParseContext::LinkMemo* ParseContext::linkInTable(std::size_t position) const
{
    if (linkSlots_.empty()) {
        return nullptr;
    }
    const std::size_t mask = linkSlots_.size() - 1;
    for (std::size_t slot = slotFor(position, mask);; slot = (slot + 1) & mask) {
        if (linkSlots_[slot].first == 0) {
            return nullptr;
        }
        if (linkSlots_[slot].first == position + 1) {
            return &linkMemos_[linkSlots_[slot].second];
        }
    }
}

bool ParseContext::releaseBefore(std::size_t end)
{
    if (!linkMemos_.empty()) {
        if (furthestLink_ >= end) {
            return false;
        }
        // Reads start at or after `end` from now on, so these are never asked for again.
        linkMemos_.clear();
        linkSlots_.clear();
    }
    arena_.reset();
    return true;
}

void ParseContext::rememberLink(std::size_t position, LinkMemo memo)
{
    if (!memo.link && position < text_.size() && !linkInTable(position)) {
        if (failedLinks_.empty()) {
            failedLinks_.assign(text_.size() / 64 + 1, 0);
        }
        failedLinks_[position / 64] |= std::uint64_t { 1 } << (position % 64);
        return;
    }
    if (memo.link && position / 64 < failedLinks_.size()) {
        failedLinks_[position / 64] &= ~(std::uint64_t { 1 } << (position % 64));
    }
    furthestLink_ = std::max(furthestLink_, position);
    if ((linkMemos_.size() + 1) * 2 > linkSlots_.size()) {
        std::vector<std::pair<std::size_t, std::uint32_t>> old = std::move(linkSlots_);
        linkSlots_.assign(old.empty() ? 64 : old.size() * 2, { 0, 0 });
        const std::size_t mask = linkSlots_.size() - 1;
        for (const auto& entry : old) {
            if (entry.first != 0) {
                std::size_t slot = slotFor(entry.first - 1, mask);
                while (linkSlots_[slot].first != 0) {
                    slot = (slot + 1) & mask;
                }
                linkSlots_[slot] = entry;
            }
        }
    }
    const std::size_t mask = linkSlots_.size() - 1;
    std::size_t slot = slotFor(position, mask);
    while (linkSlots_[slot].first != 0 && linkSlots_[slot].first != position + 1) {
        slot = (slot + 1) & mask;
    }
    if (linkSlots_[slot].first == position + 1) {
        linkMemos_[linkSlots_[slot].second] = std::move(memo);
        return;
    }
    linkSlots_[slot] = { position + 1, static_cast<std::uint32_t>(linkMemos_.size()) };
    linkMemos_.push_back(std::move(memo));
}

std::optional<std::string_view> Reader::readNumericCharacters(std::size_t max)
{
    const std::size_t start = position_;
    std::size_t taken = 0;
    while (taken < max && currentIsNumeric()) {
        advance();
        ++taken;
    }
    if (taken == 0) {
        return std::nullopt;
    }
    return characters(start, position_);
}

std::size_t Reader::readWhitespaces()
{
    std::size_t count = 0;
    while (currentIsSameLineWhitespace()) {
        advance();
        ++count;
    }
    return count;
}

void Reader::discardWhitespaces()
{
    while (currentIsSameLineWhitespace()) {
        advance();
    }
}

void Reader::discardWhitespacesAndNewlines()
{
    while (currentIsWhitespace()) {
        advance();
    }
}

std::string_view Reader::readUntilEndOfLine()
{
    const std::size_t start = position_;
    const std::size_t newline = context_->nextNewline(position_);
    std::string_view line = characters(start, newline);
    position_ = newline < text_.size() ? characterEnd(newline) : text_.size();
    return line;
}

std::optional<std::string_view> Reader::readUntil(
    char terminator, bool required, bool allowWhitespace, bool allowLineBreaks, char balance)
{
    const std::size_t start = position_;
    const bool terminatorIsSpace = terminator == ' ' || (terminator >= 0x09 && terminator <= 0x0D);
    if (allowWhitespace && !terminatorIsSpace) {
        // The common shapes are answered from the parse's memos, so repeated reads over the same
        // unmatched stretch stay cheap.
        std::optional<std::size_t> found;
        const bool balancedParentheses = balance == '(' && terminator == ')' && !allowLineBreaks;
        if (balancedParentheses) {
            found = context_->balancedCloseParen(position_);
        } else if (balance == 0) {
            // Look no further than the line, unless the parse remembers where this terminator comes next.
            const bool remembered = terminator == ']' || terminator == ')' || terminator == '>';
            const std::size_t limit = allowLineBreaks ? text_.size() : context_->nextNewline(position_);
            const std::size_t at = remembered ? context_->nextExact(terminator, position_)
                                              : context_->nextExact(terminator, position_, limit);
            if (at < limit) {
                found = at;
            }
        }
        if (found || balance == 0 || balancedParentheses) {
            if (found) {
                position_ = *found + 1;
                return characters(start, *found);
            }
            const std::size_t stop = allowLineBreaks ? text_.size() : context_->nextNewline(position_);
            position_ = stop;
            if (required) {
                return std::nullopt;
            }
            return characters(start, stop);
        }
    }
    int depth = 0;
    while (!didReachEnd()) {
        if (currentIs(terminator) && depth == 0) {
            std::string_view result = characters(start, position_);
            ++position_;
            return result;
        }
        if (!allowWhitespace && currentIsSameLineWhitespace()) {
            break;
        }
        if (!allowLineBreaks && currentIsNewline()) {
            break;
        }
        if (balance != 0) {
            if (currentIs(balance)) {
                ++depth;
            }
            if (currentIs(terminator)) {
                --depth;
            }
        }
        advance();
    }
    if (required) {
        return std::nullopt;
    }
    return characters(start, position_);
}

std::string_view trimmingTrailingWhitespaces(std::string_view text)
{
    // The common case, a text ending in an ASCII character that is not whitespace: a character never
    // ends in an ASCII byte unless it is that byte.
    if (!text.empty()) {
        const auto last = static_cast<unsigned char>(text.back());
        if (last < 0x80 && last != ' ' && (last < 0x09 || last > 0x0D)) {
            return text;
        }
    }
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = Unicode::characterStartBefore(text, end);
        if (!Unicode::isWhitespace(text, start)) {
            break;
        }
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trimmingLeadingWhitespaces(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && Unicode::isWhitespace(text, start)) {
        start = Unicode::characterEnd(text, start);
    }
    return text.substr(start);
}

} // namespace MarkdownEngine
