#include "LookSupport.h"

#include "Appearance/PreviewUIView.h"
#include "Appearance/ZoomPickerUIView.h"
#include "Extensions/CheckboxUIView.h"
#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include <algorithm>
#include <cmath>
#include <vector>

namespace look
{

namespace
{

double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb c)
{
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

QString nameOf(const QWidget* widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text().isEmpty() ? button->accessibleName() : button->text();
    }
    text = text.simplified().left(40);
    const QString name = widget->objectName().isEmpty()
        ? QString::fromLatin1(widget->metaObject()->className())
        : widget->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// What of `widget` shows inside `root`, in the root's coordinates (a row scrolled out is empty).
QRect shownRect(QWidget* widget, QWidget* root)
{
    const QRect visible = widget->visibleRegion().boundingRect();
    if (visible.isEmpty()) {
        return {};
    }
    return QRect(widget->mapTo(root, visible.topLeft()), visible.size());
}

} // namespace

double contrast(QRgb a, QRgb b)
{
    double la = luminance(a);
    double lb = luminance(b);
    if (la < lb) {
        std::swap(la, lb);
    }
    return (la + 0.05) / (lb + 0.05);
}

double inkContrast(const QImage& image, const QRect& area, QRgb background)
{
    double best = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            best = std::max(best, contrast(image.pixel(x, y) | 0xff000000u, background));
        }
    }
    return best;
}

QRgb background(const QImage& image, const QRect& area)
{
    // Inside a control's border, and by the middle brightness: text covers far less than half of
    // what is around it, and a face drawn as a gradient has many colours, none of them most common.
    const int inset = std::min({ 3, area.width() / 4, area.height() / 4 });
    const QRect inside = area.adjusted(inset, inset, -inset, -inset).intersected(image.rect());
    std::vector<std::pair<double, QRgb>> pixels;
    pixels.reserve(size_t(std::max(0, inside.width() * inside.height())));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            pixels.emplace_back(luminance(pixel), pixel);
        }
    }
    if (pixels.empty()) {
        return screenshots::dominant(image, area);
    }
    std::nth_element(pixels.begin(), pixels.begin() + long(pixels.size() / 2), pixels.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    return pixels[pixels.size() / 2].second;
}

QList<Shortfall> measure(QWidget* root, const QImage& image)
{
    QList<Shortfall> found;
    auto checkOn = [&](QWidget* widget, const QRect& area, QRgb behind, double needed, const QString& what) {
        if (area.isEmpty()) {
            return;
        }
        const double ratio = inkContrast(image, area, behind);
        if (ratio < needed) {
            found.append({ nameOf(widget) + what
                    + QStringLiteral(" at %1,%2 %3x%4 on %5")
                          .arg(area.x())
                          .arg(area.y())
                          .arg(area.width())
                          .arg(area.height())
                          .arg(QColor(behind).name()),
                ratio, needed });
        }
    };
    auto check = [&](QWidget* widget, const QRect& area, const QRect& backgroundArea, double needed,
                     const QString& what) {
        checkOn(widget, area, background(image, backgroundArea), needed, what);
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // A line that alone shows where a group ends (the guide's picture of the menu): a mark against
        // the page around it.
        if (widget->objectName() == QLatin1String("OnboardingMenuDivider")) {
            const QRect line = widget->isVisibleTo(root) ? shownRect(widget, root) : QRect();
            check(widget, line, line.adjusted(0, -3, 0, 3), 3.0, QStringLiteral(" (divider)"));
            continue;
        }
        if (!widget->isVisibleTo(root) || !widget->isEnabled() || widget->width() < 4
            || widget->height() < 4) {
            continue;
        }
        // Each row of a list, the chosen one on its highlight included (a list's own visible region
        // is the viewport's, which covers it).
        if (auto* list = qobject_cast<QAbstractItemView*>(widget);
            list != nullptr && list->model() != nullptr) {
            QWidget* viewport = list->viewport();
            for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
                const QModelIndex index = list->model()->index(row, 0, list->rootIndex());
                const QRect cell = list->visualRect(index).intersected(viewport->rect());
                if (cell.height() < 8) {
                    continue;
                }
                const QRect shown(viewport->mapTo(root, cell.topLeft()), cell.size());
                // A row is mostly its face (a highlight drawn a little inside the row included).
                checkOn(widget, shown, screenshots::dominant(image, shown), 4.5,
                    QStringLiteral(" row \"%1\"%2")
                        .arg(index.data().toString(),
                            list->selectionModel() != nullptr && list->selectionModel()->isSelected(index)
                                ? QStringLiteral(" (chosen)")
                                : QString()));
            }
            continue;
        }
        const QRect area = shownRect(widget, root);
        // A sliver at the edge of a scrolled or sliding view holds nothing to read.
        if (area.width() < 8 || area.height() < 8) {
            continue;
        }
        // Marks a control paints itself: a symbol button of the notes' bars, a page dot.
        if (widget->inherits("MarkdownUIButton")) {
            check(widget, area, area.adjusted(-4, -4, 4, 4), 3.0, QStringLiteral(" (symbol)"));
            continue;
        }
        // The window miniature's menu and "+" symbols, in the corners of its top bar.
        if (auto* miniature = qobject_cast<PreviewUIView*>(widget)) {
            const int side = int(miniature->getIconSize());
            const int bar = std::max(side, 8);
            const int inset = int(PreviewUIView::iconPadding) + side;
            const QRect menu(area.topLeft(), QSize(inset, bar));
            const QRect plus(QPoint(area.right() - inset + 1, area.top()), QSize(inset, bar));
            check(widget, menu, menu, 3.0, QStringLiteral(" (menu symbol)"));
            check(widget, plus, plus, 3.0, QStringLiteral(" (\"+\" symbol)"));
            // The send symbol at the end of the input bar, drawn on the bar's shade.
            const QRect field = miniature->textFieldRect().toAlignedRect().translated(area.topLeft());
            const QRect send = miniature->sendMarkRect().toAlignedRect().translated(area.topLeft());
            check(widget, send, field, 3.0, QStringLiteral(" (send symbol)"));
            continue;
        }
        // A tile of the font sizes shows that it is the chosen one by its frame alone: the frame stands
        // against the strip around the tile (measured along its top edge, clear of the rounded corners).
        if (auto* tile = qobject_cast<ZoomTextSelectionUIView*>(widget)) {
            if (tile->isSelected()) {
                const QRect frame(tile->mapTo(root, tile->frameRect().topLeft()), tile->frameRect().size());
                const int corner = int(ZoomTextSelectionUIView::kCornerRadius);
                const QRect edge(frame.left() + corner, frame.top(), frame.width() - 2 * corner,
                    ZoomTextSelectionUIView::kFrame);
                const QRect strip = edge.translated(0, -ZoomTextSelectionUIView::kPadding + 1)
                                        .adjusted(0, 0, 0, ZoomTextSelectionUIView::kPadding - 3);
                check(widget, edge, strip, 3.0, QStringLiteral(" (frame of the chosen tile)"));
            }
            continue;
        }
        // A check box the program draws itself: its box, ticked or not, against what is around it.
        if (auto* box = qobject_cast<CheckboxUIView*>(widget)) {
            const QRect symbol(box->mapTo(root, box->symbolRect().topLeft()), box->symbolRect().size());
            check(widget, symbol, area, 3.0,
                box->isChecked() ? QStringLiteral(" (ticked box)") : QStringLiteral(" (box)"));
            continue;
        }
        // The handle of a scroll bar against the groove it slides in.
        if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
            if (bar->maximum() > bar->minimum()) {
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.orientation = bar->orientation();
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = bar->sliderPosition();
                option.sliderValue = bar->value();
                option.singleStep = bar->singleStep();
                option.pageStep = bar->pageStep();
                option.upsideDown = bar->invertedAppearance();
                if (bar->orientation() == Qt::Horizontal) {
                    option.state |= QStyle::State_Horizontal;
                }
                const auto place = [&](QStyle::SubControl part) {
                    const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
                    return QRect(bar->mapTo(root, rect.topLeft()), rect.size());
                };
                const QRect before = place(QStyle::SC_ScrollBarSubPage);
                const QRect after = place(QStyle::SC_ScrollBarAddPage);
                const QRect groove
                    = before.width() * before.height() >= after.width() * after.height() ? before : after;
                if (groove.width() >= 4 && groove.height() >= 4) {
                    check(
                        widget, place(QStyle::SC_ScrollBarSlider), groove, 3.0, QStringLiteral(" (handle)"));
                }
            }
            continue;
        }
        if (widget->inherits("OnboardingPageIndicator")) {
            check(widget, area, area.adjusted(-12, -6, 12, 6), 3.0, QStringLiteral(" (page dot)"));
            continue;
        }
        // A field's text, or what it says while empty (read-only text is text all the same).
        if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            if (!field->text().isEmpty() || !field->placeholderText().isEmpty()) {
                check(widget, area, area, 4.5,
                    field->text().isEmpty() ? QStringLiteral(" (placeholder)") : QStringLiteral(" (text)"));
            }
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().trimmed().isEmpty()) {
                check(widget, area, area, 4.5, QString());
            } else if (!label->pixmap().isNull()) {
                // A symbol: a mark against what is around it (the label itself is no larger than it).
                const QRect around = area.adjusted(-8, -4, 8, 4);
                check(widget, area, around, 3.0, QStringLiteral(" (symbol)"));
            }
            continue;
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (button == nullptr) {
            continue;
        }
        if (auto* box = qobject_cast<QCheckBox*>(widget);
            box != nullptr || qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(widget);
            const bool radio = box == nullptr;
            const QRect indicator = widget->style()->subElementRect(
                radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, widget);
            const QRect mark(widget->mapTo(root, indicator.topLeft()), indicator.size());
            // The ring of a box or radio button that is not ticked stands against what is around it.
            check(
                widget, mark, area, 3.0, radio ? QStringLiteral(" (radio ring)") : QStringLiteral(" (box)"));
            if (!button->text().trimmed().isEmpty()) {
                const QRect label = widget->style()->subElementRect(
                    radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, widget);
                check(widget, QRect(widget->mapTo(root, label.topLeft()), label.size()).intersected(area),
                    area, 4.5, QStringLiteral(" (label)"));
            }
            continue;
        }
        // A button that paints its own caption names it for the screen reader alone; one with an
        // icon shows a symbol, a mark.
        const QString caption = button->text().trimmed();
        if (caption.size() == 1 && !caption.at(0).isLetterOrNumber()) {
            // One sign ("✓", "↺") is a mark.
            check(widget, area, area, 3.0, QStringLiteral(" (sign)"));
        } else if (!caption.isEmpty() || (button->icon().isNull() && !button->accessibleName().isEmpty())) {
            check(widget, area, area, 4.5, QString());
        } else if (!button->icon().isNull()) {
            check(widget, area, area, 3.0, QStringLiteral(" (symbol)"));
        }
    }
    return found;
}

QList<Shortfall> measure(QMenu* menu, const QImage& image)
{
    QList<Shortfall> found;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled()) {
            continue;
        }
        const QRect row = menu->actionGeometry(action);
        const QRgb background = look::background(image, row);
        const double text = inkContrast(image, row, background);
        if (text < 4.5) {
            found.append({ QStringLiteral("menu item \"%1\"").arg(action->text()), text, 4.5 });
        }
        if (action->isCheckable()) {
            // The check box sits at the start of the row, as tall as the row's text.
            const QRect box(row.left(), row.top(), row.height() + 4, row.height());
            const double mark = inkContrast(image, box, background);
            if (mark < 3.0) {
                found.append({ QStringLiteral("menu item \"%1\" (%2 box)")
                                   .arg(action->text(), action->isChecked() ? "ticked" : "unticked"),
                    mark, 3.0 });
            }
        }
    }
    return found;
}

double differingShare(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) {
        return 1.0;
    }
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24) {
                ++differing;
            }
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

QString describe(const QList<Shortfall>& shortfalls)
{
    QStringList lines;
    for (const Shortfall& s : shortfalls) {
        lines << QStringLiteral("%1: %2:1 (needs %3:1)").arg(s.what).arg(s.ratio, 0, 'f', 2).arg(s.needed);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace look
