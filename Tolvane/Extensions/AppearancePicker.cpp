#include "AppearancePicker.h"

#include "UserData/UserDefaultsHelper.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

namespace
{

// The drop-down of the row. Its list marks the chosen value with a check mark; the closed picker
// shows the value alone (also one that no entry holds), cut with "…" where the picker is too narrow
// for it, and then says it whole in its tooltip. It is as wide as its longest entry needs, never as
// wide as a hand-edited value: the row keeps its width.
class PickerBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    QSize minimumSizeHint() const override { return sizeForLongestEntry(); }
    QSize sizeHint() const override { return sizeForLongestEntry().expandedTo(QComboBox::sizeHint()); }

    void showPopup() override
    {
        // The list draws its entries as menu items, with room for the check mark and the icon
        // before the value; in a narrow picker that room would cut the marked value to "…".
        view()->setMinimumWidth(widestEntry());
        QComboBox::showPopup();
    }

    // What the closed picker says, in full.
    QString shownValue() const { return currentIndex() >= 0 ? currentText() : placeholderText(); }
    // The same, cut to the room the picker has for it.
    QString shownText() const
    {
        return fontMetrics().elidedText(shownValue(), Qt::ElideRight, std::max(0, valueRoom().width()));
    }

    // The row's own tooltip, to which the whole value is added while the picker cuts it.
    void setRowToolTip(const QString& toolTip)
    {
        m_rowToolTip = toolTip;
        updateToolTip();
    }
    // What is stored, when the value shown is what the program makes of another number; else empty.
    void setStoredNote(const QString& note)
    {
        m_storedNote = note;
        updateToolTip();
    }
    void updateToolTip()
    {
        const QString value = shownValue();
        QStringList parts;
        if (shownText() != value) {
            parts << value;
        }
        if (!m_storedNote.isEmpty()) {
            parts << m_storedNote;
        }
        // Empty while the value reads whole and is what is stored: the row's tooltip then covers the
        // picker as well.
        setToolTip(parts.isEmpty()
                ? QString()
                : Platform::Style::plainToolTip((parts << m_rowToolTip).join(QStringLiteral("\n\n"))));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentIcon = QIcon();
        option.iconSize = QSize();
        // A value none of the entries holds is still the value in use: drawn as plainly as a chosen
        // one, not greyed like a hint.
        option.currentText = shownText();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QComboBox::resizeEvent(event);
        updateToolTip();
    }

    // A closed picker takes no value from the wheel: nothing is chosen until the user picks an entry.
    // The wheel scrolls the page the picker sits on instead.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    // Where the style draws the value inside the closed picker.
    QRect valueRoom() const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentIcon = QIcon();
        option.iconSize = QSize();
        return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    }

    // The width a menu needs for the widest entry, marked and with the mark's icon (the mark moves).
    int widestEntry() const
    {
        int widest = 0;
        for (int index = 0; index < count(); ++index) {
            QStyleOptionMenuItem option;
            option.initFrom(this);
            option.font = font();
            option.text = itemText(index);
            option.icon = itemIcon(currentIndex() >= 0 ? currentIndex() : index);
            option.maxIconWidth = iconSize().width() + 4;
            option.checkType = QStyleOptionMenuItem::NonExclusive;
            option.checked = true;
            option.menuItemType = QStyleOptionMenuItem::Normal;
            option.reservedShortcutWidth = 0;
            const QSize text(fontMetrics().horizontalAdvance(option.text), fontMetrics().height());
            widest = std::max(
                widest, style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this).width());
        }
        return widest;
    }

    QSize sizeForLongestEntry() const
    {
        int longest = 0;
        for (int index = 0; index < count(); ++index) {
            longest = std::max(longest, fontMetrics().horizontalAdvance(itemText(index)));
        }
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentIcon = QIcon();
        option.iconSize = QSize();
        // A few pixels more than the text: the style's label sits inside a margin of its own.
        const QSize text(longest + 4, fontMetrics().height());
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }

    QString m_rowToolTip;
    QString m_storedNote;
};

} // namespace

AppearancePicker::AppearancePicker(const QString& title, const QString& toolTip, qint64 minValue,
    qint64 maxValue, qint64 countBy, UserDefault setting, int width, QWidget* parent)
    : QWidget(parent)
    , m_minValue(minValue)
    , m_maxValue(maxValue)
    , m_countBy(countBy)
    , m_setting(setting)
    , m_selection(UserDefaultsHelper().getInt(setting, minValue))
    , m_effectiveDefault(minValue)
{
    setToolTip(Platform::Style::plainToolTip(toolTip));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    row->addWidget(m_title);
    auto* box = new PickerBox(this);
    box->setRowToolTip(toolTip);
    m_picker = box;
    // Tab and a click give it the keyboard; the wheel passing over it does not.
    m_picker->setFocusPolicy(Qt::StrongFocus);
    m_picker->setAccessibleName(title);
    row->addWidget(m_picker, 1);
    column->addLayout(row);

    const QList<qint64> options = getPickerOptionsArray();
    for (qint64 value : options) {
        addOption(value);
    }
    m_picker->setMinimumContentsLength(0);
    // The width asked for, or what the title and the longest entry need when that is more. A stored
    // value longer than every entry does not widen the row: the picker cuts it and its tooltip says it.
    const int needed = (title.isEmpty() ? 0 : m_title->sizeHint().width() + row->spacing())
        + m_picker->minimumSizeHint().width();
    setFixedWidth(std::max(width, needed));
    // The mark's colour follows the scheme.
    Platform::Style::followPalette(this, [this] { refreshMarks(); });

    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (index >= 0) {
            choose(m_picker->itemData(index).toLongLong());
        }
    });
}

AppearancePicker::AppearancePicker(const QString& title, const QString& toolTip, qint64 minValue,
    qint64 maxValue, UserDefault setting, int width, QWidget* parent)
    : AppearancePicker(title, toolTip, minValue, maxValue, 1, setting, width, parent)
{
}

QList<qint64> AppearancePicker::pickerOptions(qint64 minValue, qint64 maxValue, qint64 countBy)
{
    QList<qint64> options;
    if (countBy <= 0) {
        return options;
    }
    for (qint64 value = minValue; value <= maxValue; value += countBy) {
        options << value;
        if (value > std::numeric_limits<qint64>::max() - countBy) {
            break;
        }
    }
    return options;
}

void AppearancePicker::addOption(qint64 value)
{
    m_picker->addItem(QString::number(value), QVariant::fromValue(value));
    m_picker->setItemData(
        m_picker->count() - 1, QSize(kLabelWidth, m_picker->fontMetrics().height() + 6), Qt::SizeHintRole);
}

void AppearancePicker::setEffectiveDefault(qint64 value)
{
    m_effectiveDefault = value;
    reloadFromSettings();
}

void AppearancePicker::setValueInUse(std::function<qint64()> inUse)
{
    m_inUse = std::move(inUse);
    reloadFromSettings();
}

void AppearancePicker::reloadFromSettings()
{
    const UserDefaultsHelper defaults;
    m_selection = m_inUse ? m_inUse() : defaults.getInt(m_setting, m_effectiveDefault);
    // A stored number the program reads as another value (1e308 as the largest it takes, not as the
    // largest whole number there is) is named beside the value in use. Nothing, or a zero, stands for
    // the value in use while nothing is stored.
    QString note;
    const QString stored = defaults.getString(m_setting).trimmed();
    bool isNumber = false;
    const double number = stored.toDouble(&isNumber);
    if (isNumber && number != 0 && stored != QString::number(m_selection)) {
        note = QStringLiteral("Stored value: %1").arg(stored);
    }
    static_cast<PickerBox*>(m_picker)->setStoredNote(note);
    refreshMarks();
}

QList<qint64> AppearancePicker::getPickerOptionsArray() const
{
    return pickerOptions(m_minValue, m_maxValue, m_countBy);
}

void AppearancePicker::choose(qint64 value)
{
    if (value == m_selection) {
        refreshMarks();
        return;
    }
    m_selection = value;
    UserDefaultsHelper().setOptionally(std::optional<qint64>(value), m_setting);
    // What is stored now is the value shown.
    static_cast<PickerBox*>(m_picker)->setStoredNote(QString());
    refreshMarks();
    emit selectionChanged(value);
}

void AppearancePicker::refreshMarks()
{
    const QIcon checkmark = Platform::Symbols::icon(QStringLiteral("checkmark"),
        Platform::Style::color(Platform::Style::SemanticColor::label, palette()));
    int selectedIndex = -1;
    for (int index = 0; index < m_picker->count(); ++index) {
        const bool selected = m_picker->itemData(index).toLongLong() == m_selection;
        m_picker->setItemIcon(index, selected ? checkmark : QIcon());
        if (selected) {
            selectedIndex = index;
        }
    }
    // A value off the list stays the selection; the closed picker still says what it is.
    m_picker->setPlaceholderText(QString::number(m_selection));
    m_picker->setCurrentIndex(selectedIndex);
    static_cast<PickerBox*>(m_picker)->updateToolTip();
}
