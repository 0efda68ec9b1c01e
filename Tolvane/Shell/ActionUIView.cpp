/*
 * Shows a symbol over the middle of a parent widget and converts between symbol cases and their
 * names. The constructor places the overlay and starts filtering the parent's events; after that,
 * the parent's resizes and newly added children move or raise it. Painting gets its symbol name
 * from the same table that serves both conversions.
 */
#include "ActionUIView.h"

#include "Platform/Symbols.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace
{

struct Entry {
    ActionCompletionType type;
    const char* name;
};

// Both conversions search these rows, so a new case needs a row here to have a name.
const Entry kEntries[] = {
    { ActionCompletionType::left, "arrow.backward.square" },
    { ActionCompletionType::right, "arrow.right.square" },
    { ActionCompletionType::up, "arrow.up.square" },
    { ActionCompletionType::down, "arrow.down.square" },
    { ActionCompletionType::expand, "arrow.up.backward.and.arrow.down.forward" },
    { ActionCompletionType::collapse, "arrow.down.right.and.arrow.up.left" },
};

} // namespace

QString rawValue(ActionCompletionType type)
{
    return RawValueTable::rawValueOf(kEntries, &Entry::type, &Entry::name, type);
}

template <> std::optional<ActionCompletionType> fromRawValue<ActionCompletionType>(const QString& raw)
{
    return RawValueTable::caseOf(kEntries, &Entry::type, &Entry::name, raw);
}

ActionUIView::ActionUIView(ActionCompletionType imageName, QWidget* parent)
    : QWidget(parent)
    , m_imageName(imageName)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kSide, kSide);
    if (parent != nullptr) {
        parent->installEventFilter(this);
    }
    // Placed before it is shown, so the symbol does not first appear in the parent's corner.
    centre();
    show();
    raise();
}

void ActionUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    Platform::Symbols::paint(
        painter, QRectF(rect()), rawValue(m_imageName), palette().color(QPalette::WindowText));
}

bool ActionUIView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            centre();
        } else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child() != this) {
            // A page laid out anew puts its widgets above the earlier children; an opaque page
            // would hide the symbol until the next resize.
            raise();
        }
    }
    // The base filter returns false, so the parent still handles its own resize and child events.
    return QWidget::eventFilter(watched, event);
}

void ActionUIView::centre()
{
    if (QWidget* parent = parentWidget()) {
        // An 800 x 600 parent puts the 128-pixel square at (336, 236); a parent 100 wide gives x =
        // -14, cutting both sides equally.
        move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
        raise();
    }
}
