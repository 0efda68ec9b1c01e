/*
 * Makes a site's widget and address pair, with the widget's starting size settled by the first
 * call on this helper and the user agent chosen by site.
 */
#include "WebView/WebViewHelper.h"

#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "UserData/SiteAddresses.h"

#include <cmath>

const QString WebViewHelper::kDesktopUserAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_11_3) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/14.1.1 Safari/605.1.15");

SiteWebView::Configuration WebViewHelper::getConfig() const
{
    SiteWebView::Configuration configuration;
    configuration.allowsContentJavaScript = true;
    // Only a user's click opens a window: a page's own scripts opening windows at will could flood
    // the desktop.
    configuration.javaScriptCanOpenWindowsAutomatically = false;
    return configuration;
}

void WebViewHelper::setUserAgent(WebViewSwitchType kind, SiteWebView& webView) const
{
    // Other kinds keep the empty agent, which means the engine's own.
    if (kind == WebViewSwitchType::chatgpt || kind == WebViewSwitchType::bard) {
        webView.setCustomUserAgent(kDesktopUserAgent);
    }
}

WebView WebViewHelper::getWebUIView(WebViewSwitchType kind)
{
    if (!width) {
        width = windowSize(fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()));
    }
    if (!height) {
        height = windowSize(fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()));
    }
    // Rounds to whole pixels, where a plain cast would cut: 599.6 gives 600, not 599.
    const QSize start(static_cast<int>(std::lround(*width)), static_cast<int>(std::lround(*height)));
    auto view = std::make_shared<SiteWebView>(kind, getConfig(), start);
    // Set while no engine runs yet, so the agent is in place before the first request.
    setUserAgent(kind, *view);
    return WebView { ::getUrl(kind), std::move(view) };
}
