#pragma once

#include "Values/WebViewSwitchType.h"

#include <optional>

class QWidget;

// What the key-command dispatcher asks of the application's controller. The size commands act in the
// reverse sense of their names: "taller" steps the height one preset smaller, "wider" the width one
// preset smaller, and so on; the dispatcher's key bindings rely on that.
class QNKeyboardShortcutHelperDelegate
{
public:
    virtual ~QNKeyboardShortcutHelperDelegate() = default;

    // True while the floating search panel is open; Return is then left to the panel.
    virtual bool isSearchBarOpen() const = 0;
    virtual void setSearchBarOpen(bool open) = 0;
    // Makes a site or the notes editor the popover's main view.
    virtual void switchWebViewsClicked(WebViewSwitchType kind) = 0;
    // Re-applies the popover's behaviour; true keeps it open while the status menu is up (none is false).
    virtual void handlePopOverBehaviorUpdate(std::optional<bool> keepOpen) = 0;
    // Saves the shown page as a PDF file.
    virtual void handlePrintAction() = 0;
    // Saves the shown page as a web archive.
    virtual void handleScreenCaptureAction() = 0;
    virtual void handleWindowClearSideBarOnPage() = 0;
    virtual void handleWindowFindOnPage() = 0;
    virtual void handleWindowBardOnPage() = 0;
    virtual void handleWindowBitBucketOnPage() = 0;
    virtual void handleWindowChatOnPage() = 0;
    virtual void handleWindowGitLabOnPage() = 0;
    virtual void handleWindowHemingwayOnPage() = 0;
    virtual void handleWindowJiraOnPage() = 0;
    virtual void handleWindowMarkdownOnPage() = 0;
    virtual void handleZoomActual() = 0;
    virtual void handleZoomIn() = 0;
    virtual void handleZoomOut() = 0;
    // Shows stored side-bar group 1 to 4.
    virtual void handleSideGroupClick(int group) = 0;
    virtual void handleForward() = 0;
    virtual void handleBack() = 0;
    virtual void handleReloadFromOrigin() = 0;
    virtual void handleWindowFullScreen() = 0;
    // One height preset smaller.
    virtual void handleWindowTaller() = 0;
    // One height preset larger.
    virtual void handleWindowShorter() = 0;
    // One width preset smaller.
    virtual void handleWindowWider() = 0;
    // One width preset larger.
    virtual void handleWindowSlimmer() = 0;
    virtual void handlePageUp() = 0;
    virtual void handlePageDown() = 0;
    // Whether `pageView` (a web page view, or none) is the popover's main page, the one whose chat form
    // Return submits; a side bar's page, a pop-up window's page or the notes are not.
    virtual bool isMainPage(const QWidget* pageView) const = 0;
    // Submits the chat form of the shown page.
    virtual void handleEnter() = 0;
    // Closes the innermost open thing: find bar, search panel, full screen, popover.
    virtual void handleEsc() = 0;
};
