#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "WebView/SiteWebView.h"
#include "WebView/WebView.h"

#include <optional>

// Builds the one view each site keeps for the whole run, configured alike except for the user agent,
// and pairs it with the site's address. Building loads nothing and does not start the browser engine.
class WebViewHelper
{
public:
    // The fixed desktop-browser agent the chat and Bard views send.
    static const QString kDesktopUserAgent;

    WebViewHelper() = default;

    WebView getWebUIView(WebViewSwitchType kind);
    // A new configuration for each call: scripts on; scripts open windows only from a user's click.
    SiteWebView::Configuration getConfig() const;
    void setUserAgent(WebViewSwitchType kind, SiteWebView& webView) const;

    // The starting size of every view this factory builds: the presets of the stored width and
    // height, taken when the first view is built and kept, so a later change of the settings does
    // not change them. None before that.
    std::optional<double> width;
    std::optional<double> height;

private:
    UserDefaultsHelper m_defaults;
};
