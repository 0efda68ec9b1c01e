/*
 * Draws the coloured push buttons and arranges them in the row that accompanies the key hint or
 * the answer. The row creates its four buttons once and then shows, hides or disables them from a
 * few flags, which the setters change before calling updateButtons. Saving and resetting the key
 * go out through the owner's callbacks, while copying and opening the key page are done here. The
 * owner's text and answer are fetched at the moment of the click, so the row holds no copy that
 * could go stale.
 */
#include "SearchBar/SearchButtonRowUIView.h"

#include "Platform/Appearance.h"
#include "Platform/Style.h"
#include "Platform/UrlOpener.h"
#include "SearchBar/SearchEndpoint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace
{

using Platform::Style::SystemColor;

constexpr int kCornerRadius = 4;

} // namespace

SearchButtonUIView::SearchButtonUIView(
    const QString& title, Platform::Style::SystemColor hue, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
    , m_hue(hue)
{
    setText(title);
    setAccessibleName(title);
    setFont(Platform::Style::font(Platform::Style::TextStyle::title3));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it (Space or Return presses it); a click leaves the keyboard in the prompt field.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
}

// Looked up on each call, so the next repaint after a change of scheme uses the right shade.
QColor SearchButtonUIView::color() const
{
    return Platform::Style::systemColor(m_hue, Platform::Appearance::shared().isDark());
}

QSize SearchButtonUIView::sizeHint() const
{
    const QSize caption = QFontMetrics(font()).size(Qt::TextSingleLine, text());
    // Leaves 8 pixels on either side of the caption and 2 above and below: a caption of 40 by 20
    // gives 56 by 24.
    return { caption.width() + 16, caption.height() + 4 };
}

QSize SearchButtonUIView::minimumSizeHint() const
{
    // Equal to the preferred size, so a narrow layout does not squeeze the caption.
    return sizeHint();
}

void SearchButtonUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    const bool dark = Platform::Appearance::shared().isDark();
    QColor background = isEnabled() ? color() : Platform::Style::systemColor(SystemColor::gray, dark);
    // A pressed button is more opaque, 0.9 instead of 0.7, which is its feedback for the click.
    background = Platform::Style::withAlpha(background, isDown() ? 0.9 : 0.7);
    painter.fillPath(shape, background);
    // The caption reads on the face as it shows over the panel; a disabled one may be fainter.
    const QColor face = Platform::Style::composited(background, palette().color(QPalette::Window));
    const QColor caption = Platform::Style::readableOn(
        Platform::Style::color(Platform::Style::SemanticColor::label, palette()), face,
        isEnabled() ? Platform::Style::textContrast : 3.0);
    painter.setPen(caption);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    // Painted last, so the ring lies on top of the face and caption.
    if (hasFocus()) {
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), kCornerRadius, face);
    }
}

SearchButtonRowUIView::SearchButtonRowUIView(
    bool isMissingApiKey, bool isTextEmpty, bool showResetKeyView, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_isMissingApiKey(isMissingApiKey)
    , m_isTextEmpty(isTextEmpty)
    , m_showResetKeyView(showResetKeyView)
{
    setObjectName(QStringLiteral("SearchButtonRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    m_reset = new SearchButtonUIView(
        QStringLiteral("Reset Key"), SystemColor::red, [this] { resetKey(); }, this);
    m_getKey = new SearchButtonUIView(
        QStringLiteral("Get Key"), SystemColor::purple, [this] { openKeyPage(); }, this);
    m_saveKey = new SearchButtonUIView(
        QStringLiteral("Save Key"), SystemColor::blue, [this] { saveKey(); }, this);
    m_copy = new SearchButtonUIView(
        QStringLiteral("Copy"), SystemColor::blue, [this] { copy(); }, this);
    row->addWidget(m_reset);
    // The stretch takes up the spare width, keeping Reset Key apart at the start of the row and
    // the others together at the end.
    row->addStretch(1);
    row->addWidget(m_getKey);
    row->addWidget(m_saveKey);
    row->addWidget(m_copy);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateButtons();
}

QUrl SearchButtonRowUIView::keyUrl()
{
    return SearchEndpoint::keyPageUrl();
}

void SearchButtonRowUIView::setTextEmpty(bool empty)
{
    m_isTextEmpty = empty;
    updateButtons();
}

void SearchButtonRowUIView::setShowResetKeyView(bool show)
{
    m_showResetKeyView = show;
    updateButtons();
}

void SearchButtonRowUIView::setKeyBusy(bool busy)
{
    m_isKeyBusy = busy;
    updateButtons();
}

// Get Key and Save Key exclude Copy, while Reset Key follows its own flag whether or not a key is
// missing. With no key and an empty field, Save Key is visible but disabled; the first typed
// character enables it through setTextEmpty. The missing-key flag has no setter: SearchBarView
// builds a new row when that state changes its lower area.
void SearchButtonRowUIView::updateButtons()
{
    m_reset->setVisible(m_showResetKeyView);
    m_reset->setEnabled(!m_isKeyBusy);
    m_getKey->setVisible(m_isMissingApiKey);
    m_saveKey->setVisible(m_isMissingApiKey);
    m_saveKey->setEnabled(!m_isTextEmpty && !m_isKeyBusy);
    m_copy->setVisible(!m_isMissingApiKey);
}

void SearchButtonRowUIView::resetKey()
{
    // Repeats the enabled test of updateButtons, so a call that does not come from a click obeys
    // it too; an unset callback does nothing.
    if (!m_isKeyBusy && m_callbacks.resetKey) {
        m_callbacks.resetKey();
    }
}

void SearchButtonRowUIView::openKeyPage()
{
    const QUrl url = keyUrl();
    if (url.isValid()) {
        Platform::UrlOpener::shared().open(url);
    }
}

void SearchButtonRowUIView::saveKey()
{
    if (!m_isTextEmpty && !m_isKeyBusy && m_callbacks.saveKey) {
        m_callbacks.saveKey();
    }
}

void SearchButtonRowUIView::copy()
{
    // An unset callback counts as empty text. Prompt "tea" and answer "hot" give the heading line
    // "## tea", a blank line and then "hot".
    const QString prompt = m_callbacks.text ? m_callbacks.text() : QString();
    const QString answer = m_callbacks.resultString ? m_callbacks.resultString() : QString();
    QGuiApplication::clipboard()->setText(QStringLiteral("## ") + prompt + QStringLiteral("\n\n") + answer);
}
