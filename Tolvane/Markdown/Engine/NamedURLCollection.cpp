#include "Tolvane/Markdown/Engine/NamedURLCollection.h"

#include "Tolvane/Markdown/Engine/Unicode.h"

#include <cstring>

namespace MarkdownEngine
{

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

void NamedURLCollection::appendEscapedURL(std::string& out, std::string_view name) const
{
    if (!gapOutput_) {
        Unicode::appendEscapedAttribute(out, url(name).value_or(name));
    } else if (&out == gapOutput_) {
        gaps_.push_back({ out.size(), name });
    } else {
        wroteReferenceAside_ = true;
    }
}

void NamedURLCollection::fillGaps(
    std::string& output, const NamedURLCollection& urls, std::vector<std::size_t>* offsets) const
{
    if (gaps_.empty()) {
        return;
    }
    // Resolved in document order (the expansion budget is spent in that order), then the text between
    // the gaps is moved back to front, so the output grows in place.
    std::string addresses;
    std::vector<std::size_t> ends;
    ends.reserve(gaps_.size());
    for (const Gap& gap : gaps_) {
        urls.appendEscapedURL(addresses, gap.name);
        ends.push_back(addresses.size());
    }
    if (offsets) {
        // An offset moves by every address written at a gap before it; one at a gap stays before it.
        std::size_t k = 0;
        for (std::size_t& offset : *offsets) {
            while (k < gaps_.size() && gaps_[k].offset < offset) {
                ++k;
            }
            offset += k > 0 ? ends[k - 1] : 0;
        }
    }
    std::size_t textEnd = output.size();
    output.resize(output.size() + addresses.size());
    char* data = output.data();
    std::size_t addressEnd = addresses.size();
    for (std::size_t k = gaps_.size(); k-- > 0;) {
        const std::size_t gap = gaps_[k].offset;
        const std::size_t addressStart = k > 0 ? ends[k - 1] : 0;
        // Everything up to this gap stays `addressStart` bytes further on than in the unfilled output.
        std::memmove(data + gap + addressEnd, data + gap, textEnd - gap);
        std::memcpy(data + gap + addressStart, addresses.data() + addressStart, addressEnd - addressStart);
        textEnd = gap;
        addressEnd = addressStart;
    }
}

} // namespace MarkdownEngine
