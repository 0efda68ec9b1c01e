#pragma once

#include "Values/SearchBarSearch.h"
#include "SearchBar/SearchRequestFlow.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class SearchBarRecentsUIView;
class SearchButtonRowUIView;
class SearchResultTextUIView;
class SearchTextFieldUIView;

// The AI search bar: a one-line prompt field between the recent-searches chevron and the
// application icon, and below it, by state, a progress indicator, the key hint with the button row,
// or the button row with the rendered answer. It sends the prompt with the user's key, shows the
// answer, keeps the history of answered prompts, and takes the key itself while none is stored. The
// keyring and the requests are SearchRequestFlow's; the rule of the history is SearchHistory's.
//
// Usage: `new SearchBarView(useSmallerHeight, parent)`. The shell puts one into each search panel it
// opens (720 wide); the onboarding embeds one with `useSmallerHeight` true (480 wide). Each reads and
// writes the same key (keyring) and history (settings). The view sizes its own height to its state;
// its container should follow sizeHint().
//
// States: checking (the keyring has not yet said whether a key is stored: the field is masked and a
// Return waits for the answer), key entry (no usable key, or no keyring answered: the field is masked
// and Return or "Save Key" stores the key), ready, waiting (one request at a time), answer, failure.
// The keyring is only ever asked in the background: a key offered stays in the field, unchangeable,
// until the keyring has taken it, and a keyring that does not answer is reported, never waited for.
// A reply that arrives after the view is gone still records its answer in the stored history.
class SearchBarView : public QWidget
{
    Q_OBJECT

public:
    // 0.5 s: the pause before a picked recent search is shown.
    static constexpr int kRestoreDelayMs = 500;

    explicit SearchBarView(bool useSmallerHeight = false, QWidget* parent = nullptr);
    ~SearchBarView() override;

    // ---- Operations (what the field, the pop-over, the icon and the row call)
    void completeChatQuery();
    void setApiKey();
    void resetApiKey();
    void didSetApiKey(bool isSet);
    void recentSearchClicked(const SearchBarSearch& search);
    void handleTextChange(const QString& text);
    void clearSearches();
    void toggleResetKeyView();

    // ---- State, as the user sees it
    enum class LowerArea { nothing, progress, keyEntry, answer };
    LowerArea lowerArea() const;
    QString text() const { return m_text; }
    QString searchedText() const { return m_searchedText; }
    QString resultHtml() const { return m_resultHtml; }
    bool isMissingApiKey() const { return m_flow->isMissingApiKey(); }
    // The keyring has not yet said whether a key is stored.
    bool isCheckingKey() const { return m_flow->isCheckingKey(); }
    // A key offered or a reset waits for the keyring's answer.
    bool isKeyBusy() const { return m_flow->isKeyBusy(); }
    bool isPrompting() const { return m_flow->isPrompting(); }
    bool isTextFieldDisabled() const { return m_isTextFieldDisabled; }
    bool isTextEmpty() const { return m_isTextEmpty; }
    bool showResetKeyView() const { return m_showResetKeyView; }
    bool useSmallerHeight() const { return m_useSmallerHeight; }
    QList<SearchBarSearch> searches() const { return m_searches; }
    // A problem with the key the user should read (not saved, not removed); empty when there is none.
    QString message() const { return m_flow->message(); }

    SearchTextFieldUIView* textField() const { return m_field; }
    SearchBarRecentsUIView* recents() const { return m_recents; }
    QWidget* appIcon() const { return m_icon; }
    SearchButtonRowUIView* buttonRow() const;
    SearchResultTextUIView* resultArea() const;

signals:
    // The lower area changed (for containers and tests).
    void stateChanged();
    // The keyring has said whether a key is stored (or failed to), and the bar shows what follows
    // from that; once per view.
    void keyChecked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void checkKey();
    void commit();
    void showKeyBusy();
    void applyResult(const QString& prompt, const SearchRequestFlow::Outcome& outcome);
    void setText(const QString& text);
    void setTextFieldDisabled(bool disabled);
    void rebuildLowerArea();
    void updateControls();

    bool m_useSmallerHeight;
    // The keyring and the requests: what the view shows of them it asks of this.
    SearchRequestFlow* m_flow;
    bool m_showResetKeyView = false;
    QString m_text;
    QString m_searchedText;
    QString m_resultHtml;
    bool m_commitWhenKeyKnown = false;
    bool m_isTextFieldDisabled = false;
    bool m_isTextEmpty = true;
    QList<SearchBarSearch> m_searches;

    SearchBarRecentsUIView* m_recents = nullptr;
    SearchTextFieldUIView* m_field = nullptr;
    QWidget* m_icon = nullptr;
    QVBoxLayout* m_lower = nullptr;
    QPointer<SearchButtonRowUIView> m_row;
    QPointer<SearchResultTextUIView> m_result;
    QPointer<QWidget> m_progress;
    QPointer<QLabel> m_messageLabel;
    QList<QPointer<QWidget>> m_lowerWidgets;
    LowerArea m_shownArea = LowerArea::nothing;
    QString m_shownHtml;
    QString m_shownMessage;
    bool m_built = false;
};
