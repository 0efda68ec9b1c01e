#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class AdvancedFullScreenUIView;
class AdvancedMarkdownUIView;
class AdvancedSearchBarUIView;
class AdvancedSideBarUIView;
class SharedState;
class UserDataSectionUIView;
class QAbstractButton;
class QScrollArea;

// The Advanced page, shown inside the Appearance panel in place of its sections: a header with a back
// chevron, the User Data, search-bar and full-screen sections side by side and, while the hidden
// features are on, the side-bar size and notes sections below; a Done bar at the foot. The page
// stores nothing itself (each section stores its own settings); back and Done only close it.
class AdvancedUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDoneBarHeight = 44;

    AdvancedUIView(std::function<void()> dismiss, SharedState* sharedState, QWidget* parent = nullptr);

    // Back and Done: hands control back to the panel.
    void saveAndDismiss();

    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* doneButton() const { return m_done; }
    QWidget* doneBar() const { return m_doneBar; }
    QScrollArea* sectionArea() const { return m_scroll; }
    UserDataSectionUIView* userDataSection() const { return m_userData; }
    AdvancedSearchBarUIView* searchBarSection() const { return m_searchBar; }
    AdvancedFullScreenUIView* fullScreenSection() const { return m_fullScreen; }
    // Null while the hidden features are off.
    AdvancedSideBarUIView* sideBarSection() const { return m_sideBar; }
    AdvancedMarkdownUIView* markdownSection() const { return m_markdown; }

    // Every section reads its settings again (after a settings import).
    void reloadFromSettings();

private:
    std::function<void()> m_dismiss;
    QPointer<SharedState> m_sharedState;
    QAbstractButton* m_back = nullptr;
    QAbstractButton* m_done = nullptr;
    QWidget* m_doneBar = nullptr;
    QScrollArea* m_scroll = nullptr;
    UserDataSectionUIView* m_userData = nullptr;
    AdvancedSearchBarUIView* m_searchBar = nullptr;
    AdvancedFullScreenUIView* m_fullScreen = nullptr;
    AdvancedSideBarUIView* m_sideBar = nullptr;
    AdvancedMarkdownUIView* m_markdown = nullptr;
};
