#include "Onboarding/OnboardingMenuItemsUIView.h"

#include "Commands/TolvaneMenuBar.h"
#include "Platform/Style.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace
{

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

// The frame's outline and the separators' lines, drawn in the palette of the moment so that they follow
// a switch between light and dark (a style sheet would keep the colours it was given, and its
// children's text the palette they were polished with).
class MenuPictureFrame : public QFrame
{
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(
            Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label, palette()), 0.85), 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

class MenuPictureLine : public QWidget
{
public:
    explicit MenuPictureLine(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("OnboardingMenuDivider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The lines alone show where the menu's groups end: a mark, as far from the page as one must be.
        QPainter painter(this);
        painter.fillRect(rect(),
            Platform::Style::readableOn(
                Platform::Style::withAlpha(
                    Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.45),
                palette().color(QPalette::Window), Platform::Style::markContrast));
    }
};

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

    auto* frame = new MenuPictureFrame(this);
    frame->setObjectName(QStringLiteral("OnboardingMenuItems"));
    auto* list = new QVBoxLayout(frame);
    list->setContentsMargins(8, 8, 8, 8);
    list->setSpacing(4);
    frame->setMinimumWidth(listWidth + 16);

    QList<QLabel*> keyLabels;
    for (const QAction* item : m_menuBarHelper->menuItems()) {
        if (item->isSeparator()) {
            list->addWidget(new MenuPictureLine(frame));
            continue;
        }
        auto* row = new QWidget(frame);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* title = rowLabel(QString(item->text()).remove(u'&'), row);
        QLabel* keys = rowLabel(getCommandString(item), row);
        keys->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        keyLabels << keys;
        rowLayout->addWidget(title);
        rowLayout->addStretch(1);
        rowLayout->addWidget(keys);
        list->addWidget(row);
    }
    outer->addWidget(frame, 0, Qt::AlignHCenter);
    // The keys a shade lighter than the titles, in the label colour of the moment.
    Platform::Style::followPalette(this, [this, keyLabels] {
        const QColor keyColor
            = Platform::Style::withAlpha(Platform::Style::color(SemanticColor::label, palette()), 0.65);
        for (QLabel* keys : keyLabels) {
            QPalette keyPalette = keys->palette();
            keyPalette.setColor(QPalette::WindowText, keyColor);
            keys->setPalette(keyPalette);
        }
    });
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
