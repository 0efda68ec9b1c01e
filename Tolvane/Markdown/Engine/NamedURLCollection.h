#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace MarkdownEngine
{

// The reference declarations of one parse, by lower-cased name.
class NamedURLCollection
{
public:
    NamedURLCollection() = default;
    // `expansionBudget` bounds the total length of declared URLs handed out: a long URL used by many
    // short references would otherwise make the output grow with their product. Once it is spent,
    // references resolve as if undeclared.
    explicit NamedURLCollection(
        std::unordered_map<std::string, std::string_view> urlsByName, std::size_t expansionBudget = SIZE_MAX)
        : urlsByName_(std::move(urlsByName))
        , budget_(expansionBudget)
    {
    }

    // A collection for writing HTML before the declarations are known: a reference written straight into
    // `output` leaves a gap there, filled later by `fillGaps`.
    static NamedURLCollection deferring(const std::string& output)
    {
        NamedURLCollection result;
        result.gapOutput_ = &output;
        return result;
    }

    // The URL declared under the name, compared without regard to letter case.
    std::optional<std::string_view> url(std::string_view name) const;
    // Writes the address of a reference, escaped for an attribute: the declared URL, or the name itself.
    void appendEscapedURL(std::string& out, std::string_view name) const;

    // For a deferring collection: gaps left so far, and whether a reference was written into some other
    // string (a piece of HTML built aside), where no gap can follow it.
    std::size_t gapCount() const { return gaps_.size(); }
    bool wroteReferenceAside() const { return wroteReferenceAside_; }
    // Forgets the gaps from `count` on and the reference written aside (their HTML was taken back).
    void takeBackGaps(std::size_t count)
    {
        gaps_.resize(count);
        wroteReferenceAside_ = false;
    }
    // Writes into `output` the address of every gap, in order, resolved by `urls`. `offsets` (ascending
    // places in `output`, or none) are moved on with the text that follows them.
    void fillGaps(std::string& output, const NamedURLCollection& urls,
        std::vector<std::size_t>* offsets = nullptr) const;

private:
    struct Gap {
        std::size_t offset;
        std::string_view name;
    };

    std::unordered_map<std::string, std::string_view> urlsByName_;
    std::size_t budget_ = SIZE_MAX;
    mutable std::size_t spent_ = 0;
    const std::string* gapOutput_ = nullptr;
    mutable std::vector<Gap> gaps_;
    mutable bool wroteReferenceAside_ = false;
};

} // namespace MarkdownEngine
