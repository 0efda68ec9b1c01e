#pragma once

#include <QLabel>

// The heading that opens every section of the Appearance and Advanced pages: the text exactly as
// given, in the title-2 text style, with no padding of its own.
class AppearanceTitle : public QLabel
{
    Q_OBJECT

public:
    explicit AppearanceTitle(const QString& title, QWidget* parent = nullptr);
};
