/*
 * Builds a centred heading label that shows its title literally, so markup in the text is not
 * interpreted.
 */
#include "Extensions/AppearanceTitle.h"

#include "Platform/Style.h"

AppearanceTitle::AppearanceTitle(const QString& title, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(title);
    setFont(Platform::Style::font(Platform::Style::TextStyle::title2, font()));
    setAlignment(Qt::AlignCenter);
    setContentsMargins(0, 0, 0, 0);
}
