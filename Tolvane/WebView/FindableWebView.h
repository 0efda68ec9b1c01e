#pragma once

#include "WebView/ScriptingHelper.h"
#include "WebView/SharedState.h"
#include "WebView/WebView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class EditUrlUIButtonView;
class FindTextBarUIView;
class MenuHelperDelegate;
class ToolbarUIView;
class QBoxLayout;

// The popover's root view for the sites and the notes editor: the toolbar, the main page (a site page
// with its find bar, or the notes editor) and the side bars, beside the main page when the stored
// window is wider than the medium preset, else below it when taller, else none.
//
// Sizes come from the stored settings at each evaluation, never from the window. The view evaluates
// again on every change of the shared flags; the six site views and the notes editor are borrowed and
// handed back unharmed on every rebuild.
class FindableWebView : public QWidget
{
    Q_OBJECT

public:
    // What one evaluation puts on screen, in order; computed from the flags and the stored settings.
    struct Plan {
        enum class Arrangement { row, column, plain };
        enum class ItemKind { sitePage, markdown, divider, mainColumn, toolbar, mainPage };
        struct Item {
            ItemKind kind;
            WebViewSwitchType site = WebViewSwitchType::chatgpt; // for sitePage
            std::optional<double> fixedWidth;
            std::optional<double> fixedHeight;
            bool operator==(const Item&) const = default;
        };
        Arrangement arrangement = Arrangement::plain;
        // Row: side items, two dividers, then `mainColumn` (toolbar part above the main page).
        // Column and plain: the toolbar part, the main page, then (column) the side items.
        std::vector<Item> items;
        // What each side bar asks for, its share of the stored window; on screen the bars may get less.
        double sideBarWidth = 0;
        double sideBarHeight = 0;
        // The width the main column keeps in a row whatever the side bars ask for: its whole toolbar.
        double mainColumnMinWidth = 0;
        // The height the toolbar part and the main page keep above a column of side bars whatever the
        // bars ask for: the toolbar and a page area under it.
        double mainPageMinHeight = 0;
        bool markdownIsMainView = false;
        bool showsToolbar = false;
        bool showsFindBar = false;
        bool operator==(const Plan&) const = default;
    };

    // `mainSite`: the kind of the main page (it is never placed a second time as a side bar).
    static Plan plan(const SharedState& state, bool hasPage, std::optional<WebViewSwitchType> mainSite,
        bool hasMarkdownView);

    // The width each side bar of the row gets in a row `rowWidth` wide: the width it asks for, or less
    // where the row cannot hold them all beside a main column wide enough for its whole toolbar. The
    // side bars then share what is left equally, and every page stays inside the row.
    static int rowSideBarWidth(const Plan& plan, int rowWidth);
    // The same for the side bars below the main page in a view `columnHeight` high: the height each
    // asks for, or an equal share of what the toolbar and a usable main page leave.
    static int columnSideBarHeight(const Plan& plan, int columnHeight);

    // The least height of page the main page keeps under its toolbar above a column of side bars: the
    // find bar and a few lines of the page below it.
    static constexpr int kPageAreaMinHeight = 120;

    // `markdownView` is adopted (it lives as long as this view).
    FindableWebView(MenuHelperDelegate* menuDelegate, std::optional<WebView> webView, WebView bardWebView,
        WebView bitBucketWebView, WebView chatWebView, WebView gitLabWebView, WebView hemingwayWebView,
        WebView jiraWebView, QWidget* markdownView, SharedState* sharedState, QWidget* parent = nullptr);
    // The same with a notes page made by `makeMarkdownView` when the layout first places it: a layout
    // that never shows the notes never builds them (the page, its editor and the fonts it lays out).
    FindableWebView(MenuHelperDelegate* menuDelegate, std::optional<WebView> webView, WebView bardWebView,
        WebView bitBucketWebView, WebView chatWebView, WebView gitLabWebView, WebView hemingwayWebView,
        WebView jiraWebView, std::function<QWidget*()> makeMarkdownView, SharedState* sharedState,
        QWidget* parent = nullptr);
    ~FindableWebView() override;

    // Evaluates the layout again (done by itself on each change of the shared flags).
    void rebuild();

    const Plan& currentPlan() const { return m_plan; }
    // Whether `widget` lies in the site page placed as the main page (not in a side bar, not in the
    // notes shown as the main page).
    bool isInMainPage(const QWidget* widget) const;
    std::optional<WebView> webView() const { return m_webView; }
    SharedState* sharedState() const { return m_sharedState; }
    ScriptingHelper* scripting() const { return m_scripting; }

    // Find state.
    bool isPrevNextButtonDisabled() const { return m_isPrevNextButtonDisabled; }
    bool isNotFoundTextHidden() const { return m_isNotFoundTextHidden; }
    QString text() const { return m_text; }

    // Find callbacks, as the find bar calls them.
    void textChanged(const QString& text);
    void searchFieldDidStartSearching();
    void previousClicked();
    void nextClicked();
    void doneClicked();

    FindTextBarUIView* findBar() const;
    ToolbarUIView* toolbar() const;
    EditUrlUIButtonView* webViewButtons() const;
    // The notes page; none until it was first placed when it is made on demand.
    QWidget* markdownView() const { return m_markdownView; }

signals:
    void rebuilt();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    WebView sidePage(WebViewSwitchType kind) const;
    QWidget* buildMainPage(QWidget* parent);
    QWidget* buildSideItem(const Plan::Item& item, QWidget* parent, bool horizontal);
    void setPrevNextButtonDisabled(bool value);
    void setNotFoundTextHidden(bool value);
    void releaseBorrowed();
    // Gives the side bars the widths (row) or heights (column) the present size of the view leaves them.
    void fitSideBars();
    // The notes page, made now if it is made on demand and was not yet.
    QWidget* placedMarkdownView();

    MenuHelperDelegate* m_menuDelegate;
    ScriptingHelper* m_scripting;
    std::optional<WebView> m_webView;
    WebView m_bardWebView;
    WebView m_bitBucketWebView;
    WebView m_chatWebView;
    WebView m_gitLabWebView;
    WebView m_hemingwayWebView;
    WebView m_jiraWebView;
    QPointer<QWidget> m_markdownView;
    std::function<QWidget*()> m_makeMarkdownView;
    QPointer<SharedState> m_sharedState;

    bool m_isFind = false;
    bool m_isPrevNextButtonDisabled = true;
    bool m_isNotFoundTextHidden = true;
    QString m_text;

    Plan m_plan;
    QWidget* m_content = nullptr;
    QPointer<ToolbarUIView> m_toolbar;
    QList<QPointer<QWidget>> m_sideBars;
    QPointer<FindTextBarUIView> m_findBar;
    QPointer<EditUrlUIButtonView> m_pageButtons;
};
