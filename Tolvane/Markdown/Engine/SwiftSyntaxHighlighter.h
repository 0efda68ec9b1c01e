#pragma once

#include <array>
#include <string>
#include <string_view>

// Turns Swift source text into HTML for a code block: every character is escaped, and runs of tokens
// of one kind are wrapped in <span class="PREFIX+kind">. One forward pass over the bytes with an
// explicit stack for string interpolation, so time is linear and no input can exhaust the call stack.
// Bytes that are not ASCII are passed through untouched (as parts of identifiers), so UTF-8 text
// stays intact.
class SwiftSyntaxHighlighter
{
public:
    enum class TokenKind {
        plain,
        keyword,
        string,
        type,
        call,
        number,
        comment,
        property,
        dotAccess,
        preprocessing,
    };

    // The prefix goes in front of every class name; it is escaped before use.
    explicit SwiftSyntaxHighlighter(std::string_view classPrefix = {});

    std::string highlight(std::string_view code) const;
    void appendHighlighted(std::string& out, std::string_view code) const;

    // The class name of a kind without prefix ("keyword", "dotAccess", ...); empty for plain.
    static std::string_view className(TokenKind kind);

    // Escapes &, <, >, " and ' so the text is inert both as element content and inside a quoted
    // attribute value.
    static void appendEscaped(std::string& out, std::string_view text);

    static constexpr std::size_t kindCount = 10;

private:
    // "<span class=\"PREFIX+kind\">" for every kind, made once (empty for plain).
    std::array<std::string, kindCount> openTags;
};
