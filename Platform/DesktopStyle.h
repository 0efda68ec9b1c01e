#pragma once

#include <QProxyStyle>

namespace Platform
{

// The desktop's widget style with the marks of unticked controls made visible: the ring of a radio
// button and the box of a check box (in panels and in menus alike) stand at least 3:1 from what is
// behind them, in the light scheme and the dark one. The base style's rings are a shade of the face,
// barely there on a dark panel.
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
};

} // namespace Platform
