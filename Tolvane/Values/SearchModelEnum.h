#pragma once

#include "Values/RawValue.h"

#include <QString>

// The model choices of the search bar. The raw value is stored under "searchBarModel".
enum class SearchModelEnum {
    gpt3_5,
    gpt4_1,
    gpt4o,
    o3,
    o4_mini,
};

template <> struct RawValueTraits<SearchModelEnum> {
    using Raw = QString;
    using Result = SearchModelEnum; // any unknown text is the first choice
};

QString rawValue(SearchModelEnum model);
template <> SearchModelEnum fromRawValue<SearchModelEnum>(const QString& raw);
template <> const std::vector<SearchModelEnum>& allCases<SearchModelEnum>();

// The model identifier sent to the endpoint.
QString apiString(SearchModelEnum model);
QString description(SearchModelEnum model);
