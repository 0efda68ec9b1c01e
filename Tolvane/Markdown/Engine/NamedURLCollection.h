#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace MarkdownEngine {

// The reference declarations of one parse, by lower-cased name.
class NamedURLCollection {
public:
    NamedURLCollection() = default;
    explicit NamedURLCollection(std::unordered_map<std::string, std::string_view> urlsByName)
        : urlsByName_(std::move(urlsByName))
    {
    }

    // The URL declared under the name, compared without regard to letter case.
    std::optional<std::string_view> url(std::string_view name) const;

private:
    std::unordered_map<std::string, std::string_view> urlsByName_;
};

} // namespace MarkdownEngine
