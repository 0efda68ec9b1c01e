#pragma once

#include "Tolvane/Markdown/Engine/Reader.h"

#include <optional>
#include <string>
#include <string_view>

namespace MarkdownEngine
{

// "[name]:", whitespace and a URL to the end of the line: a target that links can name.
struct URLDeclaration {
    // Reads one declaration line; nullopt (position unspecified) when the line is not one.
    static std::optional<URLDeclaration> read(Reader& reader)
    {
        if (!reader.read('[')) {
            return std::nullopt;
        }
        const auto name = reader.readUntil(']');
        if (!name || !reader.read(':') || reader.readWhitespaces() == 0) {
            return std::nullopt;
        }
        return URLDeclaration { Unicode::lowercased(*name), reader.readUntilEndOfLine() };
    }

    std::string name; // lower-cased
    std::string_view url;
};

} // namespace MarkdownEngine
