/*
 * Lets the user choose a page zoom preset from a strip of sample tiles. The picker holds the one
 * selected preset; a tile keeps no copy but gets two callbacks, one that reads the selection and
 * one that asks for a change. A click, Space or Return on a tile, or an arrow key that reaches the
 * picker, ends in selectFontSize, which sets the selection, repaints, stores the zoom and passes
 * it to the page if there is one. Taking the stored zoom again changes only what the strip shows.
 */
#include "Appearance/ZoomPickerUIView.h"

#include "Extensions/AppearanceTitle.h"
#include "Extensions/ChoiceGroup.h"
#include "Extensions/RoundedBackground.h"
#include "Appearance/ZoomedTextWebView.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebView/SiteWebView.h"

#include "Platform/Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

namespace
{

// A widget mask is a region of whole pixels, so the rounded path is flattened to a polygon with
// integer points.
QRegion roundedRegion(const QSize& size, int radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

ZoomTextSelectionUIView::ZoomTextSelectionUIView(int fontZoomIconSize, AppearanceFontSize currentIcon,
    std::function<AppearanceFontSize()> selectedFontSize, std::function<void()> clicked, QWidget* parent)
    : QWidget(parent)
    , m_currentIcon(currentIcon)
    , m_selectedFontSize(std::move(selectedFontSize))
    , m_clicked(std::move(clicked))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(2);
    m_sample = new ZoomedTextWebView(rawValue(currentIcon), this);
    m_sample->setFixedSize(fontZoomIconSize, fontZoomIconSize);
    // The mask is cut from the size fixed on the line before, so the order matters; a mask does
    // not follow a later change of size.
    m_sample->setMask(roundedRegion(m_sample->size(), static_cast<int>(kCornerRadius)));
    auto* frameRow = new QHBoxLayout;
    frameRow->setContentsMargins(kFrame, kFrame, kFrame, kFrame);
    frameRow->addWidget(m_sample);
    column->addLayout(frameRow);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(stringValue(currentIcon));
    m_label->setFont(Platform::Style::font(TextStyle::callout, font()));
    m_label->setAlignment(Qt::AlignCenter);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    // With a 56-pixel sample this is 56 + 2 * 2 + 2 * 4 = 68 pixels, whatever the length of the
    // label.
    setFixedWidth(fontZoomIconSize + 2 * kFrame + 2 * kPadding);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the strip at the selected tile, the arrows move along it; Space or Return selects
    // the tile that has the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(stringValue(currentIcon));
}

void ZoomTextSelectionUIView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (m_clicked) {
            m_clicked();
        }
        return;
    }
    // QWidget ignores the key, so Qt offers it to the parent widgets; that is how an arrow pressed
    // on a tile gets to the picker's keyPressEvent.
    QWidget::keyPressEvent(event);
}

void ZoomTextSelectionUIView::focusInEvent(QFocusEvent* event)
{
    // The ring is drawn in paintEvent, so gaining or losing the keyboard needs a repaint.
    update();
    QWidget::focusInEvent(event);
}

void ZoomTextSelectionUIView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

QRect ZoomTextSelectionUIView::frameRect() const
{
    // The sample is a child of the tile, so its geometry is already in the tile's coordinates. A
    // 56-pixel sample gives a 60-pixel square, which fills the margin left by frameRow.
    return m_sample->geometry().adjusted(-kFrame, -kFrame, kFrame, kFrame);
}

// Paints from back to front: hover shade, accent frame, focus ring. Qt draws the child widgets
// afterwards, so the sample covers the middle of the filled accent shape and only its rim stays
// visible.
void ZoomTextSelectionUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (isHovering()) {
        painter.setBrush(Platform::Style::withAlpha(
            Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.5));
        painter.drawRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    }
    // The frame and the focus ring lie on the strip behind the tiles (or the tile's hover shade over it).
    const auto* strip = dynamic_cast<const RoundedBackground*>(parentWidget());
    // The strip's colour is partly transparent, so it is first laid over the window colour to get
    // the opaque colour that contrast is measured against. A tile whose parent is not a
    // RoundedBackground uses the window colour alone.
    QColor backdrop = strip != nullptr
        ? Platform::Style::composited(strip->color(), palette().color(QPalette::Window))
        : palette().color(QPalette::Window);
    if (isHovering()) {
        // This must stay the same shade and alpha as the hover fill above, or the frame and ring
        // would be matched to a colour that is not on the screen.
        backdrop = Platform::Style::composited(
            Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.5),
            backdrop);
    }
    if (isSelected()) {
        // The frame alone shows which tile is chosen: it stands out from the strip as a mark must.
        painter.setBrush(
            Platform::Style::readableOn(Platform::Style::color(SemanticColor::controlAccent, palette()),
                backdrop, Platform::Style::markContrast));
        painter.drawRoundedRect(QRectF(frameRect()), kCornerRadius, kCornerRadius);
    }
    if (m_ring->shows()) {
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), kCornerRadius, backdrop);
    }
}

void ZoomTextSelectionUIView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the tile does not count, so a press can be cancelled by dragging off
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (m_clicked) {
            m_clicked();
        }
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// The first constructor and reloadFromSettings both come through here, so a stored zoom maps to a
// preset in the same way at the start and after a reload. Being static, it can run in the
// constructor's delegation before any member exists.
AppearanceFontSize ZoomPickerUIView::defaultSelection()
{
    return fromRawValue<AppearanceFontSize>(UserDefaultsHelper().webViewZoom());
}

ZoomPickerUIView::ZoomPickerUIView(std::shared_ptr<SiteWebView> webView, QWidget* parent)
    : ZoomPickerUIView(std::move(webView), defaultSelection(), parent)
{
}

ZoomPickerUIView::ZoomPickerUIView(
    std::shared_ptr<SiteWebView> webView, AppearanceFontSize selectedFontSize, QWidget* parent)
    : QWidget(parent)
    , m_webView(std::move(webView))
    , m_selectedFontSize(selectedFontSize)
{
    // 32 points on either side, which fill the Appearance panel's 480; where a scroll bar takes part
    // of that width (a screen too short for the whole panel), the sides give it up, never the strip.
    auto* sides = new QHBoxLayout(this);
    sides->setContentsMargins(0, 8, 0, 8);
    sides->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The widths add up: six tiles of 68 make 408, the strip's margins of 4 make 416, and two
    // spacers of 32 make 480. Preferred lets a spacer shrink below its 32.
    sides->addSpacerItem(new QSpacerItem(32, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    sides->addLayout(column);
    sides->addSpacerItem(new QSpacerItem(32, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    column->addWidget(new AppearanceTitle(QStringLiteral("Font Size"), this), 0, Qt::AlignHCenter);

    m_strip = new RoundedBackground(
        [](const QPalette& palette) {
            return Platform::Style::withAlpha(
                Platform::Style::color(SemanticColor::secondaryLabel, palette), 0.2);
        },
        10, this);
    auto* row = new QHBoxLayout(m_strip);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(0);
    for (AppearanceFontSize size : allCases<AppearanceFontSize>()) {
        // The tile reads the selection through the first callback whenever it needs it, so
        // changing m_selectedFontSize is enough to move the mark at the next repaint. The second
        // captures size by value, since the loop variable is gone by the time of a click.
        auto* tile = new ZoomTextSelectionUIView(
            fontZoomIconSize, size, [this] { return m_selectedFontSize; },
            [this, size] { selectFontSize(size); }, m_strip);
        row->addWidget(tile, 0, Qt::AlignVCenter);
        m_tiles.push_back(tile);
    }
    column->addWidget(m_strip, 0, Qt::AlignHCenter);
    QList<QWidget*> tiles;
    for (ZoomTextSelectionUIView* tile : m_tiles) {
        tiles << tile;
    }
    m_choice = new ChoiceGroup(
        tiles,
        [this]() -> QWidget* {
            // Searched anew on each call, so the answer follows m_selectedFontSize with no second
            // record to keep in step; null when no tile matches.
            for (ZoomTextSelectionUIView* tile : m_tiles) {
                if (tile->isSelected()) {
                    return tile;
                }
            }
            return nullptr;
        },
        this);

    auto* note = new QLabel(this);
    note->setTextFormat(Qt::PlainText);
    note->setText(QStringLiteral("Using \"%1\" may result in side bar being visible")
                      .arg(stringValue(AppearanceFontSize::smallest)));
    note->setFont(Platform::Style::font(TextStyle::subheadline, font()));
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note, 0, Qt::AlignHCenter);
}

// m_tiles is a member and is gone before QWidget's destructor deletes the child widgets. The
// group's callback loops over m_tiles, so the group has to be deleted in this body, while the
// vector still exists.
ZoomPickerUIView::~ZoomPickerUIView()
{
    // The group goes before the tiles it asks about: a tile that has the keyboard hands it on as it is
    // destroyed, and the group would then ask tiles already gone which one is chosen.
    delete m_choice;
}

// Call this after m_selectedFontSize has its new value. Every tile is repainted, as both the old
// and the new choice change their look.
void ZoomPickerUIView::showSelection()
{
    for (ZoomTextSelectionUIView* tile : m_tiles) {
        tile->update();
    }
    if (m_choice != nullptr) {
        m_choice->update();
    }
}

void ZoomPickerUIView::keyPressEvent(QKeyEvent* event)
{
    // The arrows a tile leaves unhandled: the neighbouring tile is selected and takes the keyboard, as
    // in a group of radio buttons.
    const auto focused = std::find(m_tiles.begin(), m_tiles.end(), QApplication::focusWidget());
    int step = 0;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
        step = -1;
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
        step = 1;
    }
    // Arrows with a modifier held, other keys, and keys that arrive while no tile has the keyboard
    // are passed on.
    if (step == 0 || event->modifiers() != Qt::NoModifier || focused == m_tiles.end()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const auto index = static_cast<int>(focused - m_tiles.begin()) + step;
    // The strip does not wrap round: Left on the first tile gives -1 and Right on the last of six
    // gives 6, and both stop here. The event was accepted before this test, so an arrow at the end
    // does not travel on to an outer widget.
    if (index < 0 || index >= static_cast<int>(m_tiles.size())) {
        return;
    }
    selectFontSize(m_tiles[static_cast<size_t>(index)]->currentIcon());
    m_tiles[static_cast<size_t>(index)]->setFocus(Qt::TabFocusReason);
}

void ZoomPickerUIView::selectFontSize(AppearanceFontSize size)
{
    // Set before showSelection, because the tiles and the group's callback read this member.
    m_selectedFontSize = size;
    showSelection();
    UserDefaultsHelper().set(rawValue(size), UserDefault::webViewZoom);
    // Without a page the choice is still shown and stored. The preset's raw value is the zoom
    // factor itself, so the stored number and the page's number are the same.
    if (m_webView) {
        m_webView->setZoomFactor(rawValue(size));
    }
}

void ZoomPickerUIView::reloadFromSettings()
{
    // The page's zoom factor is not touched here; in this class only selectFontSize sets it.
    m_selectedFontSize = defaultSelection();
    showSelection();
}
