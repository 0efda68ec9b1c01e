/*
 * Builds the sheet as one tree of widgets in the constructor: the command catalogue is walked once
 * for each heading, and a command that has keys becomes a row with a divider under it. The rows
 * sit in a body widget, which fills the sheet or, with a delegate, goes into a scroll area above
 * the link. Later changes touch the finished tree: a notification replaces the global section, a
 * palette change tints the link, key labels and dividers again, the last two found by object name,
 * and each showing fits the height to the screen.
 */
#include "About/ShortcutsUIView.h"

#include "About/AboutUIViewDelegate.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Utilities.h"
#include "About/EasterEggEnabledUIView.h"
#include "Extensions/FittingScrollArea.h"
#include "Extensions/LinkButton.h"
#include "Platform/Style.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Text styles in pixels: title 2, title 3 and subheadline.
constexpr int kTitle2 = 17;
// Serves two places: headings when the smaller fonts are on, and command rows when they are off.
constexpr int kTitle3 = 15;
constexpr int kSubheadline = 11;

const QColor kOrange(255, 149, 0);
const QColor kPurple(175, 82, 222);

// The one factory shared by all sheets, created on first use. It is empty until one is set, and
// the constructor then makes the standard list.
ShortcutsUIView::HiddenItemListFactory& hiddenItemListFactory()
{
    static ShortcutsUIView::HiddenItemListFactory factory;
    return factory;
}

void setFontPixelSize(QWidget* widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

// Sets the colour for every state of the widget, so a disabled one keeps the same tint. Labels
// draw with WindowText and buttons with ButtonText; setting both lets one helper serve the two
// kinds.
void setTextColor(QWidget* widget, QColor color, double opacity)
{
    color.setAlphaF(static_cast<float>(opacity));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

} // namespace

// Builds the capitalized form and compares it with the text. Only white space starts a new word:
// "aB c" becomes "Ab C" and fails, while "-a" passes because the sign already took the word's
// first place. The empty text passes.
bool isCapitalized(const QString& text)
{
    QString capitalized;
    bool wordStart = true;
    // Goes by whole code points, so a character stored as a surrogate pair is not split. A letter
    // whose upper case is longer than itself ("ß" gives "SS") never equals its capitalized form at
    // a word start.
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (QChar::isSpace(c)) {
            capitalized += one;
            wordStart = true;
            continue;
        }
        capitalized += wordStart ? one.toUpper() : one.toLower();
        wordStart = false;
    }
    return capitalized == text;
}

bool isAlpha(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isLetter(c)) {
            return false;
        }
    }
    return true;
}

// The letter test is what rules out digits and signs, which have no case and so pass the first
// test. The empty text passes both.
bool isCapitalizedAlpha(const QString& text)
{
    return isCapitalized(text) && isAlpha(text);
}

QString ShortcutsUIView::getDisplayString(const QString& string, QNKeyboardShortcutCategory category)
{
    // The global rows already hold their shortcut's description.
    if (category == QNKeyboardShortcutCategory::global) {
        return string;
    }
    return GlobalShortcuts::describeKeys(keySequenceFor(string, category));
}

// Reaches only sheets made afterwards, since the constructor reads the factory once. An empty
// function brings the standard list back.
void ShortcutsUIView::setHiddenItemListFactory(HiddenItemListFactory factory)
{
    hiddenItemListFactory() = std::move(factory);
}

ShortcutsUIView::ShortcutsUIView(AboutUIViewDelegate* delegate, bool isHemingwayEnabled, bool useSmallerFonts,
    bool showGlobal, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_isHemingwayEnabled(isHemingwayEnabled)
    , m_useSmallerFonts(useSmallerFonts)
    , m_showGlobal(showGlobal)
{
    setFixedWidth(contentWidth + 2 * viewPadding);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Everything but the footer's link; in the panel it scrolls when the screen is too short for it.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    auto* column = new QVBoxLayout(body);
    // Without a delegate the body is the last thing in the sheet and needs its own bottom padding;
    // otherwise the link row below brings it.
    column->setContentsMargins(0, viewPadding, 0, m_delegate ? 0 : viewPadding);

    // The command blocks keep their width and stay in the middle, also when a scroll bar takes a
    // little of the sheet's width.
    auto* blocks = new QWidget;
    blocks->setObjectName(QStringLiteral("blocks"));
    auto* grid = new QGridLayout(blocks);
    grid->setHorizontalSpacing(viewPadding);
    grid->setVerticalSpacing(viewPadding);
    grid->setContentsMargins(viewPadding, 0, viewPadding, 0);
    const QNKeyboardShortcutCategory categories[]
        = { QNKeyboardShortcutCategory::navigation, QNKeyboardShortcutCategory::view,
              QNKeyboardShortcutCategory::misc, QNKeyboardShortcutCategory::window };
    // Fills two by two, row first: index 2 (misc) lands in row 1, column 0, under navigation.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(commandBlock(categories[i]), i / 2, i % 2, Qt::AlignTop);
    }
    column->addWidget(blocks, 0, Qt::AlignHCenter);

    if (m_delegate && m_isHemingwayEnabled) {
        column->addWidget(section(QNKeyboardShortcutCategory::sideBar, 3, 2));
    }
    if (m_showGlobal) {
        // With one row per column, the global entries stand side by side.
        m_globalSection = section(QNKeyboardShortcutCategory::global, 1, viewPadding);
        column->addWidget(m_globalSection);
        // A global shortcut recorded or cleared while the sheet is open (its editing page sits beside
        // it) shows here at once, not only in the next sheet.
        connect(&GlobalShortcuts::Notifications::defaultCenter(),
            &GlobalShortcuts::Notifications::shortcutByNameDidChange, this,
            [this, column](const GlobalShortcuts::Name& changed) {
                if (changed == GlobalShortcuts::Name::popUpShortcut()
                    || changed == GlobalShortcuts::Name::searchBarShortcut()) {
                    // The new section reads the descriptions from the catalogue again, so it is
                    // built only after the change has been announced.
                    QWidget* fresh = section(QNKeyboardShortcutCategory::global, 1, viewPadding);
                    // replaceWidget hands back the layout item of the old section, which the
                    // caller owns. Deleting the item does not delete its widget, so the section
                    // itself is deleted separately, before the pointer moves to the new one.
                    delete column->replaceWidget(m_globalSection, fresh);
                    delete m_globalSection;
                    m_globalSection = fresh;
                }
            });
    }
    // Everything below belongs to the footer. On this path the link and the scroll area stay null,
    // which fitInto and colourEditLink check for.
    if (!m_delegate) {
        layout->addWidget(body);
        return;
    }
    column->addStretch(1);
    // The hidden-item list, editable; a test may put its own stand-in there.
    const auto& factory = hiddenItemListFactory();
    QWidget* list
        = factory ? factory(m_isHemingwayEnabled) : new EasterEggEnabledUIView(true, m_isHemingwayEnabled);
    // A factory may return null; the sheet then has no list.
    if (list != nullptr) {
        column->addWidget(list, 0, Qt::AlignHCenter);
    }
    m_bodyArea = new FittingScrollArea(body, this, minimumBodyHeight);
    m_bodyArea->setObjectName(QStringLiteral("bodyArea"));
    layout->addWidget(m_bodyArea);

    // The link stays under the scrolling part, always in view. "&&" shows one ampersand on a button;
    // a single one would mark a mnemonic instead.
    m_editLink = new LinkButton(QStringLiteral("-- Edit URL")
            + (m_isHemingwayEnabled ? QStringLiteral("s") : QString()) + QStringLiteral(" && API Key --"),
        this);
    m_editLink->setObjectName(QStringLiteral("editLink"));
    colourEditLink();
    // The delegate is used without a check here because the link exists only when there is one.
    connect(m_editLink, &QPushButton::clicked, this, [this] { m_delegate->didClickEditUrlsButton(); });
    auto* linkRow = new QVBoxLayout;
    linkRow->setContentsMargins(0, 4, 0, 8 + viewPadding);
    linkRow->addWidget(m_editLink, 0, Qt::AlignHCenter);
    layout->addLayout(linkRow);
    // Has to come after the scroll area is made, as fitInto does nothing before that.
    fitInto(FittingScrollArea::roomOnScreen(this));
}

void ShortcutsUIView::fitInto(int height)
{
    if (m_bodyArea != nullptr) {
        m_bodyArea->fitInto(height);
    }
}

void ShortcutsUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The screen it is shown on may be another than the one it was made for.
    fitInto(FittingScrollArea::roomOnScreen(this));
}

QLabel* ShortcutsUIView::heading(QNKeyboardShortcutCategory category)
{
    auto* label = new QLabel(rawValue(category));
    label->setObjectName(QStringLiteral("heading"));
    label->setContentsMargins(0, 8, 0, 8);
    setFontPixelSize(label, m_useSmallerFonts ? kTitle3 : kTitle2);
    return label;
}

// A width of 0 leaves the line to stretch with its layout, as in the command blocks; a positive
// width fixes it.
QWidget* ShortcutsUIView::divider(int width)
{
    auto* line = new QFrame;
    // changeEvent finds the dividers by this name; under another name they would keep the old
    // theme's tint.
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    if (width > 0) {
        line->setFixedWidth(width);
    }
    // A plain frame does not paint its background by itself; without this the line would be
    // invisible.
    line->setAutoFillBackground(true);
    QColor color = palette().color(QPalette::Active, QPalette::PlaceholderText);
    color.setAlphaF(0.45f);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, color);
    line->setPalette(p);
    return line;
}

// Makes the keys first, because their width decides how much of the title fits. With keys 80
// pixels wide and a spacing of 6, the title gets 260 - 80 - 6 = 174 pixels.
QWidget* ShortcutsUIView::commandRow(const QString& title, const QString& keys)
{
    const int pixels = m_useSmallerFonts ? kSubheadline : kTitle3;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("row"));
    row->setFixedWidth(gridWidth);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);

    // One line for the title, cut where it does not fit; the keys are never cut.
    auto* keyLabel = new QLabel(keys, row);
    keyLabel->setObjectName(QStringLiteral("key"));
    keyLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keyLabel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    // The font must be set before the size hint is read below, or the room for the title would be
    // measured with the wrong font.
    setFontPixelSize(keyLabel, pixels);
    setTextColor(keyLabel, palette().color(QPalette::Active, QPalette::WindowText), 0.65);

    auto* titleLabel = new QLabel(row);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setWordWrap(false);
    // Ignoring the title's own width keeps a long title from claiming space that the keys need.
    titleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFontPixelSize(titleLabel, pixels);
    // Assistive tools get the full title even when the visible text is cut.
    titleLabel->setAccessibleName(title);
    const int room = gridWidth - keyLabel->sizeHint().width() - layout->spacing();
    const QString shown = titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, room);
    titleLabel->setText(shown);
    if (shown != title) {
        titleLabel->setToolTip(title);
    }

    layout->addWidget(titleLabel, 1);
    layout->addWidget(keyLabel, 0);
    return row;
}

// Rows follow the catalogue's order. The heading is added first and stays even if no command of
// the category has keys.
QWidget* ShortcutsUIView::commandBlock(QNKeyboardShortcutCategory category)
{
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("block"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(heading(category));
    for (const QNKeyboardShortcuts command : allCases<QNKeyboardShortcuts>()) {
        const QString keys = keyEquivalent(command);
        // The leading "::" is needed: the parameter of the same name hides the free function.
        if (::category(command) != category || keys.isEmpty()) {
            continue;
        }
        layout->addWidget(commandRow(rawValue(command), getDisplayString(keys, category)));
        layout->addWidget(divider(0));
    }
    return block;
}

// Lays entries out in columns of `rows` entries each, so `rows` must be at least 1: it is used as
// a divisor.
QWidget* ShortcutsUIView::section(QNKeyboardShortcutCategory category, int rows, int rowSpacing)
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("section"));
    auto* outer = new QHBoxLayout(section);
    outer->setContentsMargins(0, 0, 0, 0);

    // Heading and grid stay together, centred across the sheet.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(heading(category));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(viewPadding);
    grid->setVerticalSpacing(rowSpacing);
    // Counts only the entries shown, so skipped commands leave no gaps. With 3 rows, the entry at
    // index 4 goes to row 1, column 1.
    int index = 0;
    for (const QNKeyboardShortcuts command : allCases<QNKeyboardShortcuts>()) {
        const QString keys = keyEquivalent(command);
        if (::category(command) != category || keys.isEmpty()) {
            continue;
        }
        auto* entry = new QWidget;
        entry->setObjectName(QStringLiteral("entry"));
        auto* entryLayout = new QVBoxLayout(entry);
        entryLayout->setContentsMargins(0, 0, 0, 0);
        entryLayout->setSpacing(0);
        entryLayout->addWidget(commandRow(rawValue(command), getDisplayString(keys, category)));
        entryLayout->addWidget(divider(gridWidth));
        // Filled column by column.
        grid->addWidget(entry, index % rows, index / rows, Qt::AlignTop);
        ++index;
    }
    column->addLayout(grid);
    outer->addStretch(1);
    // The headings and entries get the section as their parent here, when their layout is attached
    // to one that has a widget.
    outer->addLayout(column);
    outer->addStretch(1);
    return section;
}

void ShortcutsUIView::colourEditLink()
{
    // A palette change also reaches sheets that have no link.
    if (m_editLink == nullptr) {
        return;
    }
    // The list's hue, in a shade that reads on the sheet in either theme.
    setTextColor(m_editLink,
        Platform::Style::readableOn(m_isHemingwayEnabled ? kOrange : kPurple,
            palette().color(QPalette::Active, QPalette::Window), Platform::Style::textContrast),
        1.0);
}

// Only widgets given a palette of their own need new tints; headings and row titles follow the
// sheet's palette by inheritance. Setting a child's palette sends the change event to that child,
// so this does not call itself again.
void ShortcutsUIView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) {
        return;
    }
    colourEditLink();
    // From the colours of an enabled sheet: the change may come while the sheet is disabled (a page of
    // the guide out of sight), and the labels keep what is set here once it is enabled again.
    const QColor text = palette().color(QPalette::Active, QPalette::WindowText);
    // The search goes through all levels, so it also reaches rows inside the scroll area and in a
    // replaced global section. The opacity must match the one in commandRow, or the keys would
    // change strength after a theme switch.
    for (QLabel* key : findChildren<QLabel*>(QStringLiteral("key"))) {
        setTextColor(key, text, 0.65);
    }
    QColor line = palette().color(QPalette::Active, QPalette::PlaceholderText);
    // The same opacity as in divider, for the same reason.
    line.setAlphaF(0.45f);
    for (QFrame* divider : findChildren<QFrame*>(QStringLiteral("divider"))) {
        QPalette colours = divider->palette();
        colours.setColor(QPalette::Window, line);
        divider->setPalette(colours);
    }
}
