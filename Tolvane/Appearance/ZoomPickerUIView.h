#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"
#include "UserData/AppearanceFontSize.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class ChoiceGroup;
class SiteWebView;
class ZoomedTextWebView;
class QLabel;

// One tile of the font-size strip: the sample page at the tile's zoom in a frame that turns the accent
// colour while the tile is the selected one, the preset's label, and a shade while the pointer is over
// it. A click asks the picker to select the tile.
class ZoomTextSelectionUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFrame = 2;
    static constexpr int kPadding = 4;
    static constexpr qreal kCornerRadius = 10;

    ZoomTextSelectionUIView(int fontZoomIconSize, AppearanceFontSize currentIcon,
        std::function<AppearanceFontSize()> selectedFontSize, std::function<void()> clicked,
        QWidget* parent = nullptr);

    AppearanceFontSize currentIcon() const { return m_currentIcon; }
    bool isSelected() const { return m_selectedFontSize() == m_currentIcon; }
    bool isHovering() const { return m_hover->isOn(); }
    ZoomedTextWebView* sample() const { return m_sample; }
    QLabel* label() const { return m_label; }
    // The accent ring around the sample, in the tile's coordinates.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    AppearanceFontSize m_currentIcon;
    std::function<AppearanceFontSize()> m_selectedFontSize;
    std::function<void()> m_clicked;
    Platform::Hover* m_hover = new Platform::Hover(this);
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    ZoomedTextWebView* m_sample = nullptr;
    QLabel* m_label = nullptr;
};

// The "Font Size" section: six tiles, one per zoom preset. The selection starts at the preset of the
// stored page zoom (normal when none matches) and writes nothing until a tile is clicked; a click
// stores the preset's zoom and zooms the given page at once.
class ZoomPickerUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fontZoomIconSize = 56;

    // The preset of the stored page zoom; normal when none matches.
    static AppearanceFontSize defaultSelection();

    explicit ZoomPickerUIView(std::shared_ptr<SiteWebView> webView, QWidget* parent = nullptr);
    ZoomPickerUIView(
        std::shared_ptr<SiteWebView> webView, AppearanceFontSize selectedFontSize, QWidget* parent = nullptr);
    ~ZoomPickerUIView() override;

    AppearanceFontSize selectedFontSize() const { return m_selectedFontSize; }
    const std::vector<ZoomTextSelectionUIView*>& tiles() const { return m_tiles; }
    QWidget* strip() const { return m_strip; }

    // What a click on a tile does.
    void selectFontSize(AppearanceFontSize size);

    // Takes the stored zoom again (after a settings import), without writing.
    void reloadFromSettings();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showSelection();

    std::shared_ptr<SiteWebView> m_webView;
    AppearanceFontSize m_selectedFontSize;
    std::vector<ZoomTextSelectionUIView*> m_tiles;
    QWidget* m_strip = nullptr;
    ChoiceGroup* m_choice = nullptr;
};
