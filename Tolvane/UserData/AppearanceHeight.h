#pragma once

#include "Values/RawValue.h"

#include <QString>

// Popover height presets; the raw value (points) is what the height setting stores.
enum class AppearanceHeight {
    short_, // "short" is a C++ keyword
    medium,
    tall,
    giant,
    full,
};

template <> struct RawValueTraits<AppearanceHeight> {
    using Raw = double;
    using Result = AppearanceHeight; // every number maps to some preset
};

double rawValue(AppearanceHeight height);
// Never fails: 740 (stored by earlier versions) maps to tall, every unknown number to medium.
template <> AppearanceHeight fromRawValue<AppearanceHeight>(const double& raw);
template <> const std::vector<AppearanceHeight>& allCases<AppearanceHeight>();

double windowSize(AppearanceHeight height); // points the popover takes: the raw value
// A stored height as the popover takes it: as it is from the smallest preset's height to the full one
// (a height no preset has, as an older version or an imported file may leave, is kept), and any
// other number, however far out, as the preset it reads as.
double usableWindowHeight(double stored);
double previewSize(AppearanceHeight height); // a tenth, for the desktop preview
QString stringValue(AppearanceHeight height);
