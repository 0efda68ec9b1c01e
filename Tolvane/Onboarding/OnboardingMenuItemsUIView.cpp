#include "Onboarding/OnboardingMenuItemsUIView.h"

#include "Commands/TolvaneMenuBar.h"
#include "Platform/Style.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Platform::Style::font(TextStyle::title3));
    label->setWordWrap(false);
    return label;
}

} // namespace

OnboardingMenuItemsUIView::OnboardingMenuItemsUIView(QWidget* parent)
    : QWidget(parent)
    , m_menuBarHelper(std::make_unique<MenuHelper>(nullptr))
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 24, 0, 24);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("OnboardingMenuItems"));
    const QColor border
        = Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label, palette()), 0.85);
    frame->setStyleSheet(QStringLiteral("#OnboardingMenuItems { border: 1px solid %1; border-radius: 10px; }")
                             .arg(border.name(QColor::HexArgb)));
    auto* list = new QVBoxLayout(frame);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(4);
    frame->setMinimumWidth(listWidth + 16);

    const QColor keyColor
        = Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label, palette()), 0.65);
    const QColor lineColor
        = Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.45);
    for (const QAction* item : m_menuBarHelper->menuItems()) {
        if (item->isSeparator()) {
            auto* line = new QFrame(frame);
            line->setFixedHeight(1);
            line->setStyleSheet(
                QStringLiteral("background: %1; border: none;").arg(lineColor.name(QColor::HexArgb)));
            list->addWidget(line);
            continue;
        }
        auto* row = new QWidget(frame);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* title = rowLabel(QString(item->text()).remove(u'&'), row);
        QLabel* keys = rowLabel(getCommandString(item), row);
        keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QPalette keyPalette = keys->palette();
        keyPalette.setColor(QPalette::WindowText, keyColor);
        keys->setPalette(keyPalette);
        rowLayout->addWidget(title);
        rowLayout->addStretch(1);
        rowLayout->addWidget(keys);
        list->addWidget(row);
    }
    outer->addWidget(frame, 0, Qt::AlignHCenter);
    // Only a copy to read: clicks and keys go nowhere.
    setFocusPolicy(Qt::NoFocus);
}

OnboardingMenuItemsUIView::~OnboardingMenuItemsUIView() = default;

QString OnboardingMenuItemsUIView::getCommandString(const QAction* menuItem)
{
    if (menuItem == nullptr || menuItem->shortcut().isEmpty()) {
        return QString();
    }
    return menuItem->shortcut().toString(QKeySequence::NativeText);
}
