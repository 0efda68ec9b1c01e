/*
 * Decodes UTF-8 and, on top of that, finds the bounds of characters, classifies code points,
 * lower-cases text and prepares it for output. The base is decode(), which has no failure result:
 * a malformed byte comes back as U+FFFD with length 1, while a real U+FFFD has length 3, and
 * callers tell the two apart by that length. Character bounds come from one rule about
 * neighbouring code points, applied forwards or backwards. The two output functions copy unchanged
 * stretches whole and interrupt them only for what they replace. Indices are byte offsets, and
 * nothing is kept between calls.
 */
#include "Tolvane/Markdown/Engine/Unicode.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

namespace MarkdownEngine::Unicode
{

namespace
{

// Bytes of the form 10xxxxxx, which can't begin a sequence.
bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Nothing joins to these on either side, apart from LF to a CR before it. ASCII is answered
// without asking ICU.
bool isControlLike(char32_t c)
{
    if (c < 0x80) {
        return c < 0x20 || c == 0x7F;
    }
    const auto gcb = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_CONTROL || gcb == U_GCB_CR || gcb == U_GCB_LF;
}

// Combining marks, variation selectors, the zero width joiner and spacing vowel signs are of this
// kind. The first combining mark is U+0300, so lower code points need no lookup.
bool extendsCharacter(char32_t c)
{
    if (c < 0x300) {
        return false;
    }
    const auto gcb = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

constexpr char32_t kZeroWidthJoiner = 0x200D;

// Whether the code point `next` belongs to the same character as the code point `previous` before it.
bool joins(char32_t previous, char32_t next)
{
    // CR is control-like itself, so the pair CR LF has to be settled before the next test. That
    // test in turn must precede the one for marks: a combining mark after a line feed starts a
    // character of its own.
    if (previous == '\r') {
        return next == '\n';
    }
    if (isControlLike(previous)) {
        return false;
    }
    if (extendsCharacter(next)) {
        return true;
    }
    // An emoji sequence goes on after its joiner, while a letter after a joiner starts a new
    // character.
    return previous == kZeroWidthJoiner && next >= 0x80
        && u_hasBinaryProperty(static_cast<UChar32>(next), UCHAR_EXTENDED_PICTOGRAPHIC);
}

// Needs i > 0. It steps back over at most three continuation bytes, as no sequence is longer than
// four, and accepts the code point only if it ends exactly at i. For C3 A9 and i = 2 it decodes
// two bytes from 0. For "a" and a stray 80, the decoded "a" ends at 1, so the stray byte is
// returned alone.
Decoded decodeBefore(std::string_view text, std::size_t i)
{
    std::size_t k = i - 1;
    std::size_t steps = 0;
    while (k > 0 && steps < 3 && isContinuation(static_cast<unsigned char>(text[k]))) {
        --k;
        ++steps;
    }
    const Decoded d = decode(text, k);
    if (k + d.length == i) {
        return d;
    }
    return { 0xFFFD, 1 };
}

} // namespace

// Needs i < text.size(). E2 82 AC starts with c = 2, which becomes 0x82 and then 0x20AC, with
// length 3. Each failure consumes one byte, so a scan moves on in any case and tries again at the
// next byte.
Decoded decode(std::string_view text, std::size_t i)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        return { b0, 1 };
    }
    std::size_t length = 0;
    char32_t c = 0;
    // C0 and C1 could only begin overlong forms, and bytes from F5 up only values past U+10FFFF,
    // so neither is taken as a lead byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
    } else {
        return { 0xFFFD, 1 };
    }
    if (i + length > text.size()) {
        return { 0xFFFD, 1 };
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if (!isContinuation(b)) {
            return { 0xFFFD, 1 };
        }
        c = (c << 6) | (b & 0x3F);
    }
    // The lead byte doesn't rule out everything: E0 80 80 would be an overlong zero, F4 90 80 80
    // is 0x110000 and ED A0 80 is the surrogate D800.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return { 0xFFFD, 1 };
    }
    return { c, length };
}

// Compares only the latest code point with the next one, so the walk is linear in the character's
// length. Needs i < text.size(); started inside a character, it returns the end of that same
// character.
std::size_t characterEndSlow(std::string_view text, std::size_t i)
{
    Decoded current = decode(text, i);
    std::size_t end = i + current.length;
    while (end < text.size()) {
        const Decoded next = decode(text, end);
        if (!joins(current.codePoint, next.codePoint)) {
            break;
        }
        end += next.length;
        current = next;
    }
    return end;
}

// The mirror of characterEndSlow(): needs i > 0 and walks back for as long as neighbours join.
std::size_t characterStartBefore(std::string_view text, std::size_t i)
{
    const auto last = static_cast<unsigned char>(text[i - 1]);
    if (last < 0x80) {
        if (last == '\n' && i >= 2 && text[i - 2] == '\r') {
            return i - 2;
        }
        // A control character, the first byte of the text and an ASCII character after another one
        // each stand alone, so they are settled without decoding.
        if (last < 0x20 || last == 0x7F || i < 2 || static_cast<unsigned char>(text[i - 2]) < 0x80) {
            return i - 1;
        }
    }
    Decoded current = decodeBefore(text, i);
    std::size_t start = i - current.length;
    while (start > 0) {
        const Decoded previous = decodeBefore(text, start);
        if (!joins(previous.codePoint, current.codePoint)) {
            break;
        }
        start -= previous.length;
        current = previous;
    }
    return start;
}

// These are the code points with the Unicode White_Space property; the zero width space U+200B is
// not one of them.
bool isWhitespaceCodePoint(char32_t c)
{
    if (c < 0x80) {
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    }
    return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Each of these is whitespace too, which lets isSameLineWhitespaceSlow() work by exclusion.
bool isNewlineCodePoint(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Wider than the decimal digits: fractions such as U+00BD and Roman numeral signs count as well,
// so a match can't be turned into a value by subtracting '0'.
bool isNumericCodePoint(char32_t c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Like the three functions after it, needs i < text.size(). A malformed byte decodes to U+FFFD,
// which is in none of the classes, so the answer for it is false.
bool isWhitespaceSlow(std::string_view text, std::size_t i)
{
    return isWhitespaceCodePoint(decode(text, i).codePoint);
}

bool isNewlineSlow(std::string_view text, std::size_t i)
{
    return isNewlineCodePoint(decode(text, i).codePoint);
}

bool isSameLineWhitespaceSlow(std::string_view text, std::size_t i)
{
    const char32_t c = decode(text, i).codePoint;
    return isWhitespaceCodePoint(c) && !isNewlineCodePoint(c);
}

bool isNumericSlow(std::string_view text, std::size_t i)
{
    return isNumericCodePoint(decode(text, i).codePoint);
}

// Text with a byte from 80 up goes through ICU, whose case mapping may change the length: U+0130
// has two bytes and its lower case three. When ICU fails, the text is returned as it was, ASCII
// capitals included.
std::string lowercased(std::string_view text)
{
    bool ascii = true;
    for (char ch : text) {
        if (static_cast<unsigned char>(ch) >= 0x80) {
            ascii = false;
            break;
        }
    }
    std::string result(text);
    if (ascii) {
        for (char& ch : result) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, void (*)(UCaseMap*)> map(ucasemap_open("", 0, &status), ucasemap_close);
    if (U_FAILURE(status) || !map) {
        return result;
    }
    std::string lowered(text.size() + 16, '\0');
    status = U_ZERO_ERROR;
    int32_t length = ucasemap_utf8ToLower(map.get(), lowered.data(), static_cast<int32_t>(lowered.size()),
        text.data(), static_cast<int32_t>(text.size()), &status);
    // On overflow ICU reports the length it needs, so the second call has room enough. The status
    // has to be reset first, since ICU functions return at once when handed a failure code.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        lowered.assign(static_cast<std::size_t>(length), '\0');
        status = U_ZERO_ERROR;
        length = ucasemap_utf8ToLower(map.get(), lowered.data(), static_cast<int32_t>(lowered.size()),
            text.data(), static_cast<int32_t>(text.size()), &status);
    }
    if (U_FAILURE(status)) {
        return result;
    }
    lowered.resize(static_cast<std::size_t>(length));
    return lowered;
}

namespace
{

// Plain range tests don't depend on the locale, and a byte of a longer UTF-8 sequence matches none
// of them, whether char is signed or not.
bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

// Expects "&" at i and returns the number of bytes up to and including ";", or 0. "&amp;" gives 5
// and "&#x41;" gives 6. Only the form is checked: a name is not looked up, and a number need not
// be a valid code point.
std::size_t characterReferenceLength(std::string_view text, std::size_t i)
{
    const std::size_t n = text.size();
    std::size_t k = i + 1;
    if (k < n && text[k] == '#') {
        ++k;
        const bool hex = k < n && (text[k] == 'x' || text[k] == 'X');
        if (hex) {
            ++k;
        }
        const std::size_t digitsStart = k;
        // With an eighth decimal or a seventh hexadecimal digit the loop stops on that digit
        // instead of on ";", so longer numbers give 0.
        const std::size_t maxDigits = hex ? 6 : 7;
        while (k < n && k - digitsStart < maxDigits
            && (hex ? isAsciiHexDigit(text[k]) : isAsciiDigit(text[k]))) {
            ++k;
        }
        if (k == digitsStart || k >= n || text[k] != ';') {
            return 0;
        }
        return k + 1 - i;
    }
    if (k >= n || !isAsciiLetter(text[k])) {
        return 0;
    }
    const std::size_t nameStart = k;
    // The limit of 32 also bounds the work done for an "&" in front of a very long word.
    while (k < n && k - nameStart < 32 && (isAsciiLetter(text[k]) || isAsciiDigit(text[k]))) {
        ++k;
    }
    if (k >= n || text[k] != ';') {
        return 0;
    }
    return k + 1 - i;
}

namespace
{

constexpr char32_t kZeroWidthNonJoiner = 0x200C;

// The macro checks neither the buffer nor the value: c must be a valid code point, and
// U8_MAX_LENGTH bytes have room for any of those.
void appendCodePoint(std::string& out, char32_t c)
{
    char units[U8_MAX_LENGTH];
    int32_t count = 0;
    U8_APPEND_UNSAFE(units, count, static_cast<UChar32>(c));
    out.append(units, static_cast<std::size_t>(count));
}

// Signs a font draws as nothing or as a blank although they are assigned, neither spaces nor format
// characters and not default-ignorable: the object replacement character, the blank Braille pattern and
// the musical null notehead.
constexpr char32_t kObjectReplacement = 0xFFFC;
constexpr char32_t kBrailleBlank = 0x2800;
constexpr char32_t kNullNotehead = 0x1D159;

// Any character but the ASCII space that a page draws as nothing or as a blank, or that acts on the
// text around it unseen (all format characters do: they steer the layout, or stand for what the page
// leaves out, as the interlinear annotation characters do).
bool isHiddenCodePoint(char32_t c)
{
    const auto u = static_cast<UChar32>(c);
    const auto type = u_charType(u);
    // The categories alone would miss signs that the last test adds: variation selectors are marks
    // and the Hangul fillers are letters, yet both are default-ignorable.
    return type == U_CONTROL_CHAR || type == U_UNASSIGNED || type == U_LINE_SEPARATOR
        || type == U_PARAGRAPH_SEPARATOR || type == U_FORMAT_CHAR || (type == U_SPACE_SEPARATOR && c != ' ')
        || c == kObjectReplacement || c == kBrailleBlank || c == kNullNotehead
        || u_hasBinaryProperty(u, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

// A character (grapheme cluster) and whether it is a whole RGI emoji.
struct Cluster {
    std::size_t start = 0;
    std::size_t stop = 0;
    bool isEmoji = false;

    // A new cluster is empty and holds no code point, because end is then at least 1 and stop is
    // 0.
    bool holds(std::size_t i, std::size_t end) const { return start <= i && end <= stop; }
};

// The character around the code point at [i, end). Finding its bounds walks the whole character, so a
// caller keeps the result for the character's other code points: a character of a letter and thousands
// of variation selectors would otherwise be walked once for each of them.
Cluster clusterAround(std::string_view text, std::size_t i, std::size_t end)
{
    Cluster cluster;
    cluster.start = characterStartBefore(text, end);
    cluster.stop = characterEnd(text, cluster.start);
    // If the walk back did not reach i, the code point stands for itself and counts as no emoji,
    // so the result still covers it.
    if (cluster.start > i) {
        cluster.start = i;
        cluster.stop = end;
        return cluster;
    }
    // The longest emoji sequence has ten code points; a longer character is none.
    constexpr int32_t room = 64;
    UChar units[room];
    int32_t count = 0;
    for (std::size_t k = cluster.start; k < cluster.stop;) {
        const Decoded d = decode(text, k);
        // One code point can take two UTF-16 units and the append macro doesn't check the room,
        // hence the + 2. Returning here leaves isEmoji false.
        if ((d.codePoint == 0xFFFD && d.length == 1) || count + 2 > room) {
            return cluster;
        }
        U16_APPEND_UNSAFE(units, count, static_cast<UChar32>(d.codePoint));
        k += d.length;
    }
    cluster.isEmoji = u_stringHasBinaryProperty(units, count, UCHAR_RGI_EMOJI) != 0;
    return cluster;
}

// A letter of a script whose letters join: cursively (Arabic, Syriac, N'Ko, Mongolian and their kin)
// or into conjuncts (the Indic scripts and their kin).
bool isJoiningLetter(char32_t c)
{
    const auto u = static_cast<UChar32>(c);
    // The category has to be tested as well: the zero width joiner has a joining type of its own,
    // join-causing, but is a format character and no letter.
    if ((U_GET_GC_MASK(u) & U_GC_L_MASK) == 0) {
        return false;
    }
    const auto joining = u_getIntPropertyValue(u, UCHAR_JOINING_TYPE);
    return joining == U_JT_DUAL_JOINING || joining == U_JT_LEFT_JOINING || joining == U_JT_RIGHT_JOINING
        || joining == U_JT_JOIN_CAUSING
        || u_getIntPropertyValue(u, UCHAR_INDIC_SYLLABIC_CATEGORY) != U_INSC_OTHER;
}

UScriptCode scriptOf(char32_t c)
{
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    return U_SUCCESS(status) ? script : USCRIPT_INVALID_CODE;
}

// Whether the joiner or non-joiner at [i, end) stands between two letters of one joining script (the
// letter before may carry marks, such as the virama of an Indic conjunct).
bool joinsLetters(std::string_view text, std::size_t i, std::size_t end)
{
    // A letter is needed on both sides, so a joiner at either end of the text joins nothing.
    if (i == 0 || end >= text.size()) {
        return false;
    }
    const Decoded after = decode(text, end);
    if (!isJoiningLetter(after.codePoint)) {
        return false;
    }
    std::size_t k = i;
    // At most eight code points are examined, so the letter may carry up to seven marks and a long
    // run of marks can't make each joiner costly. In Devanagari ka, virama, joiner, ssa, the
    // virama is passed over and ka is a joining letter of the same script as ssa, so the joiner is
    // accepted.
    for (int marks = 0; k > 0 && marks < 8; ++marks) {
        const Decoded before = decodeBefore(text, k);
        k -= before.length;
        if ((U_GET_GC_MASK(static_cast<UChar32>(before.codePoint)) & U_GC_M_MASK) != 0) {
            // A mark that is itself marked (a grapheme joiner) parts the letters.
            if (isHiddenCodePoint(before.codePoint)) {
                return false;
            }
            continue;
        }
        return isJoiningLetter(before.codePoint) && scriptOf(before.codePoint) == scriptOf(after.codePoint);
    }
    return false;
}

} // namespace

// Bytes from runStart up to i are accepted but not yet copied. Each replacement first writes them
// out and then moves runStart past the replaced bytes, so nothing is lost or doubled. A hidden
// code point becomes a single U+FFFD, whatever its length, and so does each malformed byte.
void appendMarkingHidden(std::string& out, std::string_view text)
{
    const std::size_t n = text.size();
    std::size_t runStart = 0;
    std::size_t i = 0;
    Cluster cluster;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x20 && b < 0x7F) {
            ++i;
            continue;
        }
        if (b < 0x80) {
            if (b == '\n' || b == '\t') {
                ++i;
                continue;
            }
            out.append(text.data() + runStart, i - runStart);
            // The control pictures follow the order of ASCII from U+2400, so 1B becomes U+241B;
            // DEL has its picture at U+2421. A carriage return is replaced as well, even before a
            // line feed.
            appendCodePoint(out, b == 0x7F ? char32_t { 0x2421 } : char32_t { 0x2400 } + b);
            runStart = ++i;
            continue;
        }
        const Decoded d = decode(text, i);
        const std::size_t end = i + d.length;
        const bool malformed = d.codePoint == 0xFFFD && d.length == 1;
        if (!malformed) {
            if (!isHiddenCodePoint(d.codePoint)) {
                i = end;
                continue;
            }
            const bool joiner = d.codePoint == kZeroWidthJoiner || d.codePoint == kZeroWidthNonJoiner;
            // The cluster found last is used again while it covers the code point. The non-joiner
            // needs no lookup, as it is part of no emoji sequence.
            if (d.codePoint != kZeroWidthNonJoiner && !cluster.holds(i, end)) {
                cluster = clusterAround(text, i, end);
            }
            // U+FE0F stays after the heart U+2764, where it completes an emoji, but is replaced
            // after the letter a. Joiner and non-joiner also stay between letters whose shapes
            // they steer.
            if ((d.codePoint != kZeroWidthNonJoiner && cluster.isEmoji)
                || (joiner && joinsLetters(text, i, end))) {
                i = end;
                continue;
            }
        }
        out.append(text.data() + runStart, i - runStart);
        appendCodePoint(out, 0xFFFD);
        runStart = i = end;
    }
    // The stretch after the last replacement is still waiting to be copied.
    out.append(text.data() + runStart, n - runStart);
}

// Single quotes are left as they are, so the value has to stand in double quotes. "a&amp;b&c"
// becomes "a&amp;b&amp;c".
void appendEscapedAttribute(std::string& out, std::string_view text)
{
    std::size_t runStart = 0;
    for (std::size_t i = Scan::findAny<'<', '>', '"', '&'>(text, 0); i < text.size();
         i = Scan::findAny<'<', '>', '"', '&'>(text, i + 1)) {
        std::string_view replacement;
        switch (text[i]) {
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        default:
            // The "&" of a reference already there must not be escaped twice. runStart stays put,
            // so it is copied along with the text around it.
            if (characterReferenceLength(text, i) != 0) {
                continue;
            }
            replacement = "&amp;";
            break;
        }
        out.append(text.data() + runStart, i - runStart);
        out.append(replacement);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

} // namespace MarkdownEngine::Unicode
