#include "About/EasterEggFeatureLabelUIView.h"

#include "SearchBar/SearchApiKey.h"
#include "Platform/Style.h"
#include "UserData/SiteAddresses.h"
#include "Values/StoredAddress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

using Platform::Style::SemanticColor;
using Platform::Style::SystemColor;
using Platform::Style::TextStyle;

// The least room between a row's title and its key text.
constexpr int kTitleKeyGap = 6;
// The least contrast against the row's background: for its small text, and for the "✓" and "↺" marks.
constexpr qreal kTextContrast = Platform::Style::textContrast;
constexpr qreal kMarkContrast = Platform::Style::markContrast;

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// `text` broken into lines at its spaces so that no line is wider than `room`; a single word wider
// than that is cut short with an ellipsis.
QString wrapped(const QString& text, const QFontMetrics& metrics, int room)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= room) {
            line = longer;
            continue;
        }
        lines << line;
        line = word;
    }
    lines << line;
    for (QString& each : lines) {
        each = metrics.elidedText(each, Qt::ElideRight, room);
    }
    return lines.join(QLatin1Char('\n'));
}

QPushButton* glyphButton(const QString& glyph, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setFlat(true);
    button->setFixedSize(16, 16);
    button->setFont(Platform::Style::font(TextStyle::body));
    // Reached by Tab only: a click on ✓ or ↺ leaves the keyboard in the field. Without a border the
    // button would not show that it has the keyboard, so it gets a thin ring of the focus colour.
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0px; }"
                       "QPushButton:focus { border: 1px solid palette(highlight); border-radius: 3px; }"));
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

EasterEggFeatureLabelUIView::EasterEggFeatureLabelUIView(int id, EasterEggItem item, bool isEditable,
    const QString& inputText, bool isHemingwayEnabled, int currentPage,
    std::function<void(int)> setCurrentPage, const QString& editedText, QWidget* parent)
    : QWidget(parent)
    , m_id(id)
    , m_item(item)
    , m_isEditable(isEditable)
    , m_inputText(inputText)
    , m_editedText(editedText)
    , m_storedValue(url(item))
    , m_isHemingwayEnabled(isHemingwayEnabled)
    , m_currentPage(currentPage)
    , m_setCurrentPage(std::move(setCurrentPage))
{
    setObjectName(QStringLiteral("EasterEggRow%1").arg(id));
    setFixedWidth(m_isEditable ? editableWidth : readOnlyWidth);
    // An editable row opens by the keyboard as by a click: Tab reaches it, Space or Return opens it.
    setFocusPolicy(m_isEditable ? Qt::StrongFocus : Qt::NoFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 2, 16, 2);
    stack->setSpacing(1);

    // The key text keeps its full width at the right; the title takes the rest of the line and
    // wraps onto more lines where it is longer ("Search Bar (ApiKey)" beside "Ctrl+Shift+P" in a
    // narrow row), so the two never run into each other.
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(kTitleKeyGap);
    m_title = new QLabel(this);
    m_key = new QLabel(keyString(item), this);
    for (QLabel* label : { m_title, m_key }) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(Platform::Style::font(TextStyle::caption2));
    }
    m_key->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_key->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const int room = (m_isEditable ? editableWidth : readOnlyWidth) - stack->contentsMargins().left()
        - stack->contentsMargins().right() - m_key->sizeHint().width() - kTitleKeyGap;
    m_title->setText(wrapped(title(item), m_title->fontMetrics(), std::max(room, 1)));
    if (QString(m_title->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')) != title(item)) {
        m_title->setToolTip(title(item));
    }
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_key, 0, Qt::AlignTop);
    stack->addLayout(titleRow);

    auto* lines = new QWidget(this);
    m_stack = new QStackedLayout(lines);
    m_value = new QLabel(lines);
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(Platform::Style::font(TextStyle::footnote));
    m_stack->addWidget(m_value);

    auto* editor = new QWidget(lines);
    auto* editRow = new QHBoxLayout(editor);
    editRow->setContentsMargins(0, 0, 0, 0);
    editRow->setSpacing(2);
    m_field = new QLineEdit(m_inputText, editor);
    m_field->setObjectName(QStringLiteral("EasterEggField"));
    if (isSecret()) {
        m_field->setEchoMode(QLineEdit::Password);
    }
    m_save = glyphButton(QStringLiteral("✓"), editor);
    m_reset = glyphButton(QStringLiteral("↺"), editor);
    editRow->addWidget(m_field, 1);
    editRow->addWidget(m_save);
    editRow->addWidget(m_reset);
    m_stack->addWidget(editor);
    stack->addWidget(lines);

    // Only a failed write of the API key shows here: the credential store may be missing.
    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setFont(Platform::Style::font(TextStyle::caption2));
    m_error->setWordWrap(true);
    m_error->hide();
    stack->addWidget(m_error);

    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_inputText = text;
        m_keyEdited = true;
        refresh();
    });
    connect(m_save, &QPushButton::clicked, this, &EasterEggFeatureLabelUIView::saveValue);
    connect(m_reset, &QPushButton::clicked, this, &EasterEggFeatureLabelUIView::reset);
    refresh();
    if (isSecret()) {
        readKey();
    }
}

void EasterEggFeatureLabelUIView::readKey()
{
    m_isReadingKey = true;
    SearchApiKey::read(this, [this](const SearchApiKey::Read& result) {
        m_isReadingKey = false;
        if (result.failure) {
            showError(*result.failure);
            refresh();
            return;
        }
        m_keyKnown = true;
        m_storedValue = result.key;
        // What the user typed meanwhile stays; only an untouched row shows the stored key.
        if (!m_keyEdited) {
            m_inputText = m_storedValue;
        }
        refresh();
    });
}

void EasterEggFeatureLabelUIView::showError(const QString& text)
{
    m_error->setText(text);
    // The row's width is fixed, so the note's lines are known now: the lists around the row size
    // themselves by what the row asks for, and a wrapped label asks for too few lines by itself.
    const QMargins margins = layout()->contentsMargins();
    m_error->setMinimumHeight(m_error->heightForWidth(width() - margins.left() - margins.right()));
    m_error->show();
}

QString EasterEggFeatureLabelUIView::masked(const QString& text)
{
    return QString(text.size(), QChar(0x2022));
}

QString EasterEggFeatureLabelUIView::shownValue() const
{
    return m_value->text();
}

void EasterEggFeatureLabelUIView::setCurrentPage(int page)
{
    if (m_currentPage == page) {
        return;
    }
    const bool wasEditing = isEditing();
    m_currentPage = page;
    if (wasEditing && !isEditing()) {
        // Closed without "✓": what was typed was never kept, so the row shows what is.
        m_inputText = m_storedValue;
        m_keyEdited = false;
        m_error->hide();
    }
    refresh();
    if (isEditing() && !wasEditing) {
        m_field->setFocus(Qt::MouseFocusReason);
    }
}

void EasterEggFeatureLabelUIView::setHemingwayEnabled(bool enabled)
{
    m_isHemingwayEnabled = enabled;
    refresh();
}

void EasterEggFeatureLabelUIView::saveValue()
{
    const bool sameAsStored = m_inputText == m_storedValue;
    if (!sameAsStored && m_inputText == m_editedText) {
        return;
    }
    if (isSecret()) {
        saveKey();
        return;
    }
    // The row shows what is kept: the address without a user name or password.
    m_inputText = storedAddress(m_inputText);
    if (!setUrl(m_item, m_inputText)) {
        // Nothing was kept: the row stays open with the text, and says why.
        showError(QStringLiteral("The address could not be saved."));
        refresh();
        return;
    }
    m_error->hide();
    m_storedValue = url(m_item);
    m_editedText = m_inputText;
    if (m_setCurrentPage) {
        m_setCurrentPage(0);
    } else {
        setCurrentPage(0);
    }
    refresh();
}

void EasterEggFeatureLabelUIView::saveKey()
{
    // Not while the keyring is busy; and an empty field clears the key only when the stored key is
    // known, so a keyring that did not answer the read cannot turn "✓" into a reset.
    if (isWaitingForKeyring() || (!m_keyKnown && m_inputText.isEmpty())) {
        return;
    }
    m_isSavingKey = true;
    m_error->hide();
    refresh();
    const QString key = m_inputText;
    SearchApiKey::storeKey(key, this, [this, key](const std::optional<QString>& failure) {
        m_isSavingKey = false;
        if (failure) {
            // Nothing was kept: the row stays open with the text, and says why.
            showError(*failure);
            refresh();
            return;
        }
        m_error->hide();
        m_keyKnown = true;
        m_storedValue = key;
        m_editedText = key;
        // The row may have been closed meanwhile, showing the key stored before.
        m_inputText = key;
        if (m_setCurrentPage) {
            m_setCurrentPage(0);
        } else {
            setCurrentPage(0);
        }
        refresh();
    });
}

void EasterEggFeatureLabelUIView::reset()
{
    // The key as last told by the keyring; a site's address read afresh.
    if (!isSecret()) {
        m_storedValue = url(m_item);
    }
    m_inputText = m_storedValue;
    m_keyEdited = false;
    m_field->setText(m_inputText);
    refresh();
}

QColor EasterEggFeatureLabelUIView::hoverColor() const
{
    return Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.25);
}

QColor EasterEggFeatureLabelUIView::textBackground() const
{
    const QColor window = Platform::Style::color(SemanticColor::windowBackground, palette());
    return m_isEditable ? Platform::Style::composited(hoverColor(), window) : window;
}

void EasterEggFeatureLabelUIView::refresh()
{
    // Small text and thin glyphs on a light grey or a dark panel: every colour is taken in the shade of
    // its hue that stays readable there (4.5:1 for text, 3:1 for the marks), measured against the
    // hover highlight where the row has one, which is the weaker contrast of the two backgrounds.
    const QColor background = textBackground();
    const bool dark = Platform::Style::color(SemanticColor::windowBackground, palette()).lightnessF() < 0.5;
    const QColor titleColor = Platform::Style::readableOn(
        Platform::Style::systemColor(m_isHemingwayEnabled ? SystemColor::orange : SystemColor::purple, dark),
        background, kTextContrast);
    setTextColor(m_title, titleColor);
    setTextColor(m_key, titleColor);
    setTextColor(m_value,
        Platform::Style::readableOn(
            Platform::Style::color(SemanticColor::secondaryLabel, palette()), background, kTextContrast));
    setTextColor(m_error,
        Platform::Style::readableOn(
            Platform::Style::systemColor(SystemColor::red, dark), background, kTextContrast));

    const QString value = isSecret() ? masked(m_inputText) : m_inputText;
    m_value->setText(m_value->fontMetrics().elidedText(
        value, Qt::ElideRight, (m_isEditable ? editableWidth : readOnlyWidth) - 32));
    m_value->setToolTip(isSecret() ? QString() : m_inputText);
    m_stack->setCurrentIndex(isEditing() ? 1 : 0);

    if (m_field->text() != m_inputText) {
        m_field->setText(m_inputText);
    }
    m_field->setPlaceholderText(isSecret() ? masked(m_storedValue) : m_storedValue);

    const QColor grey = Platform::Style::readableOn(
        Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette()), 0.5),
        background, kMarkContrast);
    const QColor blue = Platform::Style::readableOn(
        Platform::Style::systemColor(SystemColor::blue, dark), background, kMarkContrast);
    const bool sameAsStored = m_inputText == m_storedValue;
    const bool sameAsSaved = m_inputText == m_editedText;
    m_save->setEnabled(!(!sameAsStored && sameAsSaved) && !isWaitingForKeyring());
    // A key on its way to the keyring stays as offered until it has answered.
    m_field->setReadOnly(m_isSavingKey);
    setTextColor(m_save, sameAsStored || sameAsSaved ? grey : blue);
    m_reset->setEnabled(!sameAsStored);
    setTextColor(m_reset, sameAsStored ? grey : blue);
    update();
}

void EasterEggFeatureLabelUIView::changeEvent(QEvent* event)
{
    // A theme switch while the row is shown: its colours were picked for the old background.
    if (event->type() == QEvent::PaletteChange && m_error) {
        refresh();
    }
    QWidget::changeEvent(event);
}

void EasterEggFeatureLabelUIView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped(m_id);
    }
    QWidget::mouseReleaseEvent(event);
}

void EasterEggFeatureLabelUIView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_isEditable && !isEditing()
        && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        emit tapped(m_id);
        return;
    }
    QWidget::keyPressEvent(event);
}

void EasterEggFeatureLabelUIView::focusInEvent(QFocusEvent* event)
{
    update();
    QWidget::focusInEvent(event);
}

void EasterEggFeatureLabelUIView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void EasterEggFeatureLabelUIView::paintEvent(QPaintEvent*)
{
    const bool ring = m_ring->shows();
    if (!isHovering() && !ring) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovering()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hoverColor());
        painter.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    if (ring) {
        // Over the hover shade while the pointer is there: the ring must stand out from that.
        Platform::Style::paintFocusRing(
            painter, QRectF(rect()), palette(), 4, isHovering() ? hoverColor() : QColor());
    }
}
