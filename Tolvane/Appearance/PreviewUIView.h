#pragma once

#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QWidget>

// A miniature of the popover's chat window at a tenth of the chosen size: a top bar with a menu icon,
// "New Chat" and a plus icon, the site name in the middle, and a rounded input bar with a send icon.
// It only draws; the desktop preview gives it the two selections.
class PreviewUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal iconSizeSmall = 3;
    static constexpr qreal iconSize = 6;
    static constexpr qreal iconPadding = 2;

    PreviewUIView(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent = nullptr);

    void setSelection(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight);
    AppearanceWidth selectedWidth() const { return m_width; }
    AppearanceHeight selectedHeight() const { return m_height; }

    // Side of the three icons: small for a short height or a slim width.
    qreal getIconSize() const;
    // Height of the input bar: 8 for a short height, else 12.
    qreal getTextFieldHeight() const;
    // The miniature's size: the presets' preview sizes.
    QSize miniatureSize() const;
    // The input bar at the foot, and the send symbol at its end.
    QRectF textFieldRect() const;
    QRectF sendMarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppearanceWidth m_width;
    AppearanceHeight m_height;
};
