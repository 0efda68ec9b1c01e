#pragma once

#include <QProxyStyle>

namespace Platform
{

// The desktop's widget style with the marks of unticked controls made visible: the ring of a radio
// button and the box of a check box (in panels and in menus alike) stand at least 3:1 from what is
// behind them, in the light scheme and the dark one. The base style's rings are a shade of the face,
// barely there on a dark panel; so is its focus frame, drawn here as a ring that stands out as much,
// and the handle of a scroll bar, drawn here as a rounded bar that stands 3:1 from its groove.
// Buttons work from the keyboard as on the desktops around them: Return or Enter presses the button
// that has the keyboard, as Space does; on one of the program's own buttons only while its ring shows
// (see FocusRing). A drop-down list opens on Space only while its ring shows, too, and a closed one
// takes no value from the wheel: the wheel scrolls the page it sits on.
class DesktopStyle : public QProxyStyle
{
public:
    DesktopStyle();

    // Makes it the application's style (once; later calls change nothing).
    static void install();

    // The colour of a ring or box edge on `background`, leaning to `ink` (the text colour).
    static QColor markColor(const QColor& ink, const QColor& background);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Platform
