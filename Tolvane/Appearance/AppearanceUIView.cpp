#include "Appearance/AppearanceUIView.h"

#include "About/AboutUIViewDelegate.h"
#include "WebView/SharedState.h"
#include "Advanced/AdvancedUIView.h"
#include "Appearance/AppearanceButtonRow.h"
#include "Extensions/AppearanceDivider.h"
#include "Appearance/SidebarGroupUIView.h"
#include "Appearance/SizePickerUIView.h"
#include "Appearance/ToolbarCheckboxUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/FittingScrollArea.h"
#include "Extensions/SectionScrollArea.h"
#include "Extensions/VDividerUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "UserData/SettingsImportNotice.h"

#include "Platform/Style.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

AppearanceUIView::AppearanceUIView(AboutUIViewDelegate* delegate, std::shared_ptr<SiteWebView> webView,
    SharedState* sharedState, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_webView(std::move(webView))
    , m_sharedState(sharedState)
{
    setAutoFillBackground(true);
    setFixedWidth(width);
    m_scroll = new SectionScrollArea(this);
    buildSections();
    connect(&SettingsImportNotice::shared(), &SettingsImportNotice::imported, this,
        &AppearanceUIView::reloadFromSettings);
}

void AppearanceUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel it is shown in learns from the window manager how much its title bar takes a moment
    // later, and may be moved to another screen: the room is measured again whenever it moves.
    if (QWidget* panel = window(); panel != this && panel != m_watchedWindow) {
        if (m_watchedWindow != nullptr) {
            m_watchedWindow->removeEventFilter(this);
        }
        m_watchedWindow = panel;
        panel->installEventFilter(this);
    }
    fitInto(FittingScrollArea::roomOnScreen(this));
    // Once every row is laid out where it shows, Tab follows them as they read.
    QTimer::singleShot(0, this, [this] { Platform::Style::tabInReadingOrder(m_sections); });
}

QSize AppearanceUIView::sizeHint() const
{
    return { width, height() };
}

bool AppearanceUIView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const int room = FittingScrollArea::roomOnScreen(this);
        if (room != m_room) {
            fitInto(room);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AppearanceUIView::fitInto(int room)
{
    m_room = room;
    const int whole = m_sections != nullptr ? m_sections->sizeHint().height() : height();
    // Never so short that a screen without room leaves nothing to scroll through.
    setFixedHeight(std::max(std::min(whole, room), std::min(whole, kMinimumHeight)));
    m_scroll->setGeometry(0, 0, width, height());
}

void AppearanceUIView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroll->setGeometry(0, 0, width, height());
    if (m_advanced != nullptr) {
        m_advanced->resize(width, height());
    }
}

void AppearanceUIView::buildSections()
{
    // The sections before are deleted when the new ones take their place in the scrolling area.
    auto* sections = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(sections);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_zoom = new ZoomPickerUIView(m_webView, sections);
    column->addWidget(m_zoom);
    column->addWidget(new AppearanceDivider(sections));
    const auto toolbarAction = [delegate = m_delegate] {
        if (delegate != nullptr) {
            delegate->didClickToolbarCheckbox();
        }
    };
    m_sidebarGroups = nullptr;
    if (UserDefaultsHelper().hemingwayEnabled()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        m_sidebarGroups = new SidebarGroupUIView(sections);
        row->addWidget(m_sidebarGroups, 1);
        row->addWidget(new VDividerUIView(sections));
        m_toolbar = new ToolbarCheckboxUIView(m_sharedState, toolbarAction, sections);
        row->addWidget(m_toolbar);
        column->addLayout(row);
    } else {
        m_toolbar = new ToolbarCheckboxUIView(m_sharedState, toolbarAction, sections);
        column->addWidget(m_toolbar);
    }
    column->addWidget(new AppearanceDivider(sections));
    m_size = new SizePickerUIView(sections);
    column->addWidget(m_size);
    m_buttonRow = nullptr;
    if (m_delegate != nullptr) {
        column->addSpacing(4 - column->spacing());
        m_buttonRow = new AppearanceButtonRow(
            m_delegate, [this] { setAdvancedLinkIsActive(!m_advancedLinkIsActive); }, sections);
        column->addWidget(m_buttonRow);
    } else {
        column->addSpacing(8);
    }
    m_scroll->setContent(sections);
    m_sections = sections;
    // The view is as tall as its sections, built anew on the way back from the Advanced page: the
    // hidden features switched meanwhile add or take away the side-bar section, and the panel
    // follows the view's height. Where the screen has less room than that, the sections scroll.
    fitInto(m_room.value_or(FittingScrollArea::roomOnScreen(this)));
    sections->show();
    // Tab goes through the sections as they read, top to bottom.
    if (QLayout* layout = sections->layout()) {
        layout->activate();
    }
    Platform::Style::tabInReadingOrder(sections);
}

void AppearanceUIView::setAdvancedLinkIsActive(bool active)
{
    if (active == m_advancedLinkIsActive) {
        return;
    }
    m_advancedLinkIsActive = active;
    applyTitle();
    if (active) {
        auto* page = new AdvancedUIView([this] { setAdvancedLinkIsActive(false); }, m_sharedState, this);
        m_advanced = page;
        page->setGeometry(width, 0, width, height());
        page->show();
        page->raise();
        auto* slide = new QPropertyAnimation(page, "pos", page);
        slide->setDuration(kSlideMilliseconds);
        slide->setEasingCurve(QEasingCurve::InOutQuad);
        slide->setStartValue(QPoint(width, 0));
        slide->setEndValue(QPoint(0, 0));
        // The sections leave once they are covered, so nothing under the page takes focus or clicks.
        connect(slide, &QPropertyAnimation::finished, this, [this] {
            if (m_advancedLinkIsActive) {
                m_scroll->hide();
            }
        });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // Back to the sections, built anew so they show the hidden-features switch as it is now.
    buildSections();
    m_scroll->show();
    m_scroll->lower();
    if (AdvancedUIView* page = m_advanced) {
        auto* slide = new QPropertyAnimation(page, "pos", page);
        slide->setDuration(kSlideMilliseconds);
        slide->setEasingCurve(QEasingCurve::InOutQuad);
        slide->setStartValue(page->pos());
        slide->setEndValue(QPoint(width, 0));
        connect(slide, &QPropertyAnimation::finished, page, &QObject::deleteLater);
        m_advanced = nullptr;
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QString AppearanceUIView::navigationTitle() const
{
    return QStringLiteral("Tolvane - ")
        + (m_advancedLinkIsActive ? QStringLiteral("Advanced") : QStringLiteral("Appearance"));
}

void AppearanceUIView::applyTitle()
{
    if (window() != this) {
        window()->setWindowTitle(navigationTitle());
    }
}

void AppearanceUIView::reloadFromSettings()
{
    if (m_advanced != nullptr) {
        m_advanced->reloadFromSettings();
    }
    if (m_sections == nullptr) {
        return;
    }
    m_zoom->reloadFromSettings();
    m_size->reloadFromSettings();
    if (m_sidebarGroups != nullptr) {
        m_sidebarGroups->reloadFromSettings();
    }
}
