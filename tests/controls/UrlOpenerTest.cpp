/*
 * Checks which addresses isWebAddress() accepts, and that the desktop opener's open() returns
 * false for each rejected one. Accepted addresses are never passed to open(), so no browser is
 * started for them.
 */
#include "Platform/UrlOpener.h"

#include <gtest/gtest.h>

namespace
{

TEST(UrlOpener, OnlyWebAddressesLeaveTheProgram)
{
    struct Case {
        QString address;
        bool web;
    };
    const Case cases[] = {
        { QStringLiteral("https://chat.example.com/c/1?x=2"), true },
        { QStringLiteral("HTTP://Example.com"), true },
        { QStringLiteral("http://127.0.0.1:8080/"), true },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("javascript:alert(1)"), false },
        { QStringLiteral("mailto:a@example.com"), false },
        { QStringLiteral("tolvane-page://abc/page-1.html"), false },
        { QStringLiteral("https://"), false },
        { QStringLiteral("example.com"), false },
        { QString(), false },
    };
    Platform::DesktopUrlOpener real;
    for (const Case& c : cases) {
        const QUrl url(c.address);
        EXPECT_EQ(Platform::UrlOpener::isWebAddress(url), c.web) << c.address.toStdString();
        if (!c.web) {
            // Refused before the desktop is ever asked.
            EXPECT_FALSE(real.open(url)) << c.address.toStdString();
        }
    }
}

} // namespace
