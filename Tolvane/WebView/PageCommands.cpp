#include "WebView/PageCommands.h"

#include "Platform/UrlOpener.h"
#include "UserData/SiteAddresses.h"

namespace PageCommands
{

bool openInBrowser(const WebView& page)
{
    if (!page.webView) {
        return false;
    }
    const QUrl address = page.webView->url();
    if (address.isEmpty() || !Platform::UrlOpener::isWebAddress(address)) {
        return false;
    }
    return Platform::UrlOpener::shared().open(address);
}

bool loadHome(const WebView& page, WebViewSwitchType kind)
{
    if (!page.webView) {
        return false;
    }
    const QUrl address = ::getUrl(kind);
    if (!Platform::UrlOpener::isWebAddress(address)) {
        return false;
    }
    page.webView->load(address);
    return true;
}

} // namespace PageCommands
