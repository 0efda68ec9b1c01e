#pragma once

#include "WebView/WebView.h"

// The page commands of the toolbar and the status menu that hand an address onwards. Only web
// addresses (http, https) ever go out: a stored or navigated-to address of any other scheme
// (javascript:, file:, a custom handler) is refused, so neither a page nor an edited setting can make
// the program run a script in a page or launch a local handler.
namespace PageCommands
{

// Opens the address the page shows now in the default browser. False when the page has no address
// yet, or it is not a web address, or the system refused it.
bool openInBrowser(const WebView& page);

// Loads the address stored for `kind` into the page: the home command. A stored address that is not a
// web address gives way to the kind's built-in one (the onboarding kind, whose built-in text is only a
// prompt, leads to the chat page). False, and nothing is loaded, when there is no page.
bool loadHome(const WebView& page, WebViewSwitchType kind);

} // namespace PageCommands
