/*
 * Maps popover height presets to points, back again, and to labels. Two readings of a stored
 * number exist: fromRawValue() picks a preset, while usableWindowHeight() keeps an in-between
 * height and turns to the preset only outside the range.
 */
#include "UserData/AppearanceHeight.h"

double rawValue(AppearanceHeight height)
{
    switch (height) {
    case AppearanceHeight::short_:
        return 480;
    case AppearanceHeight::medium:
        return 600;
    case AppearanceHeight::tall:
        return 980;
    case AppearanceHeight::giant:
        return 1240;
    case AppearanceHeight::full:
        return 2160;
    }
    return 600;
}

template <> AppearanceHeight fromRawValue<AppearanceHeight>(const double& raw)
{
    if (raw == 480) {
        return AppearanceHeight::short_;
    }
    if (raw == 740 || raw == 980) {
        return AppearanceHeight::tall;
    }
    if (raw == 1240) {
        return AppearanceHeight::giant;
    }
    if (raw == 2160) {
        return AppearanceHeight::full;
    }
    // 600 lands here too, as medium is both a preset and the fallback.
    return AppearanceHeight::medium;
}

template <> const std::vector<AppearanceHeight>& allCases<AppearanceHeight>()
{
    static const std::vector<AppearanceHeight> cases = { AppearanceHeight::short_, AppearanceHeight::medium,
        AppearanceHeight::tall, AppearanceHeight::giant, AppearanceHeight::full };
    return cases;
}

double windowSize(AppearanceHeight height)
{
    return rawValue(height);
}

double usableWindowHeight(double stored)
{
    // 740 is inside 480 to 2160 and stays 740, although fromRawValue() would read it as tall, 980.
    // NaN fails both comparisons.
    if (stored >= rawValue(AppearanceHeight::short_) && stored <= rawValue(AppearanceHeight::full)) {
        return stored;
    }
    // The numbers fromRawValue() knows all lie inside the range, so what gets here becomes medium:
    // 300 and 5000 both give 600.
    return windowSize(fromRawValue<AppearanceHeight>(stored));
}

double previewSize(AppearanceHeight height)
{
    return rawValue(height) * 0.1;
}

QString stringValue(AppearanceHeight height)
{
    switch (height) {
    case AppearanceHeight::short_:
        return QStringLiteral("Short");
    case AppearanceHeight::medium:
        return QStringLiteral("Medium");
    case AppearanceHeight::tall:
        return QStringLiteral("Tall");
    case AppearanceHeight::giant:
        return QStringLiteral("Giant");
    case AppearanceHeight::full:
        return QStringLiteral("Full");
    }
    return {};
}
