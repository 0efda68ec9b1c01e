#pragma once

#include <QString>

namespace Platform
{

// The program's name and version as the build stamped them.
struct BundleInfo {
    static QString name(); // "Tolvane"
    static QString shortVersion(); // e.g. "1.0.0"
    static QString buildNumber(); // e.g. "1"
    static QString bundleIdentifier(); // "com.Merrowin.Tolvane"
    static QString launcherBundleIdentifier(); // "com.Merrowin.Tolvane-AutoLauncher"
};

} // namespace Platform
