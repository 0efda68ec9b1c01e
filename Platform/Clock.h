#pragma once

#include <QDateTime>

#include <optional>

namespace Platform
{

// The current time, which tests can pin.
class Clock
{
public:
    // Now in UTC, or the pinned time while a test has set one.
    static QDateTime now();
    static void setNowForTesting(std::optional<QDateTime> now);
};

} // namespace Platform
