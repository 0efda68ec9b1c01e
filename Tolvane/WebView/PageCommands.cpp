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
    // The browser, its history and whatever it hands the address to never see a password, even one
    // a page led to by itself.
    return Platform::UrlOpener::shared().open(address.adjusted(QUrl::RemoveUserInfo));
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
