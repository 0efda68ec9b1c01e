#pragma once

#include "WebView/WebView.h"

#include <QObject>

// What several views show at once: toolbar visible, find bar open, which sites are side bars,
// full-screen mode; plus the six site pages and the page shown as the main page.
//
// Every write of a flag that changes it emits the flag's own signal and `changed()`; writing the same
// value again emits nothing. The page slots are plain members: writing one notifies nobody.
class SharedState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showToolbar READ showToolbar WRITE setShowToolbar NOTIFY showToolbarChanged)
    Q_PROPERTY(bool isSearching READ isSearching WRITE setIsSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool isBarding READ isBarding WRITE setIsBarding NOTIFY isBardingChanged)
    Q_PROPERTY(bool isBitBucketing READ isBitBucketing WRITE setIsBitBucketing NOTIFY isBitBucketingChanged)
    Q_PROPERTY(bool isChatting READ isChatting WRITE setIsChatting NOTIFY isChattingChanged)
    Q_PROPERTY(bool isGitLabing READ isGitLabing WRITE setIsGitLabing NOTIFY isGitLabingChanged)
    Q_PROPERTY(bool isHemingwaying READ isHemingwaying WRITE setIsHemingwaying NOTIFY isHemingwayingChanged)
    Q_PROPERTY(bool isJiring READ isJiring WRITE setIsJiring NOTIFY isJiringChanged)
    Q_PROPERTY(bool isMarking READ isMarking WRITE setIsMarking NOTIFY isMarkingChanged)
    Q_PROPERTY(bool isInFullScreenMode READ isInFullScreenMode WRITE setIsInFullScreenMode NOTIFY
            isInFullScreenModeChanged)

public:
    SharedState(WebView bardWebView, WebView bitbucketWebView, WebView chatWebView, WebView gitlabWebView,
        WebView hemingwayWebView, WebView jiraWebView, WebView currentWebView, QObject* parent = nullptr);

    bool showToolbar() const { return m_showToolbar; }
    bool isSearching() const { return m_isSearching; }
    bool isBarding() const { return m_isBarding; }
    bool isBitBucketing() const { return m_isBitBucketing; }
    bool isChatting() const { return m_isChatting; }
    bool isGitLabing() const { return m_isGitLabing; }
    bool isHemingwaying() const { return m_isHemingwaying; }
    bool isJiring() const { return m_isJiring; }
    bool isMarking() const { return m_isMarking; }
    bool isInFullScreenMode() const { return m_isInFullScreenMode; }

    void setShowToolbar(bool value);
    void setIsSearching(bool value);
    void setIsBarding(bool value);
    void setIsBitBucketing(bool value);
    void setIsChatting(bool value);
    void setIsGitLabing(bool value);
    void setIsHemingwaying(bool value);
    void setIsJiring(bool value);
    void setIsMarking(bool value);
    void setIsInFullScreenMode(bool value);

    // The side-bar flag of a site kind or the notes kind; nullptr-like false for other kinds.
    bool sideBarFlag(WebViewSwitchType kind) const;
    void setSideBarFlag(WebViewSwitchType kind, bool value);

    // The site page of a site kind (an empty WebView for other kinds).
    WebView sitePage(WebViewSwitchType kind) const;

    WebView bardWebView;
    WebView bitbucketWebView;
    WebView chatWebView;
    WebView gitlabWebView;
    WebView hemingwayWebView;
    WebView jiraWebView;
    WebView currentWebView;

signals:
    void showToolbarChanged(bool value);
    void isSearchingChanged(bool value);
    void isBardingChanged(bool value);
    void isBitBucketingChanged(bool value);
    void isChattingChanged(bool value);
    void isGitLabingChanged(bool value);
    void isHemingwayingChanged(bool value);
    void isJiringChanged(bool value);
    void isMarkingChanged(bool value);
    void isInFullScreenModeChanged(bool value);
    // Any flag changed; the root view re-evaluates on it.
    void changed();

private:
    bool m_showToolbar = true;
    bool m_isSearching = false;
    bool m_isBarding = false;
    bool m_isBitBucketing = false;
    bool m_isChatting = false;
    bool m_isGitLabing = false;
    bool m_isHemingwaying = false;
    bool m_isJiring = false;
    bool m_isMarking = false;
    bool m_isInFullScreenMode = false;
};
