#pragma once

#include <QUrl>

namespace Platform
{

// Hands an address to the user's default browser. Only web addresses (http, https) ever leave the
// program this way: anything else is refused, so a page can never make us launch a local handler.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // True when the address was handed over; false when it was refused or the system failed.
    virtual bool open(const QUrl& url) = 0;

    static bool isWebAddress(const QUrl& url);

    static UrlOpener& shared();
    static void setSharedForTesting(UrlOpener* opener);
};

// The real opener: the desktop's default browser through QDesktopServices.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl& url) override;
};

} // namespace Platform
