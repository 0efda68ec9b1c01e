#pragma once

// For tests that link the web engine module: the engine's own view and page behind a site view.

#include "WebView/SiteWebView.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace webtest
{

// Starts the engine when it is not up yet.
inline QWebEngineView* engineViewOf(SiteWebView& view)
{
    return qobject_cast<QWebEngineView*>(view.engineView());
}

inline QWebEnginePage* pageOf(SiteWebView& view)
{
    QWebEngineView* engine = engineViewOf(view);
    return engine != nullptr ? engine->page() : nullptr;
}

} // namespace webtest
