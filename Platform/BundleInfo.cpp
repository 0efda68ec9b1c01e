/*
 * Supplies the program's name, version and identifiers as constants; the macros must expand to
 * string literals, and Autostart names its entry file after the launcher's identifier.
 */
#include "Platform/BundleInfo.h"

#include "Platform/BundleInfoValues.h"

namespace Platform
{

QString BundleInfo::name()
{
    return QStringLiteral(TOLVANE_BUNDLE_NAME);
}
QString BundleInfo::shortVersion()
{
    return QStringLiteral(TOLVANE_SHORT_VERSION);
}
QString BundleInfo::buildNumber()
{
    return QStringLiteral(TOLVANE_BUILD_NUMBER);
}
QString BundleInfo::bundleIdentifier()
{
    return QStringLiteral("com.Merrowin.Tolvane");
}
QString BundleInfo::launcherBundleIdentifier()
{
    return QStringLiteral("com.Merrowin.Tolvane-AutoLauncher");
}

} // namespace Platform
