#include "Platform/UrlOpener.h"

#include <QDesktopServices>

namespace Platform
{

namespace
{
UrlOpener* testingOpener = nullptr;
}

bool UrlOpener::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

UrlOpener& UrlOpener::shared()
{
    if (testingOpener) {
        return *testingOpener;
    }
    static DesktopUrlOpener real;
    return real;
}

void UrlOpener::setSharedForTesting(UrlOpener* opener)
{
    // Held as a bare pointer, never deleted here: it must outlive its use through shared(), and
    // nullptr brings the desktop opener back.
    testingOpener = opener;
}

bool DesktopUrlOpener::open(const QUrl& url)
{
    if (!isWebAddress(url)) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace Platform
