/*
 * Holds the state the views share and translates a site kind into the matching flag or page slot.
 * The flag setters are stamped out by one macro, and the write by kind goes through those setters,
 * so both routes compare and signal alike. Three switches carry the mapping and have to stay in
 * step: a new side-bar kind needs a case in both flag switches, and one in the page switch if it
 * has a page slot.
 */
#include "WebView/SharedState.h"

// All seven pages have the same type, so arguments passed in the wrong order still compile.
// Nothing here ties the current page to one of the six site pages.
SharedState::SharedState(WebView bard, WebView bitbucket, WebView chat, WebView gitlab, WebView hemingway,
    WebView jira, WebView current, QObject* parent)
    : QObject(parent)
    , bardWebView(std::move(bard))
    , bitbucketWebView(std::move(bitbucket))
    , chatWebView(std::move(chat))
    , gitlabWebView(std::move(gitlab))
    , hemingwayWebView(std::move(hemingway))
    , jiraWebView(std::move(jira))
    , currentWebView(std::move(current))
{
}

// The member is written before either signal goes out, so a directly connected slot that calls the
// getter reads the new value. The early return also ends feedback: with the flag false, a first
// call with true emits both signals, and a slot that passes true back returns at the comparison.
#define TOLVANE_SHARED_FLAG_SETTER(Setter, member, signal)                                                   \
    void SharedState::Setter(bool value)                                                                     \
    {                                                                                                        \
        if (member == value) {                                                                               \
            return;                                                                                          \
        }                                                                                                    \
        member = value;                                                                                      \
        emit signal(value);                                                                                  \
        emit changed();                                                                                      \
    }

TOLVANE_SHARED_FLAG_SETTER(setShowToolbar, m_showToolbar, showToolbarChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsSearching, m_isSearching, isSearchingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsBarding, m_isBarding, isBardingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsBitBucketing, m_isBitBucketing, isBitBucketingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsChatting, m_isChatting, isChattingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsGitLabing, m_isGitLabing, isGitLabingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsHemingwaying, m_isHemingwaying, isHemingwayingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsJiring, m_isJiring, isJiringChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsMarking, m_isMarking, isMarkingChanged)
TOLVANE_SHARED_FLAG_SETTER(setIsInFullScreenMode, m_isInFullScreenMode, isInFullScreenModeChanged)

#undef TOLVANE_SHARED_FLAG_SETTER

bool SharedState::sideBarFlag(WebViewSwitchType kind) const
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return m_isBarding;
    case WebViewSwitchType::bitbucket:
        return m_isBitBucketing;
    case WebViewSwitchType::chatgpt:
        return m_isChatting;
    case WebViewSwitchType::gitlab:
        return m_isGitLabing;
    case WebViewSwitchType::hemingway:
        return m_isHemingwaying;
    case WebViewSwitchType::jira:
        return m_isJiring;
    // The markdown kind has a flag but no case in sitePage().
    case WebViewSwitchType::markdown:
        return m_isMarking;
    default:
        // A kind without a flag reads the same as a flag that is off.
        return false;
    }
}

void SharedState::setSideBarFlag(WebViewSwitchType kind, bool value)
{
    switch (kind) {
    case WebViewSwitchType::bard:
        setIsBarding(value);
        break;
    case WebViewSwitchType::bitbucket:
        setIsBitBucketing(value);
        break;
    case WebViewSwitchType::chatgpt:
        setIsChatting(value);
        break;
    case WebViewSwitchType::gitlab:
        setIsGitLabing(value);
        break;
    case WebViewSwitchType::hemingway:
        setIsHemingwaying(value);
        break;
    case WebViewSwitchType::jira:
        setIsJiring(value);
        break;
    case WebViewSwitchType::markdown:
        setIsMarking(value);
        break;
    // Other kinds are ignored without a signal.
    default:
        break;
    }
}

// Returns a copy, so assigning to the result leaves the slot unchanged.
WebView SharedState::sitePage(WebViewSwitchType kind) const
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return bardWebView;
    case WebViewSwitchType::bitbucket:
        return bitbucketWebView;
    case WebViewSwitchType::chatgpt:
        return chatWebView;
    case WebViewSwitchType::gitlab:
        return gitlabWebView;
    case WebViewSwitchType::hemingway:
        return hemingwayWebView;
    case WebViewSwitchType::jira:
        return jiraWebView;
    default:
        return {};
    }
}
