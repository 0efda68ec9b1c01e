/*
 * Builds a row of icon buttons once, in the constructor, and ties each to one member function of
 * the menu delegate. The hidden-features setting is read a single time there and decides both
 * which buttons exist and how narrow the strip may become, so a later change shows only in a newly
 * built strip.
 */
#include "WebView/ToolbarUIView.h"

#include "Extensions/MarkdownUIButton.h"
#include "Commands/MenuHelperDelegate.h"
#include "Commands/QNKeyboardShortcuts.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Style.h"

#include <QHBoxLayout>
#include <QPainter>

ToolbarUIView::ToolbarUIView(MenuHelperDelegate* menuDelegate, QWidget* parent)
    : QWidget(parent)
    , m_menuDelegate(menuDelegate)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);

    // `command` is copied into each button's callback, while `row` is used only during
    // construction. The null check covers a strip built without a delegate; a delegate that was
    // given must outlive the strip, as the pointer is not tracked.
    auto add = [this, row](const char* symbol, const QString& tip, void (MenuHelperDelegate::*command)()) {
        auto* button = new MarkdownUIButton(
            QString::fromLatin1(symbol), tip, true, false, qreal(kIconSize),
            [this, command] {
                if (m_menuDelegate != nullptr) {
                    (m_menuDelegate->*command)();
                }
            },
            this);
        row->addWidget(button);
        m_buttons << button;
    };

    const bool hiddenFeatures = UserDefaultsHelper().hemingwayEnabled();
    if (hiddenFeatures) {
        add("safari", withKeys(QStringLiteral("Open In Browser"), QNKeyboardShortcuts::openBrowser),
            &MenuHelperDelegate::openClicked);
        // Home runs the reload-from-origin command, so its tooltip names that command's keys.
        add("house.circle", withKeys(QStringLiteral("Return to Home"), QNKeyboardShortcuts::reloadOrigin),
            &MenuHelperDelegate::homeClicked);
        add("arrow.triangle.2.circlepath.circle",
            withKeys(QStringLiteral("Reload Page"), QNKeyboardShortcuts::reload),
            &MenuHelperDelegate::reloadClicked);
    }
    row->addStretch(1);
    // Each tooltip names the keys of the command it runs, from the command catalogue.
    add("gearshape", withKeys(QStringLiteral("Appearance Setting"), QNKeyboardShortcuts::appearance),
        &MenuHelperDelegate::appearanceClicked);
    add("x.circle", withKeys(QStringLiteral("Quit"), QNKeyboardShortcuts::quit),
        &MenuHelperDelegate::quitClicked);

    setFixedHeight(kHeight);
    setMinimumWidth(wholeWidth(hiddenFeatures));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int ToolbarUIView::wholeWidth(bool hiddenFeatures)
{
    // The flexible space between the two groups takes no spacing of its own.
    const int buttons = hiddenFeatures ? 5 : 2;
    // With padding 4 and spacing 8, five buttons need 8 + 32 = 40 pixels besides their own widths,
    // two need 8 + 8 = 16. The counts must follow the add() calls in the constructor.
    return 2 * kPadding + buttons * MarkdownUIButton::kFixedWidth + (buttons - 1) * kSpacing;
}

void ToolbarUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, palette()));
}
