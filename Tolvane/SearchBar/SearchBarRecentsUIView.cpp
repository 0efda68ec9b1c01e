/*
 * Puts a chevron button and its pop-over on screen and keeps both in step with the owner's list.
 * setSearches stores the entries plus a parallel list of their prompts, rebuilds the rows from the
 * prompts and then decides whether the button may open. A row click travels back through
 * pickPrompt, which finds the entry by its text and passes it to the owner's action. Neither
 * picking nor clearing changes the list here: the rows follow when the owner calls setSearches
 * again.
 */
#include "SearchBar/SearchBarRecentsUIView.h"

#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Platform/Style.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SearchBarRecentsUIView::SearchBarRecentsUIView(Action action, ClearAction clearAction, QWidget* parent)
    : QWidget(parent)
    , m_action(std::move(action))
    , m_clearAction(std::move(clearAction))
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("RecentSearchesColumn"));
    m_content->setFixedWidth(kColumnWidth);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    // The rows get a layout of their own, so rebuildRows can empty it without touching the
    // divider, the clear button and the note below.
    m_rows = new QVBoxLayout;
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(4);
    column->addLayout(m_rows);

    auto* divider = new QFrame(m_content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(Platform::Style::color(Platform::Style::SemanticColor::separator).name(QColor::HexArgb)));
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);

    auto* clearButton = new MarkdownUIMenuButton(
        QStringLiteral("Clear Recents"), QStringLiteral("Clear Recents"), true, [this] { clear(); }, false,
        m_content);
    clearButton->setObjectName(QStringLiteral("ClearRecentsButton"));
    column->addWidget(clearButton);

    auto* note = new QLabel(QStringLiteral("Hover over buttons for details."), m_content);
    note->setAlignment(Qt::AlignCenter);
    note->setFont(Platform::Style::font(Platform::Style::TextStyle::caption2));
    note->setFixedHeight(12);
    // Half the text colour, read to 4.5:1 on the window; again when the desktop switches scheme.
    Platform::Style::followPalette(note, [note] {
        QPalette look = note->palette();
        look.setColor(QPalette::WindowText,
            Platform::Style::readableOn(
                Platform::Style::withAlpha(
                    Platform::Style::color(Platform::Style::SemanticColor::text, look), 0.5),
                look.color(QPalette::Window), Platform::Style::textContrast));
        note->setPalette(look);
    });
    column->addWidget(note);

    m_button = new MarkdownUIPopOver(QStringLiteral("chevron.down"), QStringLiteral("Recent Searches"),
        m_content, std::nullopt, {}, false, this);
    m_button->setObjectName(QStringLiteral("RecentSearchesButton"));
    m_button->setFixedHeight(kHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The list is still empty here, so the button starts disabled.
    updateEnabled();
}

void SearchBarRecentsUIView::setSearches(const QList<SearchBarSearch>& searches)
{
    // An unchanged list keeps its row widgets, so the owner can call this on each refresh without
    // disturbing an open pop-over.
    if (searches == m_searches) {
        return;
    }
    m_searches = searches;
    // Index i here must stay the prompt of entry i in m_searches; pickPrompt relies on it.
    m_searchesText.clear();
    for (const SearchBarSearch& search : m_searches) {
        m_searchesText << search.searchPrompt;
    }
    rebuildRows();
    updateEnabled();
}

void SearchBarRecentsUIView::setBlocked(bool blocked)
{
    m_blocked = blocked;
    updateEnabled();
}

bool SearchBarRecentsUIView::shouldShowPopover() const
{
    return m_button->showPopOver();
}

void SearchBarRecentsUIView::setShouldShowPopover(bool show)
{
    m_button->setShowPopOver(show);
}

void SearchBarRecentsUIView::pickPrompt(const QString& prompt)
{
    // The first match wins: with prompts "a", "b", "a", a click on the third row hands back entry
    // 0. A prompt that is not in the list also falls back to entry 0, and with an empty list the
    // size test below fails, so nothing is handed back.
    const qsizetype found = m_searchesText.indexOf(prompt);
    const qsizetype index = found < 0 ? 0 : found;
    if (index < m_searches.size() && m_action) {
        // A copy: the action may replace the list this entry lives in.
        const SearchBarSearch entry = m_searches.at(index);
        m_action(entry);
    }
    setShouldShowPopover(false);
}

void SearchBarRecentsUIView::clear()
{
    if (m_clearAction) {
        m_clearAction();
    }
    setShouldShowPopover(false);
}

void SearchBarRecentsUIView::rebuildRows()
{
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // takeAt gives up the layout item, which is deleted here, but the item does not own its
        // widget. The row goes later because its own click may have led here, through pickPrompt
        // and the owner's action.
        if (QWidget* row = item->widget()) {
            row->deleteLater();
        }
        delete item;
    }
    for (const QString& prompt : std::as_const(m_searchesText)) {
        // The prompt is captured by value, since m_searchesText can be replaced while the row
        // still exists.
        auto* row = new MarkdownUIMenuLabelButton(
            prompt, QString(), false, [this, prompt] { pickPrompt(prompt); }, false, m_content);
        row->setObjectName(QStringLiteral("RecentSearchRow"));
        m_rows->addWidget(row);
    }
    m_content->adjustSize();
}

void SearchBarRecentsUIView::updateEnabled()
{
    // Both conditions must hold: three entries while blocked still give a disabled button. Turning
    // it off also closes a pop-over that is open at that moment.
    const bool enabled = !m_searches.isEmpty() && !m_blocked;
    if (!enabled) {
        setShouldShowPopover(false);
    }
    m_button->setEnabled(enabled);
}
