#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace MarkdownEngine {

// The reference declarations of one parse, by lower-cased name.
class NamedURLCollection {
public:
    NamedURLCollection() = default;
    // `expansionBudget` bounds the total length of declared URLs handed out: a long URL used by many
    // short references would otherwise make the output grow with their product. Once it is spent,
    // references resolve as if undeclared.
    explicit NamedURLCollection(std::unordered_map<std::string, std::string_view> urlsByName,
                                std::size_t expansionBudget = SIZE_MAX)
        : urlsByName_(std::move(urlsByName)), budget_(expansionBudget)
    {
    }

    // The URL declared under the name, compared without regard to letter case.
    std::optional<std::string_view> url(std::string_view name) const;

private:
    std::unordered_map<std::string, std::string_view> urlsByName_;
    std::size_t budget_;
    mutable std::size_t spent_ = 0;
};

} // namespace MarkdownEngine
