#pragma once

#include "Values/RawValue.h"

// The three sizes of the application icon; the raw value is the side of the square in points.
enum class IconSize {
    small,
    medium,
    large,
};

template <> struct RawValueTraits<IconSize> {
    using Raw = double;
    using Result = std::optional<IconSize>; // only 32, 64 and 128 name a size
};

double rawValue(IconSize size);
template <> std::optional<IconSize> fromRawValue<IconSize>(const double& raw);
template <> const std::vector<IconSize>& allCases<IconSize>();

// Radius of the rounded corners: 6, 12 and 24 points.
double cornerRadius(IconSize size);
