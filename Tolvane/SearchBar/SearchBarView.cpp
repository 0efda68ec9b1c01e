/*
 * Paints the rounded search panel, takes input from the prompt field and swaps the widgets below
 * it to match the current state. Typed text lands in m_text, and Return goes through commit, which
 * waits for the key check, stores the text as the key or sends it as a prompt. Answers from m_flow
 * come back in callbacks that update the members first and then call updateControls or
 * rebuildLowerArea, which derive what is shown from those members and from m_flow. The widgets
 * below the divider are replaced on each real change, so pointers to them can be null.
 */
#include "SearchBar/SearchBarView.h"

#include "Extensions/AppIconUIView.h"
#include "Extensions/DebugBorder.h"
#include "UserData/UserDefaultsHelper.h"
#include "Platform/Appearance.h"
#include "Platform/Log.h"
#include "Platform/Style.h"
#include "Platform/Timers.h"
#include "SearchBar/SearchBarRecentsUIView.h"
#include "SearchBar/SearchButtonRowUIView.h"
#include "SearchBar/SearchRequestFlow.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "SearchBar/SearchTextFieldUIView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// A circular, turning progress indicator.
class BusyIndicator : public QWidget
{
public:
    explicit BusyIndicator(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("SearchProgress"));
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // 30 degrees every 50 ms makes a full turn in 12 ticks, or 600 ms.
        m_timer.setInterval(50);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        const QColor label = Platform::Style::color(Platform::Style::SemanticColor::label, palette());
        painter.setPen(QPen(Platform::Style::withAlpha(label, 0.2), 3));
        painter.drawEllipse(circle);
        painter.setPen(QPen(Platform::Style::withAlpha(label, 0.7), 3, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree and runs counter-clockwise for positive values,
        // so the negated angle makes the arc turn clockwise. At m_angle 30 it starts at -480 and
        // spans 1440, a quarter circle.
        painter.drawArc(circle, -m_angle * 16, 90 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

SearchBarView::SearchBarView(bool useSmallerHeight, QWidget* parent)
    : QWidget(parent)
    , m_useSmallerHeight(useSmallerHeight)
    , m_flow(new SearchRequestFlow(this))
{
    setObjectName(QStringLiteral("SearchBarView"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(4, 0, 4, 0);
    stack->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 8, 8, 8);
    top->setSpacing(4);
    m_recents
        = new SearchBarRecentsUIView([this](const SearchBarSearch& search) { recentSearchClicked(search); },
            [this] { clearSearches(); }, this);
    m_field = new SearchTextFieldUIView([this] { commit(); },
        [this](const QString& text) {
            m_text = text;
            handleTextChange(text);
        },
        this);
    m_field->setOnEnable([this] {
        // A key on its way to the keyring stays as offered until the keyring has answered.
        if (m_flow->isKeyBusy()) {
            setTextFieldDisabled(true);
            return;
        }
        // Keeps the flag in step with a field that has come back to life; completeChatQuery sends
        // nothing while it is set.
        m_isTextFieldDisabled = false;
    });
    auto* icon = new AppIconUIView(
        IconSize::small, [this] { toggleResetKeyView(); }, 0, this);
    icon->setBackdrop([this] {
        return Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, palette());
    });
    m_icon = icon;
    top->addWidget(m_recents, 0, Qt::AlignVCenter);
    top->addWidget(m_field, 1, Qt::AlignVCenter);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    stack->addLayout(top);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("SearchDivider"));
    divider->setFixedHeight(1);
    divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    divider->setAutoFillBackground(true);
    Platform::Style::followPalette(divider, [this, divider] {
        QPalette dividerLook = divider->palette();
        dividerLook.setColor(QPalette::Window,
            Platform::Style::withAlpha(
                Platform::Style::color(Platform::Style::SemanticColor::label, palette()), 0.5));
        divider->setPalette(dividerLook);
    });
    stack->addWidget(divider);

    m_lower = new QVBoxLayout;
    m_lower->setContentsMargins(0, 0, 0, 0);
    m_lower->setSpacing(0);
    stack->addLayout(m_lower);

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    isDebugBordered(this);
    // The order matters: updateControls needs m_recents and m_field, rebuildLowerArea needs
    // m_lower, and the callback of checkKey runs both again.
    updateControls();
    rebuildLowerArea();
    checkKey();
}

SearchBarView::~SearchBarView() = default;

SearchButtonRowUIView* SearchBarView::buttonRow() const
{
    return m_row;
}

SearchResultTextUIView* SearchBarView::resultArea() const
{
    return m_result;
}

// The order of the tests is the priority. A running request hides everything else, and an
// unfinished key check comes before the missing-key test. A leftover result does not show while
// the key is missing, because keyEntry is returned before m_resultHtml is looked at.
SearchBarView::LowerArea SearchBarView::lowerArea() const
{
    if (isPrompting()) {
        return LowerArea::progress;
    }
    if (isCheckingKey()) {
        return LowerArea::nothing;
    }
    if (isMissingApiKey()) {
        return LowerArea::keyEntry;
    }
    // An answer that renders to nothing (white space alone) leaves the panel at its row and divider.
    if (!m_resultHtml.isEmpty()) {
        return LowerArea::answer;
    }
    return LowerArea::nothing;
}

void SearchBarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as a window being restored. When the
    // program shows the view, the history is read again, since another search bar may have changed
    // the shared settings.
    if (event->spontaneous()) {
        return;
    }
    m_searches = UserDefaultsHelper().getSearchBarSearches();
    updateControls();
    // Focus is set once the event loop runs again, after the show has been handled. The flag is
    // read at that time, and the timer is dropped if the view is gone by then.
    QTimer::singleShot(0, this, [this] {
        if (!m_isTextFieldDisabled) {
            m_field->focusField();
        }
    });
}

void SearchBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape,
        Platform::Style::withAlpha(
            Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, palette()), 0.95));
}

void SearchBarView::handleTextChange(const QString& text)
{
    m_isTextEmpty = text.isEmpty();
    // The row exists just in the keyEntry and answer areas; one built later receives m_isTextEmpty
    // through its constructor.
    if (m_row) {
        m_row->setTextEmpty(m_isTextEmpty);
    }
}

void SearchBarView::setText(const QString& text)
{
    m_text = text;
    // The field reports the change back through handleTextChange.
    m_field->setText(text);
}

void SearchBarView::setTextFieldDisabled(bool disabled)
{
    m_isTextFieldDisabled = disabled;
    m_field->setDisabled(disabled);
}

void SearchBarView::checkKey()
{
    m_flow->checkKey([this] {
        updateControls();
        rebuildLowerArea();
        emit keyChecked();
        // The flag is cleared before commit runs, so several Returns pressed during the check lead
        // to one commit.
        if (std::exchange(m_commitWhenKeyKnown, false)) {
            commit();
        }
    });
}

void SearchBarView::commit()
{
    // Return before the keyring said whether there is a key: acted on once it has.
    if (isCheckingKey()) {
        m_commitWhenKeyKnown = true;
        return;
    }
    if (isMissingApiKey()) {
        setApiKey();
    } else {
        completeChatQuery();
    }
}

void SearchBarView::completeChatQuery()
{
    // One request at a time: the field can be clicked back to life while one runs.
    if (m_text.isEmpty() || m_text == m_searchedText || m_isTextFieldDisabled || isPrompting()) {
        setTextFieldDisabled(false);
        return;
    }
    // The answer belongs to the prompt sent, whatever the field holds when it arrives.
    const QString prompt = m_text;
    m_flow->send(prompt, [this, prompt](const SearchRequestFlow::Outcome& outcome) {
        // The previous answer and history stay as they are here; the user gets the field back.
        if (outcome.kind == SearchRequestFlow::Outcome::Kind::noKey) {
            setTextFieldDisabled(false);
            rebuildLowerArea();
            return;
        }
        applyResult(prompt, outcome);
    });
    setTextFieldDisabled(true);
    rebuildLowerArea();
}

void SearchBarView::applyResult(const QString& prompt, const SearchRequestFlow::Outcome& outcome)
{
    // A failure also puts its text in the result, but leaves m_searchedText alone, so a new prompt
    // that failed can be sent again unchanged.
    m_resultHtml = outcome.html;
    if (outcome.kind == SearchRequestFlow::Outcome::Kind::answer) {
        m_searchedText = prompt;
        m_searches = outcome.searches;
    }
    // The field stays disabled until the user clicks it.
    updateControls();
    rebuildLowerArea();
}

void SearchBarView::setApiKey()
{
    if (m_text.isEmpty() || isKeyBusy()) {
        return;
    }
    // The key stays in the field, unchangeable, until the keyring has taken it or said no.
    m_flow->storeKey(m_text, [this](bool stored) {
        // Runs first on both outcomes, so the field and the row reflect the end of the wait. On a
        // refusal the typed key remains in the field, and the rebuild brings up the message of
        // m_flow.
        showKeyBusy();
        if (!stored) {
            rebuildLowerArea();
            return;
        }
        didSetApiKey(true);
    });
    showKeyBusy();
}

void SearchBarView::resetApiKey()
{
    if (isKeyBusy()) {
        return;
    }
    m_flow->resetKey([this](bool reset) {
        showKeyBusy();
        if (!reset) {
            rebuildLowerArea();
            return;
        }
        didSetApiKey(false);
    });
    showKeyBusy();
}

// Asks m_flow for the state instead of taking an argument, so the same call locks the controls
// when a store or reset begins and releases them when it has ended.
void SearchBarView::showKeyBusy()
{
    setTextFieldDisabled(isKeyBusy());
    if (m_row) {
        m_row->setKeyBusy(isKeyBusy());
    }
}

void SearchBarView::didSetApiKey(bool isSet)
{
    TOLVANE_LOG(
        QStringLiteral("API key set: %1").arg(isSet ? QStringLiteral("true") : QStringLiteral("false")));
    // The field is emptied before updateControls can unmask it; otherwise the key just stored
    // would appear as readable text. The missing flag and the message are set before the rebuild
    // because both decide what it shows.
    setText(QString());
    m_resultHtml.clear();
    m_flow->setMissingApiKey(!isSet);
    m_flow->setMessage(QString());
    updateControls();
    rebuildLowerArea();
    m_field->focusField();
}

void SearchBarView::recentSearchClicked(const SearchBarSearch& search)
{
    // A restored prompt must never land in the masked field, where Return would store it as the key.
    if (isMissingApiKey() || isCheckingKey()) {
        return;
    }
    // The bar is blanked and locked for kRestoreDelayMs, then filled with the stored prompt and
    // answer. The entry is captured by value, so a change to the history during the pause does not
    // affect it.
    m_isTextEmpty = true;
    setTextFieldDisabled(true);
    setText(QString());
    m_resultHtml.clear();
    rebuildLowerArea();
    Platform::Timers::shared().singleShot(kRestoreDelayMs, this, [this, search] {
        // The key may have been reset during the pause, so the rule above is tested again.
        if (isMissingApiKey()) {
            setTextFieldDisabled(false);
            return;
        }
        setText(search.searchPrompt);
        // Counts the restored prompt as already answered, so Return does not send it again until
        // the text is changed.
        m_searchedText = search.searchPrompt;
        m_resultHtml = search.resultMarkdown.value_or(QString());
        setTextFieldDisabled(false);
        rebuildLowerArea();
        m_field->focusField();
    });
}

void SearchBarView::clearSearches()
{
    UserDefaultsHelper().setSearchBarSearches({});
    m_searches.clear();
    updateControls();
}

void SearchBarView::toggleResetKeyView()
{
    // The choice is kept even when there is no row; addRow passes it to the next one.
    m_showResetKeyView = !m_showResetKeyView;
    if (m_row) {
        m_row->setShowResetKeyView(m_showResetKeyView);
    }
}

void SearchBarView::updateControls()
{
    m_recents->setSearches(m_searches);
    // Until the keyring has said whether there is a key, the field is masked: what is typed may be one.
    m_recents->setBlocked(isMissingApiKey() || isCheckingKey());
    m_field->setMissingApiKey(isMissingApiKey() || isCheckingKey());
    m_field->setDisabled(m_isTextFieldDisabled);
}

void SearchBarView::rebuildLowerArea()
{
    const LowerArea area = lowerArea();
    // m_built lets the first call through: the initial members describe an empty area and would
    // match, so the size would not be set. Text emptiness, the reset choice and the busy state are
    // not compared, because setters pass them to the existing row.
    if (area == m_shownArea && m_resultHtml == m_shownHtml && message() == m_shownMessage && m_built) {
        return;
    }
    m_built = true;
    for (const QPointer<QWidget>& widget : std::as_const(m_lowerWidgets)) {
        if (widget) {
            m_lower->removeWidget(widget);
            // Hidden at once, because the deletion waits for the event loop and the old widget
            // would otherwise remain visible beside its replacement.
            widget->hide();
            // Later: this may run inside a click of one of these widgets.
            widget->deleteLater();
        }
    }
    m_lowerWidgets.clear();
    // The old widgets still exist at this point, so the QPointers would not clear by themselves
    // yet.
    m_row = nullptr;
    m_result = nullptr;
    m_progress = nullptr;
    m_messageLabel = nullptr;
    m_shownArea = area;
    m_shownHtml = m_resultHtml;
    m_shownMessage = message();

    auto add = [this](QWidget* widget) {
        m_lower->addWidget(widget);
        m_lowerWidgets << widget;
        // A new child starts hidden, and layouts leave hidden widgets out of their size, so it is
        // shown before adjustSize measures.
        widget->show();
    };
    auto addRow = [this, &add] {
        SearchButtonRowUIView::Callbacks callbacks;
        // The callbacks read the members when a button is pressed, so text typed after the row was
        // built is included.
        callbacks.text = [this] { return m_text; };
        callbacks.resultString = [this] { return m_resultHtml; };
        callbacks.saveKey = [this] { setApiKey(); };
        callbacks.resetKey = [this] { resetApiKey(); };
        m_row = new SearchButtonRowUIView(
            isMissingApiKey(), m_isTextEmpty, m_showResetKeyView, callbacks, this);
        // The constructor does not take the busy state; without this call a row built during a
        // keyring operation would offer enabled buttons.
        m_row->setKeyBusy(isKeyBusy());
        add(m_row);
    };
    auto addMessage = [this, &add] {
        if (message().isEmpty()) {
            return;
        }
        auto* label = new QLabel(message(), this);
        label->setObjectName(QStringLiteral("SearchKeyMessage"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setContentsMargins(4, 2, 4, 2);
        // The red of the scheme of the moment (the desktop may switch while the bar is shown), as
        // dark or light as text must be to read on the bar. What is behind it comes from the bar's
        // palette: the label's own text colour is this red.
        Platform::Style::followPalette(label, [this, label] {
            const QPalette around = palette();
            // The 0.95 must match the one in paintEvent, or the contrast is worked out against a
            // colour that is not on screen.
            const QColor behind = Platform::Style::composited(
                Platform::Style::withAlpha(
                    Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, around),
                    0.95),
                around.color(QPalette::Window));
            QPalette look = label->palette();
            look.setColor(QPalette::WindowText,
                Platform::Style::readableOn(Platform::Style::systemColor(Platform::Style::SystemColor::red,
                                                Platform::Appearance::paletteIsDark(around)),
                    behind, Platform::Style::textContrast));
            label->setPalette(look);
        });
        m_messageLabel = label;
        add(label);
    };

    switch (area) {
    case LowerArea::progress:
        m_progress = new BusyIndicator(this);
        add(m_progress);
        break;
    case LowerArea::keyEntry:
        m_result = new SearchResultTextUIView(m_useSmallerHeight, true, m_resultHtml, this);
        add(m_result);
        addMessage();
        addRow();
        break;
    case LowerArea::answer:
        addRow();
        addMessage();
        m_result = new SearchResultTextUIView(m_useSmallerHeight, false, m_resultHtml, this);
        m_result->setOnClick([this] { setTextFieldDisabled(true); });
        add(m_result);
        break;
    case LowerArea::nothing:
        addMessage();
        break;
    }
    // The new size is settled before the signal, so listeners can read the final height.
    updateGeometry();
    adjustSize();
    emit stateChanged();
}
