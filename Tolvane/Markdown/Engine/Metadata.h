#pragma once

#include "Tolvane/Markdown/Engine/Modifier.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <map>
#include <optional>
#include <string>

namespace MarkdownEngine
{

// Key-value pairs between two lines of exactly three dashes at the top of a text.
class Metadata
{
public:
    // Reads a whole front-matter block; nullopt (position unspecified) when the text is not one.
    static std::optional<Metadata> read(Reader& reader);

    // Keys pass through the metadataKeys modifiers first, then values through the metadataValues ones.
    Metadata applyingModifiers(const ModifierCollection& modifiers) const;

    static std::string trim(std::string_view text);

    std::map<std::string, std::string> values;
};

} // namespace MarkdownEngine
