#pragma once

#include "Advanced/AdvancedUIView.h"
#include "Extensions/SectionScrollArea.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class AboutUIViewDelegate;

class AppearanceButtonRow;
class SharedState;
class SidebarGroupUIView;
class SiteWebView;
class SizePickerUIView;
class ToolbarCheckboxUIView;
class ZoomPickerUIView;

// The Appearance panel's page, 480 points wide: page zoom, the toolbar switch (beside the side-bar
// groups while the hidden features are on), the window size, and a row of buttons to the release
// notes, onboarding, shortcuts and the Advanced page, which slides in over the sections and back out.
// Every section stores its own settings; after a settings import each shown section reads its values
// again.
class AppearanceUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 480;
    static constexpr int kSlideMilliseconds = 250;

    AppearanceUIView(AboutUIViewDelegate* delegate, std::shared_ptr<SiteWebView> webView,
        SharedState* sharedState, QWidget* parent = nullptr);

    bool advancedLinkIsActive() const { return m_advancedLinkIsActive; }
    void setAdvancedLinkIsActive(bool active);
    // "Tolvane - Appearance" or "Tolvane - Advanced".
    QString navigationTitle() const;

    // The shown sections; null while the Advanced page covers them or for a part that is not shown.
    QWidget* sections() const { return m_sections; }
    ZoomPickerUIView* zoomPicker() const { return m_zoom; }
    ToolbarCheckboxUIView* toolbarSection() const { return m_toolbar; }
    SidebarGroupUIView* sidebarGroupSection() const { return m_sidebarGroups; }
    SizePickerUIView* sizePicker() const { return m_size; }
    AppearanceButtonRow* buttonRow() const { return m_buttonRow; }
    AdvancedUIView* advancedPage() const { return m_advanced; }

    QSize sizeHint() const override;

    // Keeps the view at most `room` pixels tall (the height its screen leaves for it): the sections
    // scroll when they need more, and the Advanced page takes the same height. Done again whenever the
    // panel is shown or moved, and when the sections are built anew.
    void fitInto(int room);
    // Where the sections scroll.
    QScrollArea* sectionArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildSections();
    void reloadFromSettings();
    void applyTitle();

    // However little room a screen leaves, the view keeps this much of its sections in sight.
    static constexpr int kMinimumHeight = 240;

    AboutUIViewDelegate* m_delegate;
    std::shared_ptr<SiteWebView> m_webView;
    QPointer<SharedState> m_sharedState;
    bool m_advancedLinkIsActive = false;
    QPointer<QWidget> m_sections;
    ZoomPickerUIView* m_zoom = nullptr;
    ToolbarCheckboxUIView* m_toolbar = nullptr;
    SidebarGroupUIView* m_sidebarGroups = nullptr;
    SizePickerUIView* m_size = nullptr;
    AppearanceButtonRow* m_buttonRow = nullptr;
    QPointer<AdvancedUIView> m_advanced;
    SectionScrollArea* m_scroll = nullptr;
    std::optional<int> m_room;
    QPointer<QWidget> m_watchedWindow;
};
