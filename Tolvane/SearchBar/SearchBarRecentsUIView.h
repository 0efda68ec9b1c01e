#pragma once

#include "Values/SearchBarSearch.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class MarkdownUIPopOver;
class QVBoxLayout;

// The "Recent Searches" chevron of the search bar and its pop-over: one row per stored prompt
// (oldest at the top), "Clear Recents" and a short note. It shows the owner's list and reports what
// the user picks; the owner keeps and stores the list.
class SearchBarRecentsUIView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void(const SearchBarSearch&)>;
    using ClearAction = std::function<void()>;

    static constexpr int kHeight = 44;
    static constexpr int kColumnWidth = 256;

    SearchBarRecentsUIView(Action action, ClearAction clearAction, QWidget* parent = nullptr);

    // The owner's list changed; the rows follow when it differs from the one shown.
    void setSearches(const QList<SearchBarSearch>& searches);
    QList<SearchBarSearch> searches() const { return m_searches; }
    QStringList searchesText() const { return m_searchesText; }

    // Besides an empty list, the owner may keep the chevron from opening (while no key is stored).
    void setBlocked(bool blocked);

    bool shouldShowPopover() const;
    void setShouldShowPopover(bool show);

    // What a click on the row with this prompt does: hands back its first entry, then closes.
    void pickPrompt(const QString& prompt);
    // What "Clear Recents" does.
    void clear();

    MarkdownUIPopOver* button() const { return m_button; }
    QWidget* content() const { return m_content; }

private:
    void rebuildRows();
    void updateEnabled();

    Action m_action;
    ClearAction m_clearAction;
    QList<SearchBarSearch> m_searches;
    QStringList m_searchesText;
    bool m_blocked = false;
    MarkdownUIPopOver* m_button = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
