/*
 * Reads front matter into a key-ordered map, then runs the metadata modifiers over a copy. Reading
 * is all or nothing: without closing dashes the pairs are dropped. The parser then rewinds and
 * reads the same text as ordinary blocks.
 */
#include "Tolvane/Markdown/Engine/Metadata.h"

namespace MarkdownEngine
{

std::string Metadata::trim(std::string_view text)
{
    return std::string(trimmingTrailingWhitespaces(trimmingLeadingWhitespaces(text)));
}

std::optional<Metadata> Metadata::read(Reader& reader)
{
    if (reader.readCount('-') != 3 || !reader.read('\n')) {
        return std::nullopt;
    }
    Metadata metadata;
    std::optional<std::string> lastKey;
    while (!reader.didReachEnd()) {
        reader.discardWhitespacesAndNewlines();
        if (reader.didReachEnd()) {
            break;
        }
        // A leading dash can only close the block here, so a line such as "- item" (one dash)
        // rejects the whole front matter.
        if (reader.currentIs('-')) {
            if (reader.readCount('-') != 3) {
                return std::nullopt;
            }
            return metadata;
        }
        const auto keyText = reader.readUntil(':', false, true, false);
        std::string key = trim(keyText.value_or(std::string_view()));
        // readUntil leaves the colon out of its result but moves past it, so the previous
        // character tells whether one was found.
        if (!reader.previousIs(':')) {
            // A line without a colon continues the value stored last.
            if (lastKey) {
                std::string& value = metadata.values[*lastKey];
                value += ' ';
                value += key;
            }
            continue;
        }
        std::string value = trim(reader.readUntilEndOfLine());
        // An empty value stores nothing; a repeated key replaces its earlier value.
        if (!value.empty()) {
            metadata.values[key] = std::move(value);
            lastKey = std::move(key);
        }
    }
    return std::nullopt;
}

Metadata Metadata::applyingModifiers(const ModifierCollection& modifiers) const
{
    Metadata result = *this;
    modifiers.applyModifiers(Modifier::Target::metadataKeys, [&](const Modifier& modifier) {
        std::map<std::string, std::string> renamed;
        for (auto& [key, value] : result.values) {
            // Keys renamed alike collapse into one, keeping the value of the old key that sorts
            // last.
            renamed[modifier.closure(key, key)] = value;
        }
        result.values = std::move(renamed);
    });
    modifiers.applyModifiers(Modifier::Target::metadataValues, [&](const Modifier& modifier) {
        for (auto& [key, value] : result.values) {
            const std::string original = value;
            value = modifier.closure(original, original);
        }
    });
    return result;
}

} // namespace MarkdownEngine
