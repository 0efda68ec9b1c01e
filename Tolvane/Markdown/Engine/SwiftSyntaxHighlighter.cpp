/*
 * Colours Swift source as HTML in one left-to-right pass. A Lexer cuts the text into tokens,
 * choosing between code and string rules by a stack of open strings and interpolations, and hands
 * each piece to a Writer, which escapes it and wraps it in a span for its kind. There is no parser
 * behind this: the kind of a name follows from its spelling, the character after it and the last
 * significant token. Source text is passed on in order with none dropped, so unfinished input
 * still comes out whole. The state of a pass lives in the Lexer and Writer, not in the
 * highlighter.
 */
#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstddef>
#include <vector>

namespace
{

using Kind = SwiftSyntaxHighlighter::TokenKind;
// Ties kindCount to the enumerators: the array of opening tags has kindCount entries and is
// indexed by the kind's value.
static_assert(static_cast<std::size_t>(Kind::preprocessing) + 1 == SwiftSyntaxHighlighter::kindCount);

bool isAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
bool isAsciiUpper(unsigned char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || isAsciiUpper(c);
}
bool isHexDigit(unsigned char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Any byte of a multi-byte UTF-8 sequence counts as a letter: Swift identifiers may hold such
// characters, and keeping the sequence whole keeps the output valid UTF-8. "$" starts closure
// arguments ($0) and projected values ($text).
bool isIdentifierStart(unsigned char c)
{
    return c == '_' || c == '$' || isAsciiLetter(c) || c >= 0x80;
}
bool isIdentifierChar(unsigned char c)
{
    return isIdentifierStart(c) || isAsciiDigit(c);
}
// The newline is left out on purpose: codeStep handles it apart, because a line break can end an
// open string.
bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// Kept sorted: looked up with a binary search.
constexpr std::string_view kKeywords[] = {
    "Self",
    "actor",
    "as",
    "associatedtype",
    "async",
    "await",
    "break",
    "case",
    "catch",
    "class",
    "continue",
    "convenience",
    "default",
    "defer",
    "deinit",
    "didSet",
    "do",
    "else",
    "enum",
    "extension",
    "fallthrough",
    "false",
    "fileprivate",
    "final",
    "for",
    "func",
    "get",
    "guard",
    "if",
    "import",
    "in",
    "indirect",
    "infix",
    "init",
    "inout",
    "internal",
    "is",
    "isolated",
    "lazy",
    "let",
    "macro",
    "mutating",
    "nil",
    "nonisolated",
    "nonmutating",
    "open",
    "operator",
    "override",
    "postfix",
    "precedencegroup",
    "prefix",
    "private",
    "protocol",
    "public",
    "repeat",
    "required",
    "rethrows",
    "return",
    "self",
    "set",
    "some",
    "static",
    "struct",
    "subscript",
    "super",
    "switch",
    "throw",
    "throws",
    "true",
    "try",
    "typealias",
    "unowned",
    "var",
    "weak",
    "where",
    "while",
};
// The order is by byte value, so "Self" comes before "actor". The range table below relies on it:
// words with the same first letter must be neighbours.
static_assert(std::is_sorted(std::begin(kKeywords), std::end(kKeywords)));

// Most names are not keywords: a length check and the range of keywords with the same first letter
// turn them away after a few character comparisons.
constexpr std::size_t kLongestKeyword = 15;
// Sorted keywords that share a first letter sit together: this gives each first letter its range.
struct KeywordRange {
    unsigned char begin = 0;
    unsigned char end = 0;
};
// Built at compile time. An entry with begin equal to end is empty, so the first keyword of a
// letter sets begin and each later one only pushes end. For 'a' the words sit at indices 1 to 5,
// giving begin 1 and end 6; letters that start no keyword keep 0 and 0 and cost no comparison.
constexpr std::array<KeywordRange, 256> kKeywordRanges = [] {
    std::array<KeywordRange, 256> table {};
    for (std::size_t k = 0; k < std::size(kKeywords); ++k) {
        KeywordRange& range = table[static_cast<unsigned char>(kKeywords[k].front())];
        if (range.begin == range.end)
            range.begin = static_cast<unsigned char>(k);
        range.end = static_cast<unsigned char>(k + 1);
    }
    return table;
}();
// Indices and the one-past-the-end value are stored in an unsigned char, so a longer list would
// wrap around.
static_assert(std::size(kKeywords) < 256);

// The size check comes first, since it also keeps word[0] from being read on an empty name. The
// range already guarantees the first letter, so the comparison starts at the second. Matching is
// case-sensitive.
bool isKeyword(std::string_view word)
{
    if (word.size() < 2 || word.size() > kLongestKeyword)
        return false;
    const KeywordRange range = kKeywordRanges[static_cast<unsigned char>(word[0])];
    for (std::size_t k = range.begin; k < range.end; ++k) {
        const std::string_view keyword = kKeywords[k];
        if (keyword.size() != word.size())
            continue;
        // Names are short: a plain loop beats a call into the C library's memcmp here.
        std::size_t c = 1;
        while (c < word.size() && keyword[c] == word[c])
            ++c;
        if (c == word.size())
            return true;
    }
    return false;
}
// Guards the size check in isKeyword: a keyword outside these lengths would sit in the table and
// never be found.
static_assert(std::all_of(std::begin(kKeywords), std::end(kKeywords),
    [](std::string_view k) { return k.size() >= 2 && k.size() <= kLongestKeyword; }));

// Accessor names are keywords only where an accessor can stand (after "{", "}" or another accessor
// name, as in "{ get set }"); elsewhere they are ordinary names such as a variable called "set".
bool isAccessorName(std::string_view word)
{
    return word == "get" || word == "set" || word == "willSet" || word == "didSet";
}

// Keywords that end an expression, so a following "." is a member access, not an implicit member.
bool isExpressionKeyword(std::string_view word)
{
    return word == "self" || word == "Self" || word == "super" || word == "true" || word == "false"
        || word == "nil";
}

// Writes tokens as HTML. A run of tokens of one kind separated only by white space shares one span.
class Writer
{
public:
    Writer(std::string& out, const std::array<std::string, SwiftSyntaxHighlighter::kindCount>& openTags)
        : out(out)
        , openTags(openTags)
    {
    }

    // Holds white space back until the next token shows whether it belongs inside the current span
    // or after it. Pieces that touch in the source, such as a newline and the indentation after
    // it, are joined by widening the view, without copying.
    void whitespace(std::string_view text)
    {
        if (!pending.empty() && pending.data() + pending.size() == text.data()) {
            pending = std::string_view(pending.data(), pending.size() + text.size());
            return;
        }
        flushPending();
        pending = text;
    }

    void token(Kind kind, std::string_view text)
    {
        // Empty pieces do occur: between two interpolations that touch, the string part has no
        // characters. Without this check each would produce an empty span.
        if (text.empty())
            return;
        // On a change of kind the span is closed before the held white space is written, so the
        // space falls between the spans. With the same kind the space goes inside the span that is
        // still open: two comment lines in a row share one span, line break included.
        if (kind != open) {
            closeSpan();
            flushPending();
            if (kind != Kind::plain) {
                out += openTags[static_cast<std::size_t>(kind)];
                open = kind;
            }
        } else {
            flushPending();
        }
        SwiftSyntaxHighlighter::appendEscaped(out, text);
    }

    // Has to run once after the last token; until then the closing tag and any trailing white
    // space are missing from the output.
    void finish()
    {
        closeSpan();
        flushPending();
    }

private:
    void closeSpan()
    {
        if (open != Kind::plain) {
            out += "</span>";
            open = Kind::plain;
        }
    }
    void flushPending()
    {
        out += pending; // white space needs no escaping
        pending = {};
    }

    std::string& out;
    const std::array<std::string, SwiftSyntaxHighlighter::kindCount>& openTags;
    // The kind of the span now open; plain doubles as "no span", as plain text gets none.
    Kind open = Kind::plain;
    // A view into the source, not a copy, so the source must stay alive until finish.
    std::string_view pending;
};

// What the last significant token was; decides how "." and accessor names read.
enum class Previous { none, expression, memberDot, openBrace, closeBrace, accessor, other };

// One level of nesting. An empty stack means top-level code. An interpolation is pushed on top of
// the string that holds it and may in turn hold further strings, so in "a\(f("b"))" the stack is
// string, interpolation, string while b is read.
struct Frame {
    enum class Type { interpolation, string, multiLineString };
    Type type;
    std::size_t hashes = 0; // raw-string delimiter length (#"..."#)
    std::size_t parenDepth = 0; // open parentheses inside an interpolation
};

class Lexer
{
public:
    Lexer(std::string_view src, Writer& writer)
        : src(src)
        , w(writer)
    {
    }

    // The top of the stack picks the rules for each step: string text for the two string types,
    // code for an interpolation or an empty stack. Both steps may push or pop, so the choice is
    // made anew each time.
    void run()
    {
        while (i < src.size()) {
            if (!stack.empty() && stack.back().type != Frame::Type::interpolation)
                stringStep();
            else
                codeStep();
        }
        // A string opened by the very last characters never reached stringStep.
        if (stringOpen)
            emit(Kind::string, stringStart, src.size());
        w.finish();
    }

private:
    // Gives 0 past the end, a value that belongs to none of the character classes, so look-ahead
    // needs no bounds check of its own. The unsigned result matters too: bytes from 0x80 up must
    // compare as large, not negative.
    unsigned char at(std::size_t index) const { return index < src.size() ? src[index] : 0; }
    bool startsWith(std::size_t index, std::string_view text) const
    {
        // The index is clamped because substr throws when its start lies past the end.
        return src.substr(std::min(index, src.size()), text.size()) == text;
    }
    std::size_t countRun(std::size_t index, char c) const
    {
        std::size_t j = index;
        while (j < src.size() && src[j] == c)
            ++j;
        return j - index;
    }
    std::string_view slice(std::size_t from, std::size_t to) const { return src.substr(from, to - from); }

    // Reads one token of code at i. The order of the tests matters: comments go before punctuation
    // because both start with "/", and a run of "#" is tried as a raw string before it is taken
    // for a directive.
    void codeStep()
    {
        const unsigned char c = src[i];
        if (c == '\n') {
            // A single-line string cannot continue past its line; drop an interpolation left open in
            // one, so a stray quote colours one line and no more.
            if (stack.size() >= 2 && stack.back().type == Frame::Type::interpolation
                && stack[stack.size() - 2].type == Frame::Type::string) {
                // Two pops, the interpolation and then its string, so that the next line starts as
                // code again. An interpolation inside a multi-line string is kept, since that
                // string may go on.
                stack.pop_back();
                stack.pop_back();
            }
            w.whitespace(slice(i, i + 1));
            ++i;
            return;
        }
        if (isBlank(c)) {
            std::size_t j = i;
            while (j < src.size() && isBlank(src[j]))
                ++j;
            w.whitespace(slice(i, j));
            i = j;
            return;
        }
        if (c == '/' && at(i + 1) == '/') {
            std::size_t j = i;
            while (j < src.size() && src[j] != '\n')
                ++j;
            // Stops before the newline, which then gets its own step. Comments leave previous
            // alone, so a "." after one still joins the expression before it.
            emit(Kind::comment, i, j);
            return;
        }
        if (c == '/' && at(i + 1) == '*') {
            blockComment();
            return;
        }
        if (c == '"') {
            openString(0);
            return;
        }
        if (c == '#') {
            const std::size_t hashes = countRun(i, '#');
            // With #"a"# the run is 1 and the quote follows, so a raw string opens. For #if the
            // run is also 1 but a letter follows, which makes it a directive.
            if (at(i + hashes) == '"') {
                openString(hashes);
                return;
            }
            if (hashes == 1 && isIdentifierStart(at(i + 1))) {
                emit(Kind::preprocessing, i, identifierEnd(i + 1));
                previous = Previous::other;
                return;
            }
            emit(Kind::plain, i, i + hashes);
            previous = Previous::other;
            return;
        }
        if (c == '@' && isIdentifierStart(at(i + 1))) {
            emit(Kind::preprocessing, i, identifierEnd(i + 1));
            previous = Previous::other;
            return;
        }
        if (isAsciiDigit(c)) {
            emit(Kind::number, i, numberEnd(i));
            previous = Previous::expression;
            return;
        }
        if (isIdentifierStart(c)) {
            identifier(i, identifierEnd(i), false);
            return;
        }
        if (c == '`') {
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != '`' && src[j] != '\n')
                ++j;
            // Needs a closing backtick on the same line and at least one character between the
            // two; otherwise the backtick stands alone as plain text.
            if (at(j) == '`' && j > i + 1) {
                identifier(i, j + 1, true);
                return;
            }
            emit(Kind::plain, i, i + 1);
            previous = Previous::other;
            return;
        }
        if (c == '.') {
            dot();
            return;
        }
        punctuation(c);
    }

    // Counts depth because Swift block comments nest: with one comment inside another, depth goes
    // 1, 2, 1, 0 and only the last closer ends the token. Stepping by two keeps the star of an
    // opener from also serving as the start of a closer. An unclosed comment runs to the end of
    // the text.
    void blockComment()
    {
        std::size_t depth = 0;
        std::size_t j = i;
        while (j < src.size()) {
            if (src[j] == '/' && at(j + 1) == '*') {
                ++depth;
                j += 2;
            } else if (src[j] == '*' && at(j + 1) == '/') {
                j += 2;
                if (--depth == 0)
                    break;
            } else {
                ++j;
            }
        }
        emit(Kind::comment, i, std::min(j, src.size()));
    }

    // Emits nothing yet: i jumps past the opening delimiter while stringStart stays on its first
    // character, so the delimiter is coloured together with the text after it. The triple quote
    // has to be tested first, since it also begins with a single one.
    void openString(std::size_t hashes)
    {
        const std::size_t quote = i + hashes;
        if (startsWith(quote, "\"\"\"")) {
            stack.push_back({ Frame::Type::multiLineString, hashes, 0 });
            stringStart = i;
            i = quote + 3;
        } else {
            stack.push_back({ Frame::Type::string, hashes, 0 });
            stringStart = i;
            i = quote + 1;
        }
        stringOpen = true;
    }

    // Inside a string literal: runs to the closing delimiter, an interpolation, or (for a
    // single-line string) the end of the line.
    void stringStep()
    {
        const Frame frame = stack.back();
        if (!stringOpen) {
            // Coming back from an interpolation: the string goes on from here.
            stringStart = i;
            stringOpen = true;
        }
        const bool multiLine = frame.type == Frame::Type::multiLineString;
        std::size_t j = i;
        while (j < src.size()) {
            const unsigned char c = src[j];
            if (c == '\n' && !multiLine) {
                // The newline is not part of the token. It is left for codeStep, which may then
                // also drop an interpolation around this string.
                emit(Kind::string, stringStart, j);
                closeString();
                return;
            }
            // An escape needs as many "#" as the delimiter has. In #"..."# a plain \( is ordinary
            // text, while \#( opens an interpolation: with hashes 1, afterHashes is j + 2 and the
            // three characters become one plain token.
            if (c == '\\' && countRun(j + 1, '#') >= frame.hashes) {
                const std::size_t afterHashes = j + 1 + frame.hashes;
                if (at(afterHashes) == '(') {
                    emit(Kind::string, stringStart, j);
                    // Marks the current part as written, so that the next stringStep after the
                    // interpolation sets a new stringStart.
                    stringOpen = false;
                    i = j;
                    emit(Kind::plain, j, afterHashes + 1);
                    stack.push_back({ Frame::Type::interpolation, 0, 0 });
                    previous = Previous::other;
                    return;
                }
                // An escaped character never ends the literal; a line break stays for the check above.
                j = afterHashes;
                if (j < src.size() && src[j] != '\n')
                    ++j;
                continue;
            }
            if (c == '"') {
                const std::size_t quotes = multiLine ? 3 : 1;
                // A quote closes the literal only with enough "#" after it. In #"a"b"# the quote
                // after a is followed by b and stays text; the one after b is followed by "#" and
                // ends it.
                if ((!multiLine || startsWith(j, "\"\"\"")) && countRun(j + quotes, '#') >= frame.hashes) {
                    const std::size_t end = j + quotes + frame.hashes;
                    emit(Kind::string, stringStart, end);
                    closeString();
                    previous = Previous::expression;
                    return;
                }
            }
            ++j;
        }
        // The text ended inside the literal: what there is gets coloured as a string.
        emit(Kind::string, stringStart, src.size());
        closeString();
    }

    void closeString()
    {
        stack.pop_back();
        stringOpen = false;
    }

    std::size_t identifierEnd(std::size_t j) const
    {
        while (j < src.size() && isIdentifierChar(src[j]))
            ++j;
        return j;
    }

    // Expects a digit at j and returns the position after the literal. A "." is taken only when a
    // digit follows, so "1...5" and "1.description" both stop after the 1.
    std::size_t numberEnd(std::size_t j) const
    {
        if (src[j] == '0' && (at(j + 1) == 'x' || at(j + 1) == 'X')) {
            j += 2;
            while (isHexDigit(at(j)) || at(j) == '_')
                ++j;
            if (at(j) == '.' && isHexDigit(at(j + 1))) {
                ++j;
                while (isHexDigit(at(j)) || at(j) == '_')
                    ++j;
            }
            // For "0x1.8p-3" the digits end at 5, on the p; a sign and a digit follow, so reading
            // resumes at 7 and ends at 8.
            if ((at(j) == 'p' || at(j) == 'P') && exponentFollows(j + 1))
                j = digitsEnd(j + 1 + ((at(j + 1) == '+' || at(j + 1) == '-') ? 1 : 0));
            return j;
        }
        if (src[j] == '0' && (at(j + 1) == 'b' || at(j + 1) == 'o')) {
            j += 2;
            while (isAsciiDigit(at(j)) || at(j) == '_')
                ++j;
            return j;
        }
        j = digitsEnd(j);
        if (at(j) == '.' && isAsciiDigit(at(j + 1)))
            j = digitsEnd(j + 1);
        // In "1.5e-3" the e is at 3 and the result is 6. In "2em" no digit follows the e, so the
        // number ends after the 2 and "em" is read as a name.
        if ((at(j) == 'e' || at(j) == 'E') && exponentFollows(j + 1))
            j = digitsEnd(j + 1 + ((at(j + 1) == '+' || at(j + 1) == '-') ? 1 : 0));
        return j;
    }
    // Looks at the position after the exponent letter and accepts a digit, or a sign with a digit
    // behind it. Checking this first keeps a bare "e" or "+" out of the number.
    bool exponentFollows(std::size_t j) const
    {
        return isAsciiDigit(at(j)) || ((at(j) == '+' || at(j) == '-') && isAsciiDigit(at(j + 1)));
    }
    std::size_t digitsEnd(std::size_t j) const
    {
        while (isAsciiDigit(at(j)) || at(j) == '_')
            ++j;
        return j;
    }

    // Chooses the kind of a name and records what it leaves behind for the next token. A call is
    // recognised only by a "(" directly after the name. For a name in backticks, to lies past the
    // closing one, the capital is looked for after the opening one, and the keyword rules are
    // skipped.
    void identifier(std::size_t from, std::size_t to, bool escapedName)
    {
        const std::string_view word = slice(from, to);
        const bool calls = at(to) == '(';
        const bool capitalised = isAsciiUpper(escapedName ? at(from + 1) : at(from));
        Kind kind = Kind::plain;
        Previous next = Previous::expression;
        // After a member dot, words other than self and init lose their keyword meaning:
        // "x.default" is a property and "x.repeat(" a call.
        if (previous == Previous::memberDot) {
            if (!escapedName && (word == "self" || word == "init"))
                kind = Kind::keyword;
            else if (capitalised)
                kind = Kind::type;
            else
                kind = calls ? Kind::call : Kind::property;
        } else if (!escapedName && isKeyword(word)
            && (!isAccessorName(word) || previous == Previous::openBrace || previous == Previous::closeBrace
                || previous == Previous::accessor)) {
            // Most keywords leave previous at other, so the dot in "return .red" starts an
            // implicit member. Words such as self leave expression, so "self.red" is a member
            // access. An accessor name leaves accessor, which lets set count as a keyword in "{
            // get set }".
            kind = Kind::keyword;
            if (isAccessorName(word))
                next = Previous::accessor;
            else if (!isExpressionKeyword(word))
                next = Previous::other;
        } else if (capitalised) {
            kind = Kind::type;
        } else if (calls) {
            kind = Kind::call;
        }
        emit(kind, from, to);
        previous = next;
    }

    // Decides whether "." joins an expression or starts an implicit member, using previous. In
    // ".red.opacity" the first dot has no expression before it, so ".red" is one token that counts
    // as an expression; the second dot is then a member access.
    void dot()
    {
        if (at(i + 1) == '.') {
            // Range operators and the like.
            const std::size_t dots = countRun(i, '.');
            emit(Kind::plain, i, i + dots);
            previous = Previous::other;
            return;
        }
        if (!isIdentifierStart(at(i + 1))) {
            emit(Kind::plain, i, i + 1);
            // The name may still follow, for instance in backticks, so after an expression the dot
            // is remembered as a member dot.
            previous = previous == Previous::expression ? Previous::memberDot : Previous::other;
            return;
        }
        // A closing brace counts too, so a method chained onto a trailing closure reads as a
        // member.
        if (previous == Previous::expression || previous == Previous::closeBrace) {
            emit(Kind::plain, i, i + 1);
            previous = Previous::memberDot;
            return;
        }
        // An implicit member such as ".red" or "case .north".
        const std::size_t end = identifierEnd(i + 1);
        emit(Kind::dotAccess, i, end);
        previous = Previous::expression;
    }

    // Handles one ASCII character; bytes of multi-byte sequences were already taken as names.
    // Inside an interpolation it also counts parentheses: in \(f(x)) the "(" after f raises the
    // depth to 1, the first ")" lowers it to 0, and the second, met at 0, ends the interpolation.
    void punctuation(unsigned char c)
    {
        if (!stack.empty() && stack.back().type == Frame::Type::interpolation) {
            Frame& frame = stack.back();
            if (c == '(') {
                ++frame.parenDepth;
            } else if (c == ')') {
                if (frame.parenDepth == 0) {
                    emit(Kind::plain, i, i + 1);
                    // Destroys the element that frame refers to, so frame must not be used after
                    // this.
                    stack.pop_back(); // back into the string around the interpolation
                    return;
                }
                --frame.parenDepth;
            }
        }
        emit(Kind::plain, i, i + 1);
        switch (c) {
        case ')':
        case ']':
            previous = Previous::expression;
            break;
        case '?':
        case '!':
            // Optional chaining and forced unwrapping keep the expression going ("a?.b").
            if (previous != Previous::expression)
                previous = Previous::other;
            break;
        case '{':
            previous = Previous::openBrace;
            break;
        case '}':
            previous = Previous::closeBrace;
            break;
        default:
            previous = Previous::other;
            break;
        }
    }

    // Writes a token and moves the cursor to its end, which is how the steps make progress. For
    // strings, from is stringStart and may lie behind i.
    void emit(Kind kind, std::size_t from, std::size_t to)
    {
        w.token(kind, slice(from, to));
        i = to;
    }

    std::string_view src;
    Writer& w;
    std::size_t i = 0;
    // Open strings and interpolations, innermost last.
    std::vector<Frame> stack;
    // White space, line breaks and comments do not change it, so a call chain continued with "."
    // on the next line still reads as member access.
    Previous previous = Previous::none;
    std::size_t stringStart = 0;
    // True while text from stringStart on has been passed over but not yet emitted.
    bool stringOpen = false;
};

} // namespace

// Builds the opening tags once, so that highlighting only copies them. The prefix goes before the
// class name: "hl-" gives hl-keyword. It is escaped because it lands inside a quoted attribute.
// The loop starts at 1, and Writer does not look up a tag for plain.
SwiftSyntaxHighlighter::SwiftSyntaxHighlighter(std::string_view prefix)
{
    for (std::size_t k = 1; k < kindCount; ++k) {
        std::string& tag = openTags[k];
        tag = "<span class=\"";
        appendEscaped(tag, prefix);
        tag += className(static_cast<TokenKind>(k));
        tag += "\">";
    }
}

std::string SwiftSyntaxHighlighter::highlight(std::string_view code) const
{
    std::string out;
    appendHighlighted(out, code);
    return out;
}

// Adds to what out already holds. The reserve is an estimate to save regrowth, not a limit: output
// with many short tokens can still exceed it.
void SwiftSyntaxHighlighter::appendHighlighted(std::string& out, std::string_view code) const
{
    out.reserve(out.size() + 3 * code.size());
    Writer writer(out, openTags);
    Lexer(code, writer).run();
}

std::string_view SwiftSyntaxHighlighter::className(TokenKind kind)
{
    switch (kind) {
    case TokenKind::plain:
        return {};
    case TokenKind::keyword:
        return "keyword";
    case TokenKind::string:
        return "string";
    case TokenKind::type:
        return "type";
    case TokenKind::call:
        return "call";
    case TokenKind::number:
        return "number";
    case TokenKind::comment:
        return "comment";
    case TokenKind::property:
        return "property";
    case TokenKind::dotAccess:
        return "dotAccess";
    case TokenKind::preprocessing:
        return "preprocessing";
    }
    // Reached only for a value outside the enumerators listed. The switch has no default, so
    // compilers can warn when a listed kind is missing.
    return {};
}

// Copies unchanged stretches in one go and puts an entity in place of each special character. For
// "a<b" the loop stops at 1, appends "a" and the entity, and sets runStart to 2. Both quote
// characters are covered, so the result also fits inside an attribute value.
void SwiftSyntaxHighlighter::appendEscaped(std::string& out, std::string_view text)
{
    std::size_t runStart = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        std::string_view entity;
        switch (text[k]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            continue;
        }
        out.append(text, runStart, k - runStart);
        out += entity;
        runStart = k + 1;
    }
    // The stretch after the last special character, "b" in that example, or the whole text when
    // there was none.
    out.append(text, runStart, text.size() - runStart);
}
