#include "Extensions/LinkButton.h"

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid transparent; border-radius: 4px; "
                                 "padding: 2px 6px; outline: none; }"
                                 "QPushButton:focus { border-color: palette(highlight); }"));
}
