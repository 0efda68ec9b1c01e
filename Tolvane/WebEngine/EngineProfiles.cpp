/*
 * Hands out the two browser profiles, making each on first request. Both are children of the
 * application object, so that object must exist before either is asked for.
 */
#include "WebEngine/EngineProfiles.h"

#include "WebEngine/SiteProfile.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace EngineProfiles
{

namespace
{

QWebEngineProfile* g_siteProfile = nullptr;

} // namespace

QWebEngineProfile* site()
{
    if (g_siteProfile == nullptr) {
        // Parented to the application so it outlives every page (the site pages are gone before the
        // application object is).
        g_siteProfile = new QWebEngineProfile(
            QString::fromLatin1(SiteProfile::kStorageName), QCoreApplication::instance());
        // Cookies with an expiry date go to disk and survive a restart; session cookies stay in
        // memory.
        g_siteProfile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        g_siteProfile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        g_siteProfile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        g_siteProfile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        // Clears the pointer when the application deletes the profile, so siteExists() turns false
        // and no stale pointer is handed out.
        QObject::connect(g_siteProfile, &QObject::destroyed, [] { g_siteProfile = nullptr; });
    }
    return g_siteProfile;
}

bool siteExists()
{
    return g_siteProfile != nullptr;
}

QWebEngineProfile* local()
{
    static QWebEngineProfile* shared = new QWebEngineProfile(QCoreApplication::instance());
    return shared;
}

} // namespace EngineProfiles
