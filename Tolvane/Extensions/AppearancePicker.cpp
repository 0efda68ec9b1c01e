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

#include <algorithm>
#include <limits>

namespace
{

// The drop-down of the row. Its list marks the chosen value with a check mark; the closed picker
// shows the value alone (also one that no entry holds), and is never narrower than its longest value
// needs.
class PickerBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    QSize minimumSizeHint() const override { return sizeForLongestValue(); }
    QSize sizeHint() const override { return sizeForLongestValue().expandedTo(QComboBox::sizeHint()); }

    void showPopup() override
    {
        // The list draws its entries as menu items, with room for the check mark and the icon
        // before the value; in a narrow picker that room would cut the marked value to "…".
        view()->setMinimumWidth(widestEntry());
        QComboBox::showPopup();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentIcon = QIcon();
        option.iconSize = QSize();
        if (currentIndex() < 0) {
            // A value none of the entries holds is still the value in use: drawn as plainly as a
            // chosen one, not greyed like a hint.
            option.currentText = placeholderText();
        }
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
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

    QSize sizeForLongestValue() const
    {
        int longest = 0;
        for (int index = 0; index < count(); ++index) {
            longest = std::max(longest, fontMetrics().horizontalAdvance(itemText(index)));
        }
        longest = std::max(longest, fontMetrics().horizontalAdvance(placeholderText()));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentIcon = QIcon();
        option.iconSize = QSize();
        // A few pixels more than the text: the style's label sits inside a margin of its own.
        const QSize text(longest + 4, fontMetrics().height());
        return style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }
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
    , m_askedWidth(width)
{
    setToolTip(Platform::Style::plainToolTip(toolTip));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    m_row = row;
    row->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    row->addWidget(m_title);
    m_picker = new PickerBox(this);
    m_picker->setAccessibleName(title);
    row->addWidget(m_picker, 1);
    column->addLayout(row);

    const QList<qint64> options = getPickerOptionsArray();
    for (qint64 value : options) {
        addOption(value);
    }
    m_picker->setMinimumContentsLength(0);
    fitWidth();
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

void AppearancePicker::reloadFromSettings()
{
    m_selection = UserDefaultsHelper().getInt(m_setting, m_effectiveDefault);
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
    // A hand-edited value may be far longer than any entry.
    fitWidth();
}

void AppearancePicker::fitWidth()
{
    // The width asked for, or what the title and the longest value need when that is more.
    const int title = m_title->text().isEmpty() ? 0 : m_title->sizeHint().width() + m_row->spacing();
    setFixedWidth(std::max(m_askedWidth, title + m_picker->minimumSizeHint().width()));
}
