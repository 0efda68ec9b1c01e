/*
 * Shows one row per item under a heading and keeps the single number that says which row is
 * chosen. A click on a row arrives through tap(), a row's own request through the callback given
 * to it in rebuild(), and both end in setCurrentPage(), which hands the number to every row.
 * Switching the hidden features replaces all the rows, since the items and their numbers change
 * with it.
 */
#include "About/EasterEggEnabledUIView.h"

#include "About/EasterEggFeatureLabelUIView.h"
#include "Platform/Style.h"
#include "UserData/SiteAddresses.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

EasterEggEnabledUIView::EasterEggEnabledUIView(
    bool isEditable, bool isHemingwayEnabled, int currentPage, const QString& inputedText, QWidget* parent)
    : QWidget(parent)
    , m_isEditable(isEditable)
    , m_isHemingwayEnabled(isHemingwayEnabled)
    , m_currentPage(currentPage)
    , m_inputedText(inputedText)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(Platform::Style::font(Platform::Style::TextStyle::headline));
    m_heading->setAlignment(Qt::AlignHCenter);
    m_heading->setContentsMargins(0, 8, 0, 8);
    stack->addWidget(m_heading, 0, Qt::AlignHCenter);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    stack->addLayout(m_rowsLayout);
    rebuild();
}

const QList<EasterEggItem>& EasterEggEnabledUIView::basicItems()
{
    static const QList<EasterEggItem> items = { EasterEggItem::chatGPT };
    return items;
}

const QList<EasterEggItem>& EasterEggEnabledUIView::enhancedItems()
{
    // The order here gives the row numbers: chatGPT is 1 and search is 7. chatGPT leads the basic
    // list too, so it keeps number 1 when the lists are switched.
    static const QList<EasterEggItem> items
        = { EasterEggItem::chatGPT, EasterEggItem::bard, EasterEggItem::bitBucket, EasterEggItem::gitLab,
              EasterEggItem::hemingway, EasterEggItem::jira, EasterEggItem::search };
    return items;
}

void EasterEggEnabledUIView::setHemingwayEnabled(bool enabled)
{
    // The About panel calls this on every refresh; without the early return each showing would
    // throw away the rows and build new ones.
    if (enabled == m_isHemingwayEnabled) {
        return;
    }
    m_isHemingwayEnabled = enabled;
    rebuild();
}

void EasterEggEnabledUIView::setCurrentPage(int page)
{
    m_currentPage = page;
    for (EasterEggFeatureLabelUIView* row : m_rows) {
        row->setCurrentPage(page);
    }
}

void EasterEggEnabledUIView::tap(int id)
{
    // Row numbers start at 1, so 0 means none: with row 2 chosen, a click on 2 gives 0 and a click
    // on 5 gives 5.
    setCurrentPage(m_currentPage == id ? 0 : id);
}

void EasterEggEnabledUIView::colourHeading()
{
    const bool dark
        = Platform::Style::color(Platform::Style::SemanticColor::windowBackground, palette()).lightnessF()
        < 0.5;
    QPalette headingPalette = m_heading->palette();
    // The hue of the rows' titles, in a shade that reads on the panel in either theme.
    headingPalette.setColor(QPalette::WindowText,
        Platform::Style::readableOn(
            Platform::Style::systemColor(m_isHemingwayEnabled ? Platform::Style::SystemColor::orange
                                                              : Platform::Style::SystemColor::purple,
                dark),
            Platform::Style::color(Platform::Style::SemanticColor::windowBackground, palette()),
            Platform::Style::textContrast));
    m_heading->setPalette(headingPalette);
}

void EasterEggEnabledUIView::changeEvent(QEvent* event)
{
    // The pointer test covers an event that comes before the constructor has made the heading. The
    // rows pick their colours again in their own changeEvent().
    if (event->type() == QEvent::PaletteChange && m_heading) {
        colourHeading();
    }
    QWidget::changeEvent(event);
}

void EasterEggEnabledUIView::rebuild()
{
    m_heading->setText(
        m_isHemingwayEnabled ? QStringLiteral("Additional Views Enabled :-)") : QStringLiteral("URL"));
    colourHeading();

    // Deletion waits for the event loop, so a row whose handler is still running is not destroyed
    // under it. Hiding takes the old rows out of the layout's size at once.
    for (EasterEggFeatureLabelUIView* row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    // Cleared now, so that setCurrentPage() does not reach rows waiting to be deleted.
    m_rows.clear();
    const QList<EasterEggItem>& items = m_isHemingwayEnabled ? enhancedItems() : basicItems();
    int id = 0;
    for (EasterEggItem item : items) {
        ++id;
        auto* row = new EasterEggFeatureLabelUIView(
            id, item, m_isEditable, url(item), m_isHemingwayEnabled, m_currentPage,
            [this](int page) { setCurrentPage(page); }, QString(), this);
        connect(row, &EasterEggFeatureLabelUIView::tapped, this, &EasterEggEnabledUIView::tap);
        m_rowsLayout->addWidget(row, 0, Qt::AlignHCenter);
        // Shown now, not later by the layout: whoever sizes itself by this list's size hint right
        // after the switch (the About panel) must count the new rows.
        row->show();
        m_rows << row;
    }
}
