/*
 * Turns off unknown URL schemes in one page's own settings.
 */
#include "WebEngine/UnknownSchemes.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

void refuseUnknownSchemes(QWebEnginePage* page)
{
    page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}
