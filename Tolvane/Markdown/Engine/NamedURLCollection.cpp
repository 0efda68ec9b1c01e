#include "Tolvane/Markdown/Engine/NamedURLCollection.h"

#include "Tolvane/Markdown/Engine/Unicode.h"

namespace MarkdownEngine {

std::optional<std::string_view> NamedURLCollection::url(std::string_view name) const
{
    if (urlsByName_.empty()) {
        return std::nullopt;
    }
    const auto found = urlsByName_.find(Unicode::lowercased(name));
    if (found == urlsByName_.end() || found->second.size() > budget_ - spent_) {
        return std::nullopt;
    }
    spent_ += found->second.size();
    return found->second;
}

} // namespace MarkdownEngine
