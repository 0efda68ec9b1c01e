#pragma once

#include "Extensions/OnboardingPage.h"

#include <QList>
#include <QWidget>

class OnboardingButton;
class OnboardingEditChatUrlUIView;
class OnboardingUIViewDelegate;
class QHBoxLayout;
class QScrollArea;

// One page dot of the guide: a 14-point circle, in the accent colour for the current page.
class OnboardingPageIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingPageIndicator(bool isCurrentPage, QWidget* parent = nullptr);

    bool isCurrentPage() const { return m_isCurrentPage; }
    void setCurrentPage(bool isCurrentPage);

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_isCurrentPage;
};

// The first-run guide: a strip of pages one page wide over a row with "Previous", one dot per page and
// "Next" ("Done" on the last page). The first page welcomes the user and takes the chat site's
// address; the guide goes on only once that address has answered. "Done" tells the delegate, which
// records the completion; the guide stores nothing itself.
class OnboardingUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int pageControlAreaHeight = 16;

    // Without `pages` the guide takes the list that the stored hidden-features flag chooses.
    explicit OnboardingUIView(OnboardingUIViewDelegate* delegate, QWidget* parent = nullptr);
    OnboardingUIView(
        OnboardingUIViewDelegate* delegate, const QList<OnboardingPage>& pages, QWidget* parent = nullptr);

    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pages.size(); }
    const QList<OnboardingPage>& pages() const { return m_pages; }
    QString chatURL() const { return m_chatURL; }
    bool shouldAllowChatUrlEditing() const { return m_shouldAllowChatUrlEditing; }
    // The address in the entry answered and is stored.
    bool isValidURL() const { return m_isValidURL; }

    // The welcome page: the icon and the address entry.
    static OnboardingPage welcomePage(const std::function<QWidget*()>& entryBuilder);

    // The user's gestures, also used by tests.
    void nextOrDone();
    void previous();
    void tapDot(int index);

    OnboardingButton* previousButton() const { return m_previous; }
    OnboardingButton* forwardButton() const { return m_forward; }
    const QList<OnboardingPageIndicator*>& dots() const { return m_dots; }
    OnboardingEditChatUrlUIView* chatUrlEntry() const { return m_entry; }
    QScrollArea* strip() const { return m_strip; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setCurrentPage(int page);
    void setAllowChatUrlEditing(bool allowed);
    // The forward button follows whether the entry's address answered and is stored.
    void followEntry();
    void refresh();
    void layOutSlots();

    OnboardingUIViewDelegate* m_delegate;
    QList<OnboardingPage> m_pages;
    int m_currentPage = 0;
    QString m_chatURL;
    bool m_shouldAllowChatUrlEditing = true;
    bool m_isValidURL = false;
    bool m_shownOnce = false;

    QScrollArea* m_strip = nullptr;
    QList<QWidget*> m_slots;
    OnboardingEditChatUrlUIView* m_entry = nullptr;
    OnboardingButton* m_previous = nullptr;
    OnboardingButton* m_forward = nullptr;
    QList<OnboardingPageIndicator*> m_dots;
};
