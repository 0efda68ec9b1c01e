#pragma once

#include "Values/RawValue.h"

#include <QString>

// Page zoom presets, from the largest zoom to the smallest; the raw value is the zoom factor stored.
// Note that `medium` zooms out, below `normal`.
enum class AppearanceFontSize {
    largest,
    larger,
    normal,
    medium,
    smaller,
    smallest,
};

template <> struct RawValueTraits<AppearanceFontSize> {
    using Raw = double;
    using Result = AppearanceFontSize; // every number maps to some preset
};

double rawValue(AppearanceFontSize size);
// Never fails: exact comparison, so a zoom read from the store must be rounded to two decimals first
// (UserDefaultsHelper::webViewZoom() does). Older factors 1.3, 1.15, 0.8 and 0.6 map to their preset,
// every other number to normal.
template <> AppearanceFontSize fromRawValue<AppearanceFontSize>(const double& raw);
template <> const std::vector<AppearanceFontSize>& allCases<AppearanceFontSize>();

QString stringValue(AppearanceFontSize size);
