#pragma once

#include "Platform/FocusRing.h"
#include "Platform/Hover.h"

#include <QAbstractButton>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

// The centred symbol of an icon cell: drawn in the label colour at 70 % opacity (whatever colour its
// surroundings use), stretched to an iconSize square when one is given, else at its natural size.
// It fills the cell and lets clicks through to the cell.
class MarkdownUIButtonIcon : public QWidget
{
    Q_OBJECT

public:
    MarkdownUIButtonIcon(const QString& imageName, std::optional<qreal> iconSize, QWidget* parent = nullptr);

    QString imageName() const { return m_imageName; }
    std::optional<qreal> iconSize() const { return m_iconSize; }

    // Where the symbol lies inside `bounds`.
    static QRectF symbolRect(const QRectF& bounds, std::optional<qreal> iconSize);
    // The symbol's colour: the label colour at 70 %, or the disabled text colour.
    static QColor symbolColor(bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageName;
    std::optional<qreal> m_iconSize;
};

// The square cell of the tool rows: one symbol, a rounded highlight while the pointer is over it,
// the title as its tooltip only, and an action run once per click.
class MarkdownUIButton : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int kFixedWidth = 42;
    static constexpr qreal kCornerRadius = 10;

    MarkdownUIButton(const QString& imageName, const QString& title, bool useFixedWidth, bool isSelectable,
        std::optional<qreal> iconSize, Action action, QWidget* parent = nullptr);
    MarkdownUIButton(const QString& imageName, const QString& title, bool isSelectable,
        std::optional<qreal> iconSize, Action action, QWidget* parent = nullptr);

    QString imageName() const { return m_imageName; }
    QString title() const { return m_title; }
    bool isSelectable() const { return m_isSelectable; }
    bool isHovering() const { return m_hover->isOn(); }

    // The colour a selectable button draws its symbol in; the surroundings decide it (on/off state).
    void setForegroundColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
    QString m_imageName;
    QString m_title;
    bool m_useFixedWidth;
    bool m_isSelectable;
    std::optional<qreal> m_iconSize;
    Action m_action;
    Platform::Hover* m_hover = new Platform::Hover(this);
    MarkdownUIButtonIcon* m_icon = nullptr;
};

// Shared drawing of the hover highlight behind the icon cells and pop-over faces.
void paintHoverHighlight(QWidget& widget, qreal cornerRadius, const QColor& color);
// The ring of an icon cell or pop-over face that has the keyboard, over its hover highlight when lit.
void paintCellFocusRing(QWidget& widget, qreal cornerRadius, bool lit);
