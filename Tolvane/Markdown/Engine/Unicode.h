#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Character handling of the engine. A character is a user-perceived character (a base code point with
// the marks and joiners that attach to it, or a CR LF pair). Text is UTF-8 held as bytes; malformed
// bytes count as one character each. Everything here has an ASCII fast path.
namespace MarkdownEngine::Unicode
{

struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

// The code point at byte offset i (i < text.size()); a malformed sequence decodes as U+FFFD of length 1.
Decoded decode(std::string_view text, std::size_t i);

// The byte offset where the character that starts at i ends.
std::size_t characterEndSlow(std::string_view text, std::size_t i);
inline std::size_t characterEnd(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    const auto b = static_cast<unsigned char>(text[i]);
    if (i + 1 >= n) {
        return b < 0x80 ? n : characterEndSlow(text, i);
    }
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (b < 0x80 && next < 0x80) {
        return (b == '\r' && next == '\n') ? i + 2 : i + 1;
    }
    return characterEndSlow(text, i);
}

// The byte offset where the character that ends at i starts (i > 0, i on a character boundary).
std::size_t characterStartBefore(std::string_view text, std::size_t i);

bool isWhitespaceCodePoint(char32_t c);
bool isNewlineCodePoint(char32_t c);
bool isNumericCodePoint(char32_t c);

// Classes of the character starting at i (decided by its first code point, as the engine defines them).
// ASCII is answered here, in line; the rest decodes the code point.
bool isWhitespaceSlow(std::string_view text, std::size_t i);
bool isNewlineSlow(std::string_view text, std::size_t i);
bool isSameLineWhitespaceSlow(std::string_view text, std::size_t i);
bool isNumericSlow(std::string_view text, std::size_t i);
inline bool isWhitespace(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    return b < 0x80 ? b == ' ' || (b >= 0x09 && b <= 0x0D) : isWhitespaceSlow(text, i);
}
inline bool isNewline(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    return b < 0x80 ? b >= 0x0A && b <= 0x0D : isNewlineSlow(text, i);
}
inline bool isSameLineWhitespace(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    return b < 0x80 ? b == ' ' || b == '\t' : isSameLineWhitespaceSlow(text, i);
}
inline bool isNumeric(std::string_view text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    return b < 0x80 ? b >= '0' && b <= '9' : isNumericSlow(text, i);
}

// The default lower-case mapping of a whole text.
std::string lowercased(std::string_view text);

// Length of the character reference (&name;, &#123; or &#x1F;) at text[i] == '&', or 0 when the
// ampersand starts none.
std::size_t characterReferenceLength(std::string_view text, std::size_t i);

// Byte scans that test eight bytes at a time: each returns the position of the first byte at or after
// `from` that may be what the caller looks for (an exact hit for the ASCII characters), or the end.
namespace Scan
{

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;

// Nonzero when some byte of `word` is zero.
constexpr std::uint64_t hasZeroByte(std::uint64_t word)
{
    return (word - kOnes) & ~word & kHighs;
}

template <char... Characters> std::size_t findAny(std::string_view text, std::size_t from)
{
    const std::size_t n = text.size();
    const char* data = text.data();
    std::size_t i = from;
    for (;;) {
        while (i + 8 <= n) {
            std::uint64_t word;
            __builtin_memcpy(&word, data + i, 8);
            if ((hasZeroByte(word ^ (kOnes * static_cast<unsigned char>(Characters))) | ...)) {
                break;
            }
            i += 8;
        }
        const std::size_t stop = std::min(i + 8, n);
        for (; i < stop; ++i) {
            if (((data[i] == Characters) || ...)) {
                return i;
            }
        }
        if (i >= n) {
            return n;
        }
    }
}

// The first byte before `to` that is an ASCII line break (LF, VT, FF, CR) or the first byte of a possible
// line break past ASCII (U+0085, U+2028, U+2029); `to` when there is none.
inline std::size_t findNewlineCandidate(std::string_view text, std::size_t from, std::size_t to)
{
    const char* data = text.data();
    std::size_t i = from;
    for (;;) {
        while (i + 8 <= to) {
            std::uint64_t word;
            __builtin_memcpy(&word, data + i, 8);
            // Every byte within 0x0E..0x7F: nothing to look at in this word.
            if ((((word - kOnes * 0x0E) | word) & kHighs) != 0) {
                break;
            }
            i += 8;
        }
        const std::size_t stop = std::min(i + 8, to);
        for (; i < stop; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if ((b >= 0x0A && b <= 0x0D) || b == 0xC2 || b == 0xE2) {
                return i;
            }
        }
        if (i >= to) {
            return to;
        }
    }
}

} // namespace Scan

// Appends UTF-8 text with every character that a page draws as nothing, or that acts on the text around
// it unseen, written as a visible mark in its place: a control character (not the line feed or the tab)
// as its control picture (U+2400 on), any other as U+FFFD. Those are the controls, the line and
// paragraph separators, every format character (general category Cf), every space but the ASCII one
// (Zs: the no-break space, the ideographic space...), every default-ignorable code point, every
// unassigned one, the signs fonts draw as a blank or as nothing (U+FFFC, U+2800, U+1D159) and a
// malformed byte.
// Two kinds of them stay, since they draw by their effect: any inside a valid (RGI) emoji sequence (the
// joiners, variation selectors and tags of 👨‍👩‍👧, ❤️ or a flag of a country's part), and a
// zero-width joiner or non-joiner between two letters of a script whose letters join (Arabic, Syriac, the
// Indic scripts and their kin). ASCII text other than controls is copied as it stands. HTML markup passes
// unchanged.
void appendMarkingHidden(std::string& out, std::string_view text);

// Appends text escaped for an attribute value between double quotes: <, >, " always, & unless it
// starts a character reference.
void appendEscapedAttribute(std::string& out, std::string_view text);

} // namespace MarkdownEngine::Unicode
