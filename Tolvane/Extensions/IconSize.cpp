/*
 * Maps icon sizes to side lengths and corner radii; the reverse lookup tries the listed cases
 * against rawValue, so no second table needs keeping in step.
 */
#include "Extensions/IconSize.h"

double rawValue(IconSize size)
{
    switch (size) {
    case IconSize::small:
        return 32;
    case IconSize::medium:
        return 64;
    case IconSize::large:
        return 128;
    }
    return 64;
}

template <> std::optional<IconSize> fromRawValue<IconSize>(const double& raw)
{
    for (IconSize size : allCases<IconSize>()) {
        // Exact match, no rounding: 64 gives medium, 65 gives nullopt.
        if (rawValue(size) == raw) {
            return size;
        }
    }
    return std::nullopt;
}

template <> const std::vector<IconSize>& allCases<IconSize>()
{
    // A size missing here is never found by fromRawValue.
    static const std::vector<IconSize> cases { IconSize::small, IconSize::medium, IconSize::large };
    return cases;
}

double cornerRadius(IconSize size)
{
    switch (size) {
    case IconSize::small:
        return 6;
    case IconSize::medium:
        return 12;
    case IconSize::large:
        return 24;
    }
    return 12;
}
