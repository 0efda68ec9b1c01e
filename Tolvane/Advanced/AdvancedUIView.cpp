/*
 * Assembles the page from top to bottom: a header, a scrolling area with the sections, and the
 * Done bar, which stays outside the area and so never scrolls away. Back and Done both end in
 * saveAndDismiss(), which calls the function handed to the constructor. Which sections exist is
 * settled once, while the page is built; the two optional ones stay null when left out, and
 * reloadFromSettings() checks for that before passing the call on.
 */
#include "Advanced/AdvancedUIView.h"

#include "Advanced/AdvancedFullScreenUIView.h"
#include "Advanced/AdvancedMarkdownUIView.h"
#include "Advanced/AdvancedSearchBarUIView.h"
#include "Advanced/AdvancedSideBarUIView.h"
#include "Advanced/UserDataSectionUIView.h"
#include "Extensions/AppearanceDivider.h"
#include "Extensions/OnboardingButton.h"
#include "Extensions/SectionScrollArea.h"
#include "Extensions/VDividerUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebView/SharedState.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace
{

// The full-width Done band: system blue at half opacity.
class DoneBar : public QWidget
{
public:
    using QWidget::QWidget;

    // One source for the colour that the bar paints and that the Done button is given as its
    // backdrop, so the two cannot drift apart.
    static QColor color()
    {
        return Platform::Style::withAlpha(
            Platform::Style::systemColor(Platform::Style::SystemColor::blue), 0.5);
    }

protected:
    // The fill is half transparent, so what shows is a blend with the page background behind it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), color());
    }
};

} // namespace

AdvancedUIView::AdvancedUIView(std::function<void()> dismiss, SharedState* sharedState, QWidget* parent)
    : QWidget(parent)
    , m_dismiss(std::move(dismiss))
    , m_sharedState(sharedState)
{
    // The page paints its own background, which also gives the translucent Done bar a defined
    // colour to blend with.
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* block = new QVBoxLayout;
    block->setContentsMargins(8, 8, 8, 0);
    auto* header = new QHBoxLayout;
    auto* back = new QPushButton(this);
    // The icon is made for one given colour, so it has to be built again inside the callback to
    // follow a change of palette.
    Platform::Style::followPalette(back, [back] {
        back->setIcon(Platform::Symbols::icon(QStringLiteral("chevron.left"),
            Platform::Style::color(Platform::Style::SemanticColor::label, back->palette())));
    });
    back->setFixedSize(32, 32);
    back->setAccessibleName(QStringLiteral("Back"));
    connect(back, &QPushButton::clicked, this, [this] { saveAndDismiss(); });
    m_back = back;
    header->addWidget(back);
    header->addStretch(1);
    auto* note = new QLabel(QStringLiteral("NOTE: Hover on buttons for details."), this);
    note->setFont(Platform::Style::font(Platform::Style::TextStyle::subheadline, note->font()));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    header->addWidget(note, 10);
    header->addStretch(1);
    // As wide as the back button on the other side, which keeps the note in the middle of the
    // header.
    header->addSpacing(32);
    block->addLayout(header);

    // Tab goes to the controls in the page, never to the scrolling area around them, which shows
    // nothing when it has the keyboard.
    auto* area = new SectionScrollArea(this);
    m_scroll = area;
    auto* content = new QWidget(m_scroll);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(8);
    m_userData = new UserDataSectionUIView(UserDataButtonOrientation::vertical, content);
    m_searchBar = new AdvancedSearchBarUIView(content);
    m_fullScreen = new AdvancedFullScreenUIView(content);
    grid->addWidget(m_userData, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(new VDividerUIView(content), 0, 1);
    grid->addWidget(m_searchBar, 0, 2, Qt::AlignTop | Qt::AlignHCenter);
    grid->addWidget(new VDividerUIView(content), 0, 3);
    grid->addWidget(m_fullScreen, 0, 4, Qt::AlignTop | Qt::AlignHCenter);
    // Columns 0, 2 and 4 hold the sections and share the spare width equally. The divider columns
    // 1 and 3 keep a stretch of 0 and so take no part in it.
    for (int column : { 0, 2, 4 }) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 10);
    }
    stack->addLayout(grid);
    stack->addWidget(new AppearanceDivider(content));
    // Read only here: switching the setting while the page exists neither adds nor removes these
    // sections, it takes a newly built page.
    if (UserDefaultsHelper().hemingwayEnabled()) {
        m_sideBar = new AdvancedSideBarUIView(content);
        stack->addWidget(m_sideBar);
        stack->addWidget(new AppearanceDivider(content));
        m_markdown = new AdvancedMarkdownUIView(content);
        stack->addWidget(m_markdown);
    }
    // Takes up the height left over, so the sections stay together at the top.
    stack->addStretch(1);
    area->setContent(content);
    block->addWidget(m_scroll, 1);
    outer->addLayout(block, 1);

    m_doneBar = new DoneBar(this);
    m_doneBar->setFixedHeight(kDoneBarHeight);
    auto* bar = new QHBoxLayout(m_doneBar);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto* done = new OnboardingButton(
        QStringLiteral("Done"), [this] { saveAndDismiss(); }, QString(), m_doneBar);
    done->setFixedHeight(kDoneBarHeight);
    done->setBackdrop([] { return DoneBar::color(); });
    m_done = done;
    bar->addWidget(done);
    outer->addWidget(m_doneBar);

    // The shared state may be null, and then the page simply has no such connection. With this as
    // the receiver, the connection ends when the page is destroyed. The empty qOverload picks the
    // update() without arguments from its several overloads.
    if (sharedState != nullptr) {
        // A change of the shared state redraws the page, as its owner expects.
        connect(sharedState, &SharedState::changed, this, qOverload<>(&QWidget::update));
    }
}

// Nothing is saved at this point, because the sections have stored each change as it was made. An
// empty callback makes this a no-op.
void AdvancedUIView::saveAndDismiss()
{
    if (m_dismiss) {
        m_dismiss();
    }
}

// The User Data section is not called, as it only offers two buttons and shows no stored value
// that could go stale.
void AdvancedUIView::reloadFromSettings()
{
    m_searchBar->reloadFromSettings();
    m_fullScreen->reloadFromSettings();
    if (m_sideBar != nullptr) {
        m_sideBar->reloadFromSettings();
    }
    if (m_markdown != nullptr) {
        m_markdown->reloadFromSettings();
    }
}
