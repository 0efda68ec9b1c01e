/*
 * Maps popover width presets to points, back again, and to labels, and gives the search bar its
 * width. As with heights, a stored number is either read as a preset or, by usableWindowWidth(),
 * kept as it is when it lies in range.
 */
#include "UserData/AppearanceWidth.h"

double rawValue(AppearanceWidth width)
{
    switch (width) {
    case AppearanceWidth::slim:
        return 340;
    case AppearanceWidth::medium:
        return 600;
    case AppearanceWidth::wide:
        return 980;
    case AppearanceWidth::broad:
        return 1420;
    case AppearanceWidth::full:
        return 3840;
    }
    return 600;
}

template <> AppearanceWidth fromRawValue<AppearanceWidth>(const double& raw)
{
    if (raw == 340 || raw == 460) {
        return AppearanceWidth::slim;
    }
    if (raw == 980) {
        return AppearanceWidth::wide;
    }
    // Four stored widths share broad, so writing the preset back turns 1600, 1860 or 2200 into
    // 1420.
    if (raw == 1420 || raw == 1600 || raw == 1860 || raw == 2200) {
        return AppearanceWidth::broad;
    }
    if (raw == 3840) {
        return AppearanceWidth::full;
    }
    return AppearanceWidth::medium;
}

template <> const std::vector<AppearanceWidth>& allCases<AppearanceWidth>()
{
    static const std::vector<AppearanceWidth> cases = { AppearanceWidth::slim, AppearanceWidth::medium,
        AppearanceWidth::wide, AppearanceWidth::broad, AppearanceWidth::full };
    return cases;
}

double windowSize(AppearanceWidth width)
{
    return rawValue(width);
}

double usableWindowWidth(double stored)
{
    // 460 stays 460 here, although it reads as slim, 340, when a preset is asked for.
    if (stored >= rawValue(AppearanceWidth::slim) && stored <= rawValue(AppearanceWidth::full)) {
        return stored;
    }
    // Out of range means medium, not the nearest end: 200 gives 600 rather than 340.
    return windowSize(fromRawValue<AppearanceWidth>(stored));
}

double previewSize(AppearanceWidth width)
{
    return rawValue(width) * 0.1;
}

double searchBarSize(AppearanceWidth)
{
    // The argument is ignored; the result is 600 * 1.2 = 720 for each preset.
    return rawValue(AppearanceWidth::medium) * 1.2;
}

QString stringValue(AppearanceWidth width)
{
    switch (width) {
    case AppearanceWidth::slim:
        return QStringLiteral("Slim");
    case AppearanceWidth::medium:
        return QStringLiteral("Medium");
    case AppearanceWidth::wide:
        return QStringLiteral("Wide");
    case AppearanceWidth::broad:
        return QStringLiteral("Broad");
    case AppearanceWidth::full:
        return QStringLiteral("Full");
    }
    return {};
}
