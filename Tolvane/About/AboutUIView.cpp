/*
 * Builds the panel once in the constructor and leaves what can change later to refresh(), which
 * runs at the end of construction, on every showing, after the hidden-features switch and after an
 * onboarding click. It passes the flag to the list, rewrites the link, recolours, shows or hides
 * the bottom buttons and only then fits the panel to the screen. A palette change goes through
 * applyColors() alone. With a null delegate the list, the link and the line are not created, so
 * their null pointers mark the short form of the panel.
 */
#include "About/AboutUIView.h"

#include "About/AboutUIViewDelegate.h"
#include "About/EasterEggEnabledUIView.h"
#include "Advanced/UserDataSectionUIView.h"
#include "Extensions/AppIconUIView.h"
#include "Extensions/AppearanceDivider.h"
#include "Extensions/FittingScrollArea.h"
#include "Extensions/LinkButton.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/BundleInfo.h"
#include "Platform/Style.h"
#include "Values/WebViewSwitchType.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

using Platform::Style::SystemColor;

// Judged by the window background's lightness, which runs from 0 to 1: white at 1.0 counts as
// light, a grey of 50 out of 255, about 0.2, as dark.
bool isDark(const QWidget* widget)
{
    return Platform::Style::color(Platform::Style::SemanticColor::windowBackground, widget->palette())
               .lightnessF()
        < 0.5;
}

// Sets both text roles because labels draw with WindowText and push buttons with ButtonText. The
// widget's palette is copied first, so its other colours stay as they were.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

AboutUIView::AboutUIView(AboutUIViewDelegate* delegate, bool isHemingwayEnabled, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_isHemingwayEnabled(isHemingwayEnabled)
{
    setObjectName(QStringLiteral("AboutUIView"));
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(8);

    m_icon = new AppIconUIView(
        IconSize::large, [this] { easterEggAction(); }, 0, this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);

    auto* version = new QLabel(versionText(), this);
    version->setObjectName(QStringLiteral("AboutVersion"));
    version->setTextFormat(Qt::PlainText);
    version->setAlignment(Qt::AlignCenter);
    version->setFixedWidth(128);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(version, 0, Qt::AlignHCenter);

    auto* credit = new QLabel(creditText(), this);
    credit->setObjectName(QStringLiteral("AboutCredit"));
    credit->setTextFormat(Qt::PlainText);
    credit->setWordWrap(true);
    credit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    credit->setContentsMargins(12, 12, 12, 0);
    // A wrapped label's height depends on its width, so both are fixed: 268 less two margins of 12
    // leaves 244 pixels for a line, and 128 less the top 12 leaves 116 for the text.
    credit->setFixedHeight(128);
    column->addWidget(credit);

    if (m_delegate != nullptr) {
        column->addWidget(new AppearanceDivider(this));
        column->addWidget(new UserDataSectionUIView(UserDataButtonOrientation::horizontal, this));
        m_line = new QFrame(this);
        m_line->setFrameShape(QFrame::HLine);
        m_line->setFrameShadow(QFrame::Plain);
        m_line->setFixedHeight(1);
        column->addWidget(m_line);
        // The list scrolls when the screen is too short for all its rows. The area takes no keyboard
        // focus: the rows here only show the addresses, and Tab goes from Export on to the edit link.
        m_list = new EasterEggEnabledUIView(false, m_isHemingwayEnabled, 0, QString());
        m_listArea = new FittingScrollArea(m_list, this, minimumListHeight);
        m_listArea->setObjectName(QStringLiteral("AboutListArea"));
        column->addWidget(m_listArea);
        m_editLink = new LinkButton(QString(), this);
        m_editLink->setObjectName(QStringLiteral("AboutEditLink"));
        // This needs no null test: the link exists only in this branch, and m_delegate is not
        // reassigned after construction.
        connect(m_editLink, &QPushButton::clicked, this, [this] { m_delegate->didClickEditUrlsButton(); });
        column->addSpacing(4);
        column->addWidget(m_editLink, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }

    m_buttons = new QWidget(this);
    auto* buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 8, 0, 8);
    buttons->setSpacing(8);
    m_releaseNotes = new QPushButton(QStringLiteral("Release Notes"), m_buttons);
    m_onboarding = new QPushButton(QStringLiteral("Onboarding"), m_buttons);
    for (QPushButton* button : { m_releaseNotes, m_onboarding }) {
        buttons->addWidget(button, 0, Qt::AlignHCenter);
    }
    connect(m_releaseNotes, &QPushButton::clicked, this, [this] {
        if (m_delegate != nullptr) {
            m_delegate->didClickReleaseNotesButton();
        }
    });
    connect(m_onboarding, &QPushButton::clicked, this, [this] {
        // Stored before the delegate hears of the click, and read back by refresh() below, which
        // hides both buttons while onboarding is the stored view.
        UserDefaultsHelper().set(rawValue(WebViewSwitchType::onboarding), UserDefault::lastVisibleWebView);
        if (m_delegate != nullptr) {
            m_delegate->didClickOnboardingButton();
        }
        refresh();
    });
    column->addWidget(m_buttons);
    // Has to come last: refresh() and applyColors() use m_buttons and the two buttons in it
    // without a null test.
    refresh();
}

QString AboutUIView::versionText()
{
    return Platform::BundleInfo::shortVersion() + QStringLiteral(" (") + Platform::BundleInfo::buildNumber()
        + QStringLiteral(")");
}

QString AboutUIView::creditText()
{
    return QStringLiteral("Tolvane is made by a small team of Linux tinkerers. It had plenty of help from "
                          "friends and early testers :-) Its development is supported by its users.\n\n"
                          "Thank you!");
}

void AboutUIView::easterEggAction()
{
    m_isHemingwayEnabled = !m_isHemingwayEnabled;
    // Stored before the delegate is told, so a delegate that reads the setting back gets the new
    // value.
    UserDefaultsHelper().set(m_isHemingwayEnabled, UserDefault::hemingwayEnabled);
    refresh();
    if (m_delegate != nullptr) {
        m_delegate->didEnableDisableEasterEgg();
    }
}

void AboutUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refresh();
}

void AboutUIView::refresh()
{
    if (m_list != nullptr) {
        // Cheap when the flag is unchanged, as on a plain showing: the list returns before
        // rebuilding its rows.
        m_list->setHemingwayEnabled(m_isHemingwayEnabled);
    }
    if (m_editLink != nullptr) {
        // "&&" shows one ampersand on a button; a single one would mark a mnemonic instead.
        m_editLink->setText(QStringLiteral("-- Edit URL")
            + (m_isHemingwayEnabled ? QStringLiteral("s") : QString()) + QStringLiteral(" && API Key --"));
    }
    applyColors();
    // Must precede fitInto(): hidden widgets take no room in a layout, so the height the panel
    // needs depends on whether these buttons show.
    m_buttons->setVisible(UserDefaultsHelper().lastVisibleWebView() != WebViewSwitchType::onboarding);
    fitInto(FittingScrollArea::roomOnScreen(this));
}

void AboutUIView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}

void AboutUIView::applyColors()
{
    const bool dark = isDark(this);
    if (m_editLink != nullptr) {
        // The list's hue, in a shade that reads on the panel in either scheme.
        setTextColor(m_editLink,
            Platform::Style::readableOn(
                Platform::Style::systemColor(
                    m_isHemingwayEnabled ? SystemColor::orange : SystemColor::purple, dark),
                palette().color(QPalette::Active, QPalette::Window), Platform::Style::textContrast));
    }
    if (m_line != nullptr) {
        // A plain frame line is drawn in WindowText, so that role carries the separator colour.
        QPalette look = m_line->palette();
        look.setColor(QPalette::WindowText,
            Platform::Style::color(Platform::Style::SemanticColor::separator, palette()));
        m_line->setPalette(look);
    }
    // The blue on the button face, keeping its hue: the face is drawn a shade lighter than the
    // palette's button colour at its middle, so the shade must read on both. The enabled face, also
    // when the change comes while the panel is disabled (a page of the guide out of sight).
    const QColor face = palette().color(QPalette::Active, QPalette::Button);
    for (QPushButton* button : { m_releaseNotes, m_onboarding }) {
        const QColor blue = Platform::Style::systemColor(SystemColor::blue, dark);
        // Two passes: the blue is first fitted to the face, then that result to a second tone. A
        // dark face of brightness 60 gives 60 * 1.4 = 84 there, a light one of 240 gives 240 /
        // 1.08, about 222.
        setTextColor(button,
            Platform::Style::readableOn(
                Platform::Style::readableOn(blue, face, Platform::Style::textContrast),
                dark ? face.lighter(140) : face.darker(108), Platform::Style::textContrast));
    }
}

// The height is for the whole panel, and the list's scroll area takes up the difference. Without a
// list nothing can give way, so the height is ignored and the panel takes its natural size.
void AboutUIView::fitInto(int height)
{
    if (m_listArea != nullptr) {
        m_listArea->fitInto(height);
    } else {
        adjustSize();
    }
}
