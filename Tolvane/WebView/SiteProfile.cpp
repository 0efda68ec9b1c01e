#include "WebView/SiteProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace SiteProfile
{

namespace
{
QWebEngineProfile* g_profile = nullptr;
} // namespace

QWebEngineProfile* shared()
{
    if (g_profile == nullptr) {
        // Parented to the application so it outlives every page (the site pages are gone before the
        // application object is).
        g_profile = new QWebEngineProfile(QString::fromLatin1(kStorageName), QCoreApplication::instance());
        g_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        g_profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        g_profile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        g_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        QObject::connect(g_profile, &QObject::destroyed, [] { g_profile = nullptr; });
    }
    return g_profile;
}

bool exists()
{
    return g_profile != nullptr;
}

} // namespace SiteProfile
