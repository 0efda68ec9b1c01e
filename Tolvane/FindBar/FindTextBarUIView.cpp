#include "FindBar/FindTextBarUIView.h"

#include "FindBar/FindPrevNextUIView.h"
#include "FindBar/FindTextFieldUIView.h"
#include "Platform/FocusRing.h"
#include "Platform/Style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

using Platform::Style::SemanticColor;
using Platform::Style::TextStyle;

// Done: the text in the subheadline size, 52 x 21, a 1 px rounded outline in the secondary colour.
class DoneButton final : public QPushButton
{
public:
    explicit DoneButton(QWidget* parent)
        : QPushButton(QStringLiteral("Done"), parent)
    {
        setFlat(true);
        setFixedSize(52, 21);
        // Tab reaches it; a click leaves the keyboard in the find field.
        setFocusPolicy(Qt::TabFocus);
        setFont(Platform::Style::font(TextStyle::subheadline));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Platform::Style::color(SemanticColor::text, palette()));
        painter.setFont(font());
        painter.drawText(rect().adjusted(0, 0, 0, -2), Qt::AlignCenter, text());
        painter.setPen(QPen(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        if (m_ring->shows()) {
            // Just inside the outline, on the bar: no colour stands out from the bar and from the grey
            // outline at once, so the outline stays and the ring lies on the bar within it.
            const QColor bar = Platform::Style::color(SemanticColor::underPageBackground, palette());
            painter.setPen(QPen(Platform::Style::focusRingColor(palette(), bar), 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 3, 3);
        }
    }

private:
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
};

} // namespace

const QString FindTextBarUIView::kNotFoundText = QStringLiteral("Not\nfound");

FindTextBarUIView::FindTextBarUIView(bool isPrevNextButtonDisabled, bool isNotFoundTextHidden,
    const QString& text, Callbacks callbacks, QWidget* webVButtons, QWidget* parent)
    : QWidget(parent)
    , m_callbacks(std::move(callbacks))
    , m_isPrevNextButtonDisabled(isPrevNextButtonDisabled)
    , m_isNotFoundTextHidden(isNotFoundTextHidden)
    , m_pageButtons(webVButtons)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setSpacing(kPadding);
    row->setContentsMargins(0, kPadding, kPadding + 2, kPadding);
    stack->addLayout(row);

    if (webVButtons != nullptr) {
        auto* frame = new QWidget(this);
        auto* frameLayout = new QHBoxLayout(frame);
        frameLayout->setContentsMargins(2, 0, 0, 0);
        frameLayout->setSpacing(0);
        webVButtons->setParent(frame);
        frameLayout->addWidget(webVButtons);
        frame->setFixedHeight(24);
        row->addWidget(frame);
    }
    // The field takes the bar's free width first (up to its own maximum) and this space only what is
    // left beyond it: a narrow bar leaves nothing empty while the field is squeezed.
    row->addStretch(0);

    m_notFound = new QLabel(kNotFoundText, this);
    m_notFound->setTextFormat(Qt::PlainText);
    m_notFound->setFont(Platform::Style::font(TextStyle::footnote));
    m_notFound->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_notFound);

    m_field = new FindTextFieldUIView(
        text, true,
        [this](const QString& value) {
            if (m_callbacks.onChange) {
                m_callbacks.onChange(value);
            }
        },
        [this] {
            if (m_callbacks.onCommit) {
                m_callbacks.onCommit();
            }
        },
        this);
    row->addWidget(m_field, 1);

    m_prevNext = new FindPrevNextUIView(
        [this] {
            if (!m_isPrevNextButtonDisabled && m_callbacks.previousClicked) {
                m_callbacks.previousClicked();
            }
        },
        [this] {
            if (!m_isPrevNextButtonDisabled && m_callbacks.nextClicked) {
                m_callbacks.nextClicked();
            }
        },
        optionallyDisabledColor(), isPrevNextButtonDisabled, this);
    row->addWidget(m_prevNext);

    m_done = new DoneButton(this);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onDone) {
            m_callbacks.onDone();
        }
    });
    row->addWidget(m_done);

    applyColors();
}

void FindTextBarUIView::setPrevNextButtonDisabled(bool disabled)
{
    m_isPrevNextButtonDisabled = disabled;
    m_prevNext->setDisabledFlag(disabled);
    applyColors();
}

void FindTextBarUIView::setNotFoundTextHidden(bool hidden)
{
    m_isNotFoundTextHidden = hidden;
    applyColors();
}

QColor FindTextBarUIView::optionallyDisabledColor() const
{
    const QColor secondary = Platform::Style::color(SemanticColor::secondaryLabel, palette());
    return Platform::Style::withAlpha(secondary, m_isPrevNextButtonDisabled ? 0.3 : 1.0);
}

QString FindTextBarUIView::text() const
{
    return m_field->text();
}

void FindTextBarUIView::applyColors()
{
    m_prevNext->setForeground(optionallyDisabledColor());
    // Hidden means transparent, not removed: the label keeps its room so nothing else moves.
    QPalette labelPalette = m_notFound->palette();
    const QColor shown = Platform::Style::color(SemanticColor::label, palette());
    labelPalette.setColor(QPalette::WindowText, m_isNotFoundTextHidden ? QColor(Qt::transparent) : shown);
    m_notFound->setPalette(labelPalette);
    fitNotFoundLabel();
}

void FindTextBarUIView::fitNotFoundLabel()
{
    // What the row holds beside the field, the label and its gap included.
    int others = kPadding + 2 + kPadding + m_notFound->sizeHint().width() + kPadding
        + m_prevNext->sizeHint().width() + kPadding + m_done->width();
    if (m_pageButtons != nullptr) {
        others += m_pageButtons->parentWidget()->sizeHint().width() + kPadding;
    }
    const bool squeezed = width() - others < FindTextFieldUIView::kMaximumWidth;
    // Hidden, the label only keeps its place so that nothing moves when it shows; in a bar where every
    // pixel of the field counts, what is typed comes first.
    m_notFound->setVisible(!(m_isNotFoundTextHidden && squeezed));
}

void FindTextBarUIView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitNotFoundLabel();
}

void FindTextBarUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(),
        Platform::Style::withAlpha(
            Platform::Style::color(SemanticColor::underPageBackground, palette()), 0.33));
}

void FindTextBarUIView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
    }
}
