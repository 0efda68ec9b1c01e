#pragma once

#include "WebView/WebView.h"

// The page commands of the toolbar and the status menu that hand an address onwards. Only web
// addresses (http, https) ever go out: a stored or navigated-to address of any other scheme
// (javascript:, file:, a custom handler) is refused, so neither a page nor an edited setting can make
// the program run a script in a page or launch a local handler.
namespace PageCommands {

// Opens the address the page shows now in the default browser. False when the page has no address
// yet, or it is not a web address, or the system refused it.
bool openInBrowser(const WebView& page);

// Loads the address stored for `kind` (else its built-in one) into the page: the home command. False,
// and nothing is loaded, when that address is not a web address (for the onboarding kind, whose
// built-in text is a prompt, never an address).
bool loadHome(const WebView& page, WebViewSwitchType kind);

} // namespace PageCommands
