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
// A stored width as the popover takes it: as it is from the smallest preset's width to the full one
// (a width no preset has, as an older version or an imported file may leave, is kept), and any
// other number, however far out, as the preset it reads as.
double usableWindowWidth(double stored);
double previewSize(AppearanceWidth width); // a tenth, for the desktop preview
double searchBarSize(AppearanceWidth width); // width of the search bar and its panel, the same for all
QString stringValue(AppearanceWidth width);
