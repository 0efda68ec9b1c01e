#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// The floating bubble that a pop-over control shows its caller's content in. It hangs below the point
// it is attached to, with its arrow on its top edge, and closes on a click outside it or on Esc.
// A click on the control that opened it is handed back to that control instead, so the control
// decides whether that click closes the bubble.
class PopOverBubble : public QWidget
{
    Q_OBJECT

public:
    explicit PopOverBubble(QWidget* anchor);
    ~PopOverBubble() override;

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    // Shows the bubble with its arrow pointing at the centre of the anchor.
    void present();

    // A press at a global position that this says belongs to the control is passed to onFaceClicked.
    std::function<bool(const QPoint& globalPosition)> isOnFace;
    std::function<void()> onFaceClicked;

    static constexpr int kArrowHeight = 8;

    // Where a bubble of `size` goes: hanging below `attach`, centred on it, moved as little as
    // needed to lie fully on `available`.
    static QPoint placement(const QSize& size, const QPoint& attach, const QRect& available);

    // The bubble's outline (body and arrow), in its own coordinates.
    QPainterPath shape() const;

signals:
    // The bubble went away by itself or by the control's request.
    void dismissed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_content;
    // While shown: uses up the Esc that closed a pop-up over this one (a picker's open list).
    quint64 m_escMonitor = 0;
    // The Esc offered while another pop-up was on top of this one, and that pop-up.
    struct EscOffer {
        quint64 timestamp;
        QPointer<QWidget> popup;
    };
    std::optional<EscOffer> m_escOfferedAbove;
};

// Whether a control's pop-over is open, for the controls that own one. The bubble is on screen while
// the state is open and the control is shown, and goes when the control is hidden. The caller's writes
// (set) are silent; the control's own writes (a click on its face, the bubble closing by itself) are
// passed to `announce` when they change the state.
class PopOverState
{
public:
    PopOverState(
        QWidget* face, bool open, std::function<void()> onFaceClicked, std::function<void(bool)> announce);
    ~PopOverState();
    PopOverState(const PopOverState&) = delete;
    PopOverState& operator=(const PopOverState&) = delete;

    bool isOpen() const { return m_open; }
    // The caller's write: opens or closes the bubble without announcing it.
    void set(bool open);
    // The control's own write: announced when it changes the state.
    void write(bool open);

    PopOverBubble* bubble() const { return m_window; }
    QWidget* content() const;
    void setContent(QWidget* content);

    // Called from the control's show and hide events.
    void faceShown();
    void faceHidden();

private:
    void apply();

    QWidget* m_face;
    bool m_open;
    std::function<void(bool)> m_announce;
    QPointer<PopOverBubble> m_window;
};
