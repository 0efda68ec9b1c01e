#include "Onboarding/OnboardingUIView.h"

#include "Extensions/AppIconUIView.h"
#include "Extensions/DebugBorder.h"
#include "Extensions/OnboardingButton.h"
#include "UserData/UserDefaultsHelper.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Onboarding/OnboardingPageHelper.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Style.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

using Platform::Style::SemanticColor;

namespace
{

// The strip of pages. It moves only when the guide changes pages: a wheel or trackpad does not
// scroll it, and neither does the keyboard reaching a widget in it (only the shown page's widgets
// can take the keyboard anyway).
class PageStrip : public QScrollArea
{
public:
    explicit PageStrip(QWidget* parent)
        : QScrollArea(parent)
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    bool focusNextPrevChild(bool next) override
    {
        // Tab as anywhere else, without the scroll area's scrolling the new focus into view.
        return QWidget::focusNextPrevChild(next);
    }
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

// The control row's band: the secondary label colour at 30 % opacity over the page, in the palette of
// the moment, so it follows a switch between light and dark.
QColor controlBandColor(const QPalette& palette)
{
    return Platform::Style::withAlpha(Platform::Style::color(SemanticColor::secondaryLabel, palette), 0.3);
}

class ControlBand : public QWidget
{
public:
    explicit ControlBand(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), controlBandColor(palette()));
    }
};

} // namespace

// ----- OnboardingPageIndicator -----

OnboardingPageIndicator::OnboardingPageIndicator(bool isCurrentPage, QWidget* parent)
    : QWidget(parent)
    , m_isCurrentPage(isCurrentPage)
{
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
}

void OnboardingPageIndicator::setCurrentPage(bool isCurrentPage)
{
    m_isCurrentPage = isCurrentPage;
    update();
}

void OnboardingPageIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = m_isCurrentPage ? Platform::Style::color(SemanticColor::controlAccent, palette())
                                         : Platform::Style::color(SemanticColor::secondaryLabel, palette());
    // Softened as the page's other marks are, but standing out from the control row's band as a mark must.
    const QColor band
        = Platform::Style::composited(controlBandColor(palette()), palette().color(QPalette::Window));
    painter.setBrush(Platform::Style::readableOn(
        Platform::Style::withAlpha(color, 0.7), band, Platform::Style::markContrast));
    painter.drawEllipse(QRectF(rect()));
}

void OnboardingPageIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit tapped();
    }
}

// ----- OnboardingUIView -----

OnboardingUIView::OnboardingUIView(OnboardingUIViewDelegate* delegate, QWidget* parent)
    : OnboardingUIView(delegate, OnboardingPageHelper().getOnboardingPages(), parent)
{
}

OnboardingPage OnboardingUIView::welcomePage(const std::function<QWidget*()>& entryBuilder)
{
    return OnboardingPage(1, QStringLiteral("Welcome to Tolvane"),
        QStringLiteral(
            "The feature rich menubar browser app. \nEnter URL then Click \"Next\" to get started. :-)"),
        [entryBuilder] {
            auto* content = new QWidget;
            auto* stack = new QVBoxLayout(content);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            // Taps on this icon change nothing: with no action it is a picture, not a Tab stop.
            stack->addWidget(new AppIconUIView(IconSize::large, {}, 0, content), 0, Qt::AlignHCenter);
            stack->addSpacing(16);
            stack->addWidget(entryBuilder(), 0, Qt::AlignHCenter);
            return content;
        });
}

OnboardingUIView::OnboardingUIView(
    OnboardingUIViewDelegate* delegate, const QList<OnboardingPage>& pages, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_pages(pages)
{
    setObjectName(QStringLiteral("OnboardingUIView"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_strip = new PageStrip(this);
    m_strip->setObjectName(QStringLiteral("OnboardingStrip"));
    m_strip->setFrameShape(QFrame::NoFrame);
    m_strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip->setWidgetResizable(false);
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    // The first slot is the welcome page with the address entry; the others are the list's pages.
    const QString storedChatUrl = UserDefaultsHelper().onboardingChatURL();
    for (int i = 0; i < m_pages.size(); ++i) {
        QWidget* slot = nullptr;
        if (i == 0) {
            slot = welcomePage([this, storedChatUrl] {
                m_entry = new OnboardingEditChatUrlUIView(EasterEggItem::chatGPT, m_shouldAllowChatUrlEditing,
                    storedChatUrl, [this](const QString& text) { m_chatURL = text; });
                QPalette entryPalette = m_entry->palette();
                m_entry->setAutoFillBackground(false);
                m_entry->setPalette(entryPalette);
                return m_entry;
            }).view(row);
        } else {
            slot = m_pages.at(i).view(row);
        }
        rowLayout->addWidget(slot);
        m_slots << slot;
    }
    m_strip->setWidget(row);
    stack->addWidget(m_strip, 1);

    // Whatever else moves the strip (a widget's own scrolling into view), it goes back at once.
    connect(m_strip->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const int shown = m_currentPage * m_strip->viewport()->width();
        if (value != shown) {
            m_strip->horizontalScrollBar()->setValue(shown);
        }
    });

    if (m_entry != nullptr) {
        m_chatURL = m_entry->inputText();
        connect(m_entry, &OnboardingEditChatUrlUIView::inputTextChanged, this, [this](const QString& text) {
            m_chatURL = text;
            followEntry();
        });
        // The guide goes on with an address that answered and is stored: confirmed here, or stored
        // before and answering when the field is opened over it. A typed text that answered but was
        // never confirmed is not enough.
        connect(m_entry, &OnboardingEditChatUrlUIView::validChanged, this, [this] { followEntry(); });
        connect(m_entry, &OnboardingEditChatUrlUIView::committed, this, [this] {
            followEntry();
            // The next step is "Next": the keyboard goes there from the entry, instead of to
            // whatever widget follows the field that was just closed.
            QWidget* focus = QApplication::focusWidget();
            if (m_currentPage == 0 && m_forward->isEnabled()
                && (focus == nullptr || focus == m_entry || m_entry->isAncestorOf(focus))) {
                m_forward->setFocus(Qt::OtherFocusReason);
            }
        });
        connect(m_entry, &OnboardingEditChatUrlUIView::editingChanged, this,
            [this](bool editing) { m_shouldAllowChatUrlEditing = editing; });
    }

    auto* controls = new ControlBand(this);
    controls->setObjectName(QStringLiteral("OnboardingControls"));
    controls->setMinimumHeight(pageControlAreaHeight);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(12, 6, 12, 6);
    controlRow->setSpacing(8);
    m_previous = new OnboardingButton(
        QStringLiteral("Previous"), [this] { previous(); }, QString(), controls);
    QSizePolicy keepPlace(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keepPlace.setRetainSizeWhenHidden(true);
    m_previous->setSizePolicy(keepPlace);
    m_previous->setMinimumWidth(112);
    controlRow->addWidget(m_previous);
    controlRow->addStretch(1);
    for (int i = 0; i < m_pages.size(); ++i) {
        auto* dot = new OnboardingPageIndicator(i == m_currentPage, controls);
        connect(dot, &OnboardingPageIndicator::tapped, this, [this, i] { tapDot(i); });
        controlRow->addWidget(dot);
        m_dots << dot;
    }
    controlRow->addStretch(1);
    m_forward = new OnboardingButton(
        QStringLiteral("Next"), [this] { nextOrDone(); }, QString(), controls);
    m_forward->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The rings that show which of the two has the keyboard stand out from the band they lie on.
    for (OnboardingButton* button : { m_previous, m_forward }) {
        button->setBackdrop([button] { return controlBandColor(button->palette()); });
    }
    m_forward->setMinimumWidth(112);
    controlRow->addWidget(m_forward);
    stack->addSpacing(12);
    stack->addWidget(controls);
    stack->addSpacing(12);
    // The outline of the main pages, as the chat and notes pages carry it.
    isDebugBordered(this);
    refresh();
}

void OnboardingUIView::followEntry()
{
    m_isValidURL = m_entry != nullptr && m_entry->isCommitted();
    refresh();
}

void OnboardingUIView::setAllowChatUrlEditing(bool allowed)
{
    m_shouldAllowChatUrlEditing = allowed;
    if (m_entry != nullptr) {
        m_entry->setEditable(allowed);
    }
}

void OnboardingUIView::setCurrentPage(int page)
{
    if (page < 0 || page >= m_pages.size()) {
        return;
    }
    // The keyboard leaves the page that goes out of sight for the control row.
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && m_strip->isAncestorOf(focus)) {
        m_forward->setFocus(Qt::OtherFocusReason);
    }
    m_currentPage = page;
    refresh();
}

void OnboardingUIView::nextOrDone()
{
    if (!m_isValidURL || m_pages.isEmpty()) {
        return;
    }
    setAllowChatUrlEditing(false);
    if (m_currentPage + 1 < m_pages.size()) {
        setCurrentPage(m_currentPage + 1);
    } else if (m_delegate != nullptr) {
        m_delegate->didCompleteOnboarding();
    }
}

void OnboardingUIView::previous()
{
    if (m_currentPage > 0) {
        setCurrentPage(m_currentPage - 1);
    }
}

void OnboardingUIView::tapDot(int index)
{
    if (m_currentPage == 0 && m_chatURL.isEmpty()) {
        return;
    }
    setAllowChatUrlEditing(false);
    setCurrentPage(index);
}

void OnboardingUIView::refresh()
{
    m_previous->setVisible(m_currentPage != 0);
    const bool last = m_currentPage + 1 == m_pages.size();
    m_forward->setTitle(last ? QStringLiteral("Done") : QStringLiteral("Next"));
    m_forward->setEnabled(m_isValidURL);
    for (int i = 0; i < m_dots.size(); ++i) {
        m_dots.at(i)->setCurrentPage(i == m_currentPage);
    }
    layOutSlots();
}

void OnboardingUIView::layOutSlots()
{
    const QSize size = m_strip->viewport()->size();
    for (int i = 0; i < m_slots.size(); ++i) {
        m_slots.at(i)->setFixedSize(size);
        // Only the page shown takes the keyboard: Tab never walks into the pages out of sight.
        m_slots.at(i)->setEnabled(i == m_currentPage);
    }
    if (QWidget* row = m_strip->widget()) {
        row->resize(size.width() * m_slots.size(), size.height());
    }
    // The current page's slot fills the strip.
    m_strip->horizontalScrollBar()->setValue(m_currentPage * size.width());
}

void OnboardingUIView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutSlots();
}

void OnboardingUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layOutSlots();
    // The first thing to do is to type the chat address: the field has the keyboard.
    if (m_currentPage == 0 && m_entry != nullptr && m_entry->isEditing()) {
        m_entry->field()->setFocus(Qt::OtherFocusReason);
    }
    if (!m_shownOnce && m_entry != nullptr && m_entry->isEditing()) {
        // The field opens over the address stored before: it is checked as when the user opens the
        // field over it, so one that answers lets the guide go on without being confirmed again.
        // After the guide is drawn, and in the background: the network never holds up the page.
        QTimer::singleShot(0, m_entry, [entry = m_entry] { entry->validateUrlOnly(); });
    }
    m_shownOnce = true;
}
