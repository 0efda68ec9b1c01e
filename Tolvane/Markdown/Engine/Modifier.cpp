/*
 * Files each modifier under its target and chains a target's closures, so the order of insertion
 * decides the result.
 */
#include "Tolvane/Markdown/Engine/Modifier.h"

ModifierCollection::ModifierCollection(std::vector<Modifier> modifiers)
{
    for (Modifier& modifier : modifiers) {
        insert(std::move(modifier));
    }
}

void ModifierCollection::insert(Modifier modifier)
{
    groups_[static_cast<std::size_t>(modifier.target)].push_back(std::move(modifier));
}

std::string ModifierCollection::apply(
    Modifier::Target target, std::string html, std::string_view markdown) const
{
    for (const Modifier& modifier : modifiers(target)) {
        // An empty closure is skipped, since calling an empty std::function throws.
        if (modifier.closure) {
            html = modifier.closure(std::move(html), markdown);
        }
    }
    return html;
}
