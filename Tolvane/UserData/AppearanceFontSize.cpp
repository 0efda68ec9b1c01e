/*
 * Maps page zoom presets to the factor that is stored, back again, and to picker labels. Writing
 * uses one factor per preset while reading also takes older ones, so a stored 1.3 reads as largest
 * and goes back out as 1.45.
 */
#include "UserData/AppearanceFontSize.h"

double rawValue(AppearanceFontSize size)
{
    switch (size) {
    case AppearanceFontSize::largest:
        return 1.45;
    case AppearanceFontSize::larger:
        return 1.2;
    case AppearanceFontSize::normal:
        return 1.0;
    case AppearanceFontSize::medium:
        return 0.85;
    case AppearanceFontSize::smaller:
        return 0.7;
    case AppearanceFontSize::smallest:
        return 0.55;
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return 1.0;
}

template <> AppearanceFontSize fromRawValue<AppearanceFontSize>(const double& raw)
{
    // Matching is exact: 1.2 finds a preset below, but 1.21 matches nothing and ends as normal.
    if (raw == 1.3 || raw == 1.45) {
        return AppearanceFontSize::largest;
    }
    if (raw == 1.15 || raw == 1.2) {
        return AppearanceFontSize::larger;
    }
    if (raw == 0.85) {
        return AppearanceFontSize::medium;
    }
    if (raw == 0.8 || raw == 0.7) {
        return AppearanceFontSize::smaller;
    }
    if (raw == 0.6 || raw == 0.55) {
        return AppearanceFontSize::smallest;
    }
    // 1.0 has no test of its own; it arrives here together with unknown numbers and NaN.
    return AppearanceFontSize::normal;
}

template <> const std::vector<AppearanceFontSize>& allCases<AppearanceFontSize>()
{
    static const std::vector<AppearanceFontSize> cases
        = { AppearanceFontSize::largest, AppearanceFontSize::larger, AppearanceFontSize::normal,
              AppearanceFontSize::medium, AppearanceFontSize::smaller, AppearanceFontSize::smallest };
    return cases;
}

QString stringValue(AppearanceFontSize size)
{
    switch (size) {
    case AppearanceFontSize::largest:
        return QStringLiteral("Larger");
    case AppearanceFontSize::normal:
        return QStringLiteral("Default");
    case AppearanceFontSize::smallest:
        return QStringLiteral("Smaller");
    // These three share one placeholder, so a label cannot be turned back into its preset.
    case AppearanceFontSize::larger:
    case AppearanceFontSize::medium:
    case AppearanceFontSize::smaller:
        return QStringLiteral(" -- ");
    }
    return {};
}
