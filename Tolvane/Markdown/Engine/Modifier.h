#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A rewriting hook for the HTML of one kind of fragment. The closure receives the HTML made so far for
// one fragment and a slice of its Markdown source (for front-matter keys and values: the key or value
// itself) and returns the HTML that replaces it. The slice is only valid during the call.
struct Modifier {
    enum class Target {
        metadataKeys,
        metadataValues,
        blockquotes,
        codeBlocks,
        headings,
        horizontalLines,
        html,
        images,
        inlineCode,
        links,
        lists,
        paragraphs,
        tables,
    };
    static constexpr std::size_t targetCount = 13;

    using Closure = std::function<std::string(std::string html, std::string_view markdown)>;

    Modifier(Target target, Closure closure)
        : target(target)
        , closure(std::move(closure))
    {
    }

    Target target;
    Closure closure;
};

// The modifiers of a parser grouped by target, each group in the order the modifiers were given.
class ModifierCollection
{
public:
    ModifierCollection() = default;
    explicit ModifierCollection(std::vector<Modifier> modifiers);

    // Appends the modifier to the group of its target.
    void insert(Modifier modifier);

    // The modifiers of one target, in order; empty when the target has none.
    const std::vector<Modifier>& modifiers(Modifier::Target target) const
    {
        return groups_[static_cast<std::size_t>(target)];
    }
    bool hasModifiers(Modifier::Target target) const { return !modifiers(target).empty(); }

    // Calls body once per modifier of the target, in order.
    template <typename Body> void applyModifiers(Modifier::Target target, Body&& body) const
    {
        for (const Modifier& modifier : modifiers(target)) {
            body(modifier);
        }
    }

    // Runs every modifier of the target over html, each on the output of the one before.
    std::string apply(Modifier::Target target, std::string html, std::string_view markdown) const;

private:
    std::array<std::vector<Modifier>, Modifier::targetCount> groups_;
};
