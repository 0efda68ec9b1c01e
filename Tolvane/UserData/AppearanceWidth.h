#pragma once

#include "Values/RawValue.h"

#include <QString>

// Popover width presets; the raw value (points) is what the width setting stores.
enum class AppearanceWidth {
    slim,
    medium,
    wide,
    broad,
    full,
};

template <> struct RawValueTraits<AppearanceWidth> {
    using Raw = double;
    using Result = AppearanceWidth; // every number maps to some preset
};

double rawValue(AppearanceWidth width);
// Never fails: widths stored by earlier versions (460, 1600, 1860, 2200) map to their preset,
// every other number to medium.
template <> AppearanceWidth fromRawValue<AppearanceWidth>(const double& raw);
template <> const std::vector<AppearanceWidth>& allCases<AppearanceWidth>();

double windowSize(AppearanceWidth width); // points the popover takes: the raw value
double previewSize(AppearanceWidth width); // a tenth, for the desktop preview
double searchBarSize(AppearanceWidth width); // width of the search bar and its panel, the same for all
QString stringValue(AppearanceWidth width);
