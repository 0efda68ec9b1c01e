#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Platform
{

// The popover: a frameless tool window hanging under the tray icon that shows one content
// widget at a fixed content size.
class PopoverWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Behavior {
        // Closes when the application loses activation to another program's window, once the
        // popover has been active since it was shown.
        Transient,
        // Never closes by itself.
        ApplicationDefined,
    };

    // Gap between the icon (or pointer) and the popover.
    static constexpr int anchorGap = 4;
    // The window is clipped to a rounded rectangle of this radius, the radius of the outline its
    // pages draw.
    static constexpr qreal kCornerRadius = 10;

    explicit PopoverWindow(QWidget* parent = nullptr);

    Behavior behavior() const { return m_behavior; }
    void setBehavior(Behavior behavior);

    // The size asked for; the window itself is never larger than the available area of its screen.
    QSize contentSize() const { return m_contentSize; }
    // Resizes; while shown, the popover stays at its anchor and on screen.
    void setContentSize(const QSize& size);

    QWidget* contentWidget() const { return m_content; }
    // Shows `widget` as the content and takes it over. The previous content is deleted once
    // control returns to the event loop: move out before then whatever must outlive it.
    void setContentWidget(QWidget* widget);

    // Places the popover under the icon (or under the pointer when there is no icon geometry)
    // on the icon's screen, fully on screen, and shows and activates it.
    void showAt(const std::optional<QRect>& iconGeometry);

    // Closes the popover (hides it; content and size are kept).
    void performClose();

    bool isShown() const { return isVisible(); }
    // The popover has been the active window since it was last shown: from then on a loss of
    // activation is the user turning away.
    bool hasBeenActiveSinceShown() const { return m_activeSinceShown; }

    // Where a popover of `size` goes: no larger than `available`, centred under the anchor, above it
    // when there is more room above than below and it does not fit below, then kept fully on
    // `available`.
    static QRect placement(const QSize& size, const std::optional<QRect>& iconGeometry, const QPoint& cursor,
        const QRect& available);

signals:
    void shown();
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onApplicationStateChanged(Qt::ApplicationState state);
    QRect availableAreaFor(const QRect& anchor) const;
    // Sizes and moves the window to its placement at the current anchor.
    void place();

    Behavior m_behavior = Behavior::ApplicationDefined;
    // Set once the popover is the active window after it was shown: only a loss of activation after
    // that is the user turning to another program. The notice of the loss that came with the last
    // hiding can arrive after the next show on a busy machine, and must not close the new one.
    bool m_activeSinceShown = false;
    // Shown again before Qt took notice that hiding had cost it the keyboard: Qt still counts it the
    // focused window, so it is made active at once, but that counts as activation only once the
    // notice of the loss can no longer be on its way.
    bool m_reactivating = false;
    QTimer* m_confirmActivation;
    QSize m_contentSize { 600, 600 };
    QPointer<QWidget> m_content;
    QVBoxLayout* m_layout;
    std::optional<QRect> m_iconGeometry;
    QPoint m_cursorAnchor;
};

} // namespace Platform
