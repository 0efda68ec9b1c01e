/*
 * Plays the controller in key-command tests. One object implements three delegate interfaces, so
 * calls arriving through different ones end up in a single list that keeps their true order. Calls
 * without arguments are generated by a macro; those with an argument are written out, with the
 * value in the text. The search bar's state and the main-page question are answered without
 * leaving an entry.
 */
#pragma once

#include "About/AboutUIViewDelegate.h"
#include "Commands/MenuHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperDelegate.h"

#include <QStringList>

// The controller's side of the key commands: every call is written down by name (with its argument),
// in the order made.
class RecordingController : public QNKeyboardShortcutHelperDelegate,
                            public MenuHelperDelegate,
                            public AboutUIViewDelegate
{
public:
    // Entries are only ever added here, so a test that uses the object for several steps also sees
    // the calls of the earlier ones.
    QStringList calls;
    // Backs both the question and the setter below. A test can set it directly to begin with an
    // open search bar, and must read it here because changes are not listed in calls.
    bool searchBarOpen = false;

    bool isSearchBarOpen() const override { return searchBarOpen; }
    void setSearchBarOpen(bool open) override { searchBarOpen = open; }
    void switchWebViewsClicked(WebViewSwitchType kind) override
    {
        calls << QStringLiteral("switchWebViewsClicked(%1)").arg(rawValue(kind));
    }
    void handlePopOverBehaviorUpdate(std::optional<bool> keepOpen) override
    {
        // An absent value gets a word of its own, so it can be told from an explicit false:
        // nullopt is written as "none", false as "false".
        calls << QStringLiteral("handlePopOverBehaviorUpdate(%1)")
                     .arg(keepOpen ? (*keepOpen ? "true" : "false") : "none");
    }
    // No web page exists here: the shell's tests tell the main page from the others.
    bool isMainPage(const QWidget* pageView) const override { return pageView != nullptr; }
    void handleSideGroupClick(int group) override
    {
        calls << QStringLiteral("handleSideGroupClick(%1)").arg(group);
    }

// Defines one override that appends its own name, so the text in the list cannot drift from the
// method. The override keyword makes a misspelt name, or one gone from the interfaces, a compile
// error.
#define RECORD(name)                                                                                         \
    void name() override                                                                                     \
    {                                                                                                        \
        calls << QStringLiteral(#name);                                                                      \
    }
    RECORD(handlePrintAction)
    RECORD(handleScreenCaptureAction)
    RECORD(handleWindowClearSideBarOnPage)
    RECORD(handleWindowFindOnPage)
    RECORD(handleWindowBardOnPage)
    RECORD(handleWindowBitBucketOnPage)
    RECORD(handleWindowChatOnPage)
    RECORD(handleWindowGitLabOnPage)
    RECORD(handleWindowHemingwayOnPage)
    RECORD(handleWindowJiraOnPage)
    RECORD(handleWindowMarkdownOnPage)
    RECORD(handleZoomActual)
    RECORD(handleZoomIn)
    RECORD(handleZoomOut)
    RECORD(handleForward)
    RECORD(handleBack)
    RECORD(handleReloadFromOrigin)
    RECORD(handleWindowFullScreen)
    RECORD(handleWindowTaller)
    RECORD(handleWindowShorter)
    RECORD(handleWindowWider)
    RECORD(handleWindowSlimmer)
    RECORD(handlePageUp)
    RECORD(handlePageDown)
    RECORD(handleEnter)
    RECORD(handleEsc)

    RECORD(aboutClicked)
    RECORD(homeClicked)
    RECORD(shortcutsClicked)
    RECORD(appearanceClicked)
    RECORD(preferencesClicked)
    RECORD(previewClicked)
    RECORD(toolbarClicked)
    RECORD(stickyClicked)
    RECORD(experimentalClicked)
    RECORD(startAtLoginClicked)
    RECORD(reloadClicked)
    RECORD(openClicked)
    RECORD(quitClicked)

    RECORD(didEnableDisableEasterEgg)
    RECORD(didClickReleaseNotesButton)
    RECORD(didClickOnboardingButton)
    RECORD(didClickEditUrlsButton)
    RECORD(didClickToolbarCheckbox)
#undef RECORD
};
