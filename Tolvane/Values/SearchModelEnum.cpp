/*
 * Maps each model choice to three texts: the stored raw value, the identifier for the endpoint and
 * a description for people. They are independent, so gpt4o is stored as "4o" but sent as "gpt-4o".
 * Changing a raw value makes settings already stored under the old text read back as the first
 * choice.
 */
#include "Values/SearchModelEnum.h"

QString rawValue(SearchModelEnum model)
{
    switch (model) {
    case SearchModelEnum::gpt3_5:
        return QStringLiteral("3.5-turbo");
    case SearchModelEnum::gpt4_1:
        return QStringLiteral("4.1");
    case SearchModelEnum::gpt4o:
        return QStringLiteral("4o");
    case SearchModelEnum::o3:
        return QStringLiteral("o3");
    case SearchModelEnum::o4_mini:
        return QStringLiteral("04-mini"); // a zero, not the letter o: stored values rely on it
    }
    return QStringLiteral("3.5-turbo");
}

// Searches by running rawValue over every case, so the two directions cannot drift apart. The
// match is exact: "4o" stops at the third case, while "4O" matches none and gives gpt3_5.
template <> SearchModelEnum fromRawValue<SearchModelEnum>(const QString& raw)
{
    for (SearchModelEnum model : allCases<SearchModelEnum>()) {
        if (rawValue(model) == raw) {
            return model;
        }
    }
    return SearchModelEnum::gpt3_5;
}

// fromRawValue knows only the cases listed here; one left out would be stored correctly yet read
// back as gpt3_5.
template <> const std::vector<SearchModelEnum>& allCases<SearchModelEnum>()
{
    static const std::vector<SearchModelEnum> cases = { SearchModelEnum::gpt3_5, SearchModelEnum::gpt4_1,
        SearchModelEnum::gpt4o, SearchModelEnum::o3, SearchModelEnum::o4_mini };
    return cases;
}

QString apiString(SearchModelEnum model)
{
    switch (model) {
    case SearchModelEnum::gpt3_5:
        return QStringLiteral("gpt-3.5-turbo");
    case SearchModelEnum::gpt4_1:
        return QStringLiteral("gpt-4-1106-preview");
    case SearchModelEnum::gpt4o:
        return QStringLiteral("gpt-4o");
    case SearchModelEnum::o3:
        return QStringLiteral("gpt-3.5-turbo-0125");
    case SearchModelEnum::o4_mini:
        return QStringLiteral("gpt-4-turbo-2024-04-09");
    }
    return QStringLiteral("gpt-3.5-turbo");
}

QString description(SearchModelEnum model)
{
    switch (model) {
    case SearchModelEnum::gpt3_5:
        return QStringLiteral("Original natural/formal language GPT.");
    case SearchModelEnum::gpt4_1:
        return QStringLiteral("Flagship GPT for complex tasks.");
    case SearchModelEnum::gpt4o:
        return QStringLiteral("Fast intelligent, flexible GPT.");
    case SearchModelEnum::o3:
        return QStringLiteral("Most powerful reasoning model.");
    case SearchModelEnum::o4_mini:
        return QStringLiteral("Faster, affordable reasoning model.");
    }
    return {};
}
