/*
 * Gives the time in UTC; a test's override sits in one function-local static that setNowForTesting
 * replaces, or clears when given nullopt.
 */
#include "Platform/Clock.h"

namespace Platform
{

namespace
{
std::optional<QDateTime>& pinnedNow()
{
    static std::optional<QDateTime> value;
    return value;
}
} // namespace

QDateTime Clock::now()
{
    if (const auto& pinned = pinnedNow()) {
        return pinned->toUTC();
    }
    return QDateTime::currentDateTimeUtc();
}

void Clock::setNowForTesting(std::optional<QDateTime> now)
{
    pinnedNow() = std::move(now);
}

} // namespace Platform
