#include "WebView/FindableWebView.h"

#include "Extensions/DebugBorder.h"
#include "FindBar/FindTextBarUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Style.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/ToolbarUIView.h"

#include <QBoxLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{

using Item = FindableWebView::Plan::Item;
using ItemKind = FindableWebView::Plan::ItemKind;

constexpr int kDividerThickness = 1;

// A one-pixel line between side bars and the main page.
class DividerLine final : public QWidget
{
public:
    DividerLine(bool vertical, QWidget* parent)
        : QWidget(parent)
    {
        if (vertical) {
            setFixedWidth(kDividerThickness);
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        } else {
            setFixedHeight(kDividerThickness);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(
            rect(), Platform::Style::color(Platform::Style::SemanticColor::separator, palette()));
    }
};

// The notes page is the one widget each evaluation places again, where the site pages get new hosts: a
// height fixed for a column would otherwise hold it at that height in a row.
void unfix(QWidget* widget)
{
    widget->setMinimumSize(0, 0);
    widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

Item sideItem(ItemKind kind, WebViewSwitchType site = WebViewSwitchType::chatgpt)
{
    return Item { kind, site, std::nullopt, std::nullopt };
}

} // namespace

FindableWebView::Plan FindableWebView::plan(
    const SharedState& state, bool hasPage, std::optional<WebViewSwitchType> mainSite, bool hasMarkdownView)
{
    const UserDefaultsHelper defaults;
    const double width = usableWindowWidth(defaults.webViewWidth());
    const double height = usableWindowHeight(defaults.webViewHeight());
    const double mediumWidth = rawValue(AppearanceWidth::medium);
    const double mediumHeight = rawValue(AppearanceHeight::medium);
    const bool isFSWidth = width == rawValue(AppearanceWidth::full);
    const bool isFSHeight = height == rawValue(AppearanceHeight::full);

    // A percentage off the Advanced page's list (a hand-made or imported file) still gives a side bar
    // that fits the window.
    const auto share = [](double size, double percent) {
        return size * UserDefaultsHelper::sideBarPercentInUse(percent) / 100;
    };
    Plan result;
    result.sideBarWidth
        = share(width, isFSWidth ? defaults.sideBarMaxWidthPercent() : defaults.sideBarMinWidth());
    result.sideBarHeight
        = share(height, isFSHeight ? defaults.sideBarMaxHeightPercent() : defaults.sideBarMinHeight());
    // Kept whether the toolbar shows or not: a main page narrower than that is out of reach, and turning
    // the toolbar over does not move the side bars.
    result.mainColumnMinWidth = ToolbarUIView::wholeWidth(defaults.hemingwayEnabled());
    // Side bars below a page squeezed to a sliver, or pushed past the bottom of the window, are out of
    // reach: the toolbar and a usable page keep their height and the side bars give up height for them.
    // Also kept with the toolbar hidden, so that turning it over does not move the side bars.
    result.mainPageMinHeight = ToolbarUIView::kHeight + kPageAreaMinHeight;
    result.markdownIsMainView = defaults.lastVisibleWebView() == WebViewSwitchType::markdown;
    result.showsToolbar = state.showToolbar();
    result.showsFindBar = state.isSearching() && hasPage && !result.markdownIsMainView;

    const bool isSideBarViewing = state.isBarding() || state.isBitBucketing() || state.isChatting()
        || state.isGitLabing() || state.isHemingwaying() || state.isJiring() || state.isMarking();
    const bool wide = width > mediumWidth;
    const bool tall = height > mediumHeight;

    if (isSideBarViewing && wide) {
        result.arrangement = Plan::Arrangement::row;
    } else if (isSideBarViewing && tall) {
        result.arrangement = Plan::Arrangement::column;
    } else {
        result.arrangement = Plan::Arrangement::plain;
    }

    // A view can stand in one place only: the main page's own site (or the notes editor when it is the
    // main page) is not repeated as a side bar.
    const std::optional<WebViewSwitchType> shownAsMain = result.markdownIsMainView
        ? std::optional(WebViewSwitchType::markdown)
        : (hasPage ? mainSite : std::nullopt);
    auto wanted = [&](WebViewSwitchType kind) {
        if (!state.sideBarFlag(kind) || shownAsMain == kind) {
            return false;
        }
        return kind != WebViewSwitchType::markdown || hasMarkdownView;
    };
    auto side = [&](WebViewSwitchType kind) {
        Item item
            = sideItem(kind == WebViewSwitchType::markdown ? ItemKind::markdown : ItemKind::sitePage, kind);
        if (result.arrangement == Plan::Arrangement::row) {
            item.fixedWidth = result.sideBarWidth;
        } else {
            item.fixedHeight = result.sideBarHeight;
        }
        return item;
    };
    // Each side bar with its divider before (`dividerFirst`) or after it.
    auto addSide = [&](WebViewSwitchType kind, bool dividerFirst) {
        if (!wanted(kind)) {
            return;
        }
        if (dividerFirst) {
            result.items.push_back(sideItem(ItemKind::divider));
            result.items.push_back(side(kind));
        } else {
            result.items.push_back(side(kind));
            result.items.push_back(sideItem(ItemKind::divider));
        }
    };

    switch (result.arrangement) {
    case Plan::Arrangement::row:
        addSide(WebViewSwitchType::bard, false);
        addSide(WebViewSwitchType::markdown, true);
        addSide(WebViewSwitchType::chatgpt, false);
        addSide(WebViewSwitchType::hemingway, true);
        addSide(WebViewSwitchType::bitbucket, false);
        addSide(WebViewSwitchType::gitlab, true);
        addSide(WebViewSwitchType::jira, true);
        result.items.push_back(sideItem(ItemKind::divider));
        result.items.push_back(sideItem(ItemKind::divider));
        result.items.push_back(sideItem(ItemKind::mainColumn));
        break;
    case Plan::Arrangement::column:
        if (result.showsToolbar) {
            result.items.push_back(sideItem(ItemKind::toolbar));
        }
        result.items.push_back(sideItem(ItemKind::mainPage));
        addSide(WebViewSwitchType::chatgpt, false);
        addSide(WebViewSwitchType::bard, false);
        addSide(WebViewSwitchType::hemingway, true);
        addSide(WebViewSwitchType::bitbucket, false);
        addSide(WebViewSwitchType::gitlab, true);
        addSide(WebViewSwitchType::jira, true);
        addSide(WebViewSwitchType::markdown, false);
        break;
    case Plan::Arrangement::plain:
        if (result.showsToolbar) {
            result.items.push_back(sideItem(ItemKind::toolbar));
        }
        result.items.push_back(sideItem(ItemKind::mainPage));
        break;
    }
    return result;
}

namespace
{

// The width (`row`) or height each side bar gets in a view `length` long that way: what it asks for
// where there is room, else an equal share of what the dividers and the main page leave.
int fittedSideBarSize(const FindableWebView::Plan& plan, int length, bool row)
{
    int bars = 0;
    int dividers = 0;
    for (const Item& item : plan.items) {
        if (item.kind == ItemKind::divider) {
            ++dividers;
        } else if (row ? item.fixedWidth.has_value() : item.fixedHeight.has_value()) {
            ++bars;
        }
    }
    const int wanted = static_cast<int>(std::lround(row ? plan.sideBarWidth : plan.sideBarHeight));
    if (bars == 0) {
        return wanted;
    }
    const int kept = static_cast<int>(std::ceil(row ? plan.mainColumnMinWidth : plan.mainPageMinHeight));
    const int left = length - dividers * kDividerThickness - kept;
    return std::clamp(left / bars, 0, wanted);
}

} // namespace

int FindableWebView::rowSideBarWidth(const Plan& plan, int rowWidth)
{
    return fittedSideBarSize(plan, rowWidth, true);
}

int FindableWebView::columnSideBarHeight(const Plan& plan, int columnHeight)
{
    return fittedSideBarSize(plan, columnHeight, false);
}

FindableWebView::FindableWebView(MenuHelperDelegate* menuDelegate, std::optional<WebView> webView,
    WebView bardWebView, WebView bitBucketWebView, WebView chatWebView, WebView gitLabWebView,
    WebView hemingwayWebView, WebView jiraWebView, QWidget* markdownView, SharedState* sharedState,
    QWidget* parent)
    : QWidget(parent)
    , m_menuDelegate(menuDelegate)
    , m_scripting(new ScriptingHelper(this))
    , m_webView(std::move(webView))
    , m_bardWebView(std::move(bardWebView))
    , m_bitBucketWebView(std::move(bitBucketWebView))
    , m_chatWebView(std::move(chatWebView))
    , m_gitLabWebView(std::move(gitLabWebView))
    , m_hemingwayWebView(std::move(hemingwayWebView))
    , m_jiraWebView(std::move(jiraWebView))
    , m_markdownView(markdownView)
    , m_sharedState(sharedState)
{
    if (m_webView && !m_webView->webView) {
        m_webView.reset();
    }
    if (m_markdownView) {
        m_markdownView->setParent(nullptr);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_sharedState) {
        connect(m_sharedState, &SharedState::changed, this, &FindableWebView::rebuild);
    }
    rebuild();
}

FindableWebView::FindableWebView(MenuHelperDelegate* menuDelegate, std::optional<WebView> webView,
    WebView bardWebView, WebView bitBucketWebView, WebView chatWebView, WebView gitLabWebView,
    WebView hemingwayWebView, WebView jiraWebView, std::function<QWidget*()> makeMarkdownView,
    SharedState* sharedState, QWidget* parent)
    : FindableWebView(menuDelegate, std::move(webView), std::move(bardWebView), std::move(bitBucketWebView),
        std::move(chatWebView), std::move(gitLabWebView), std::move(hemingwayWebView), std::move(jiraWebView),
        static_cast<QWidget*>(nullptr), nullptr, parent)
{
    // Laid out once more, now with the notes in the plan (made only once the layout places them).
    m_makeMarkdownView = std::move(makeMarkdownView);
    m_sharedState = sharedState;
    if (m_sharedState) {
        connect(m_sharedState, &SharedState::changed, this, &FindableWebView::rebuild);
    }
    rebuild();
}

QWidget* FindableWebView::placedMarkdownView()
{
    if (!m_markdownView && m_makeMarkdownView) {
        m_markdownView = m_makeMarkdownView();
        m_makeMarkdownView = nullptr;
    }
    return m_markdownView;
}

FindableWebView::~FindableWebView()
{
    releaseBorrowed();
    // Both are detached by now (or were never placed), so nothing else would delete them.
    delete m_findBar.data();
    delete m_markdownView.data();
}

WebView FindableWebView::sidePage(WebViewSwitchType kind) const
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return m_bardWebView;
    case WebViewSwitchType::bitbucket:
        return m_bitBucketWebView;
    case WebViewSwitchType::chatgpt:
        return m_chatWebView;
    case WebViewSwitchType::gitlab:
        return m_gitLabWebView;
    case WebViewSwitchType::hemingway:
        return m_hemingwayWebView;
    case WebViewSwitchType::jira:
        return m_jiraWebView;
    default:
        return {};
    }
}

void FindableWebView::releaseBorrowed()
{
    if (m_content == nullptr) {
        return;
    }
    // Site views go back to being parentless; the notes editor and an open find bar are kept for the
    // next evaluation. Everything else in the old content goes with it.
    for (WebViewHost* host : m_content->findChildren<WebViewHost*>()) {
        host->release();
    }
    if (m_markdownView && m_markdownView->parentWidget() != nullptr) {
        m_markdownView->hide();
        m_markdownView->setParent(nullptr);
    }
    if (m_findBar && m_findBar->parentWidget() != nullptr) {
        m_findBar->hide();
        m_findBar->setParent(nullptr);
    }
    m_content->hide();
    m_content->deleteLater();
    m_content = nullptr;
}

void FindableWebView::rebuild()
{
    if (!m_sharedState) {
        return;
    }
    const std::optional<WebViewSwitchType> mainSite
        = m_webView ? std::optional(m_webView->webView->kind()) : std::nullopt;
    Plan next = plan(*m_sharedState, m_webView.has_value(), mainSite, m_markdownView || m_makeMarkdownView);
    if (m_content != nullptr && next == m_plan) {
        // A flag the layout does not show (full-screen mode) changed: nothing to redo, and the pages
        // keep their place and focus.
        return;
    }
    m_plan = std::move(next);

    releaseBorrowed();
    if (!m_plan.showsFindBar && m_findBar) {
        // Closing the bar discards it with its text and pop-over.
        m_findBar->deleteLater();
        m_findBar = nullptr;
        m_pageButtons = nullptr;
    }

    m_content = new QWidget(this);
    auto* outer = new QVBoxLayout(m_content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_toolbar = nullptr;
    m_sideBars.clear();
    auto makeToolbar = [this](QWidget* parent) {
        m_toolbar = new ToolbarUIView(m_menuDelegate, parent);
        return m_toolbar.data();
    };

    switch (m_plan.arrangement) {
    case Plan::Arrangement::row: {
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        outer->addLayout(row, 1);
        for (const Item& item : m_plan.items) {
            if (item.kind == ItemKind::mainColumn) {
                auto* column = new QWidget(m_content);
                auto* columnLayout = new QVBoxLayout(column);
                columnLayout->setContentsMargins(0, 0, 0, 0);
                columnLayout->setSpacing(0);
                if (m_plan.showsToolbar) {
                    columnLayout->addWidget(makeToolbar(column));
                }
                columnLayout->addWidget(buildMainPage(column), 1);
                // The main column takes what the side bars leave, never less than its whole toolbar:
                // narrower, its buttons would lie over one another and a click would run the command
                // of another icon. The side bars give up width for it (fitSideBars), so the row
                // still fits the window. Nothing in the page itself widens the column.
                column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                column->setMinimumWidth(static_cast<int>(std::ceil(m_plan.mainColumnMinWidth)));
                row->addWidget(column, 1);
            } else {
                QWidget* side = buildSideItem(item, m_content, true);
                if (item.fixedWidth) {
                    m_sideBars << side;
                }
                row->addWidget(side);
            }
        }
        fitSideBars();
        break;
    }
    case Plan::Arrangement::column:
    case Plan::Arrangement::plain:
        for (const Item& item : m_plan.items) {
            if (item.kind == ItemKind::toolbar) {
                outer->addWidget(makeToolbar(m_content));
            } else if (item.kind == ItemKind::mainPage) {
                outer->addWidget(buildMainPage(m_content), 1);
            } else {
                QWidget* side = buildSideItem(item, m_content, false);
                if (item.fixedHeight) {
                    m_sideBars << side;
                }
                outer->addWidget(side);
            }
        }
        fitSideBars();
        break;
    }

    isDebugBordered(m_content);
    layout()->addWidget(m_content);
    m_content->show();
    emit rebuilt();
}

void FindableWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitSideBars();
}

void FindableWebView::fitSideBars()
{
    // The window, not the stored size: a full-screen popover is only as large as its screen.
    const bool row = m_plan.arrangement == Plan::Arrangement::row;
    const int each = row ? rowSideBarWidth(m_plan, width()) : columnSideBarHeight(m_plan, height());
    for (const QPointer<QWidget>& bar : std::as_const(m_sideBars)) {
        if (!bar) {
            continue;
        }
        if (row) {
            bar->setFixedWidth(each);
        } else {
            bar->setFixedHeight(each);
        }
    }
}

bool FindableWebView::isInMainPage(const QWidget* widget) const
{
    if (widget == nullptr || m_plan.markdownIsMainView || !m_webView || !m_webView->webView) {
        return false;
    }
    const SiteWebView* page = m_webView->webView.get();
    return page->isVisible() && isAncestorOf(page) && (page == widget || page->isAncestorOf(widget));
}

QWidget* FindableWebView::buildMainPage(QWidget* parent)
{
    if (m_plan.markdownIsMainView) {
        if (QWidget* notes = placedMarkdownView()) {
            unfix(notes);
            notes->setParent(parent);
            notes->show();
            return notes;
        }
        return new QWidget(parent);
    }
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_plan.showsFindBar) {
        if (!m_findBar) {
            m_pageButtons = EditUrlUIButtonView::create(m_webView);
            FindTextBarUIView::Callbacks callbacks;
            callbacks.onCommit = [this] { searchFieldDidStartSearching(); };
            callbacks.onChange = [this](const QString& text) { textChanged(text); };
            callbacks.previousClicked = [this] { previousClicked(); };
            callbacks.nextClicked = [this] { nextClicked(); };
            callbacks.onDone = [this] { doneClicked(); };
            m_findBar = new FindTextBarUIView(m_isPrevNextButtonDisabled, m_isNotFoundTextHidden, QString(),
                std::move(callbacks), m_pageButtons, column);
        } else {
            m_findBar->setParent(column);
        }
        layout->addWidget(m_findBar);
        m_findBar->show();
    }
    if (m_webView) {
        layout->addWidget(m_webView->makeHost(column), 1);
    } else {
        layout->addStretch(1);
    }
    return column;
}

QWidget* FindableWebView::buildSideItem(const Plan::Item& item, QWidget* parent, bool horizontal)
{
    QWidget* widget = nullptr;
    switch (item.kind) {
    case ItemKind::divider:
        return new DividerLine(horizontal, parent);
    case ItemKind::markdown:
        widget = placedMarkdownView();
        unfix(widget);
        widget->setParent(parent);
        widget->show();
        break;
    case ItemKind::sitePage:
        widget = sidePage(item.site).makeHost(parent);
        break;
    default:
        widget = new QWidget(parent);
        break;
    }
    if (item.fixedWidth) {
        widget->setFixedWidth(static_cast<int>(std::lround(*item.fixedWidth)));
    }
    if (item.fixedHeight) {
        widget->setFixedHeight(static_cast<int>(std::lround(*item.fixedHeight)));
    }
    return widget;
}

FindTextBarUIView* FindableWebView::findBar() const
{
    return m_findBar.data();
}

ToolbarUIView* FindableWebView::toolbar() const
{
    return m_toolbar.data();
}

EditUrlUIButtonView* FindableWebView::webViewButtons() const
{
    return m_pageButtons.data();
}

void FindableWebView::setPrevNextButtonDisabled(bool value)
{
    m_isPrevNextButtonDisabled = value;
    if (m_findBar) {
        m_findBar->setPrevNextButtonDisabled(value);
    }
}

void FindableWebView::setNotFoundTextHidden(bool value)
{
    m_isNotFoundTextHidden = value;
    if (m_findBar) {
        m_findBar->setNotFoundTextHidden(value);
    }
}

void FindableWebView::textChanged(const QString& text)
{
    if (text.isEmpty()) {
        setPrevNextButtonDisabled(true);
        setNotFoundTextHidden(true);
    }
    m_text = text;
}

void FindableWebView::searchFieldDidStartSearching()
{
    if (!m_webView) {
        return;
    }
    QPointer<FindableWebView> self(this);
    m_scripting->startFinding(m_text, m_webView->webView.get(), [self](bool found) {
        if (!self) {
            return;
        }
        self->setPrevNextButtonDisabled(!found);
        self->setNotFoundTextHidden(found);
    });
}

void FindableWebView::previousClicked()
{
    if (m_webView) {
        m_scripting->previousClicked(m_text, m_webView->webView.get());
    }
}

void FindableWebView::nextClicked()
{
    if (m_webView) {
        m_scripting->nextClicked(m_text, m_webView->webView.get());
    }
}

void FindableWebView::doneClicked()
{
    if (m_sharedState) {
        m_sharedState->setIsSearching(false);
    }
    if (m_webView) {
        m_scripting->stopFinding(m_text, m_webView->webView.get());
    }
}
