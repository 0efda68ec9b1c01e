/*
 * Shows the release notes with a find bar that comes and goes with the shared searching flag. The
 * flag drives showFindBar, which builds or drops the bar; the bar's callbacks come back here and
 * go on to the scripting helper along with the notes' web view. The search text and the two result
 * flags live in the page, not in the bar, so they outlast each bar and seed the next one.
 */
#include "ReleaseNotes/ReleaseNotesUIView.h"

#include "Extensions/DebugBorder.h"
#include "Extensions/OnboardingButton.h"
#include "FindBar/FindTextBarUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebView/ScriptingHelper.h"
#include "WebView/SharedState.h"

#include <QVBoxLayout>

ReleaseNotesUIView::ReleaseNotesUIView(
    ReleaseNotesUIViewDelegate* delegate, SharedState* sharedState, QWidget* parent)
    : QWidget(parent)
    , m_delegate(delegate)
    , m_sharedState(sharedState)
    , m_scripting(new ScriptingHelper(this))
    , m_notesView(new ReleaseNotesWebView(UserDefaultsHelper().webViewZoom(), this))
{
    setObjectName(QStringLiteral("ReleaseNotesUIView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_notesView, 1);
    m_column->addWidget(new OnboardingDoneButton(
        [this] {
            if (m_delegate != nullptr) {
                m_delegate->didClickReleaseNotesDone();
            }
        },
        this));
    if (m_sharedState) {
        connect(m_sharedState, &SharedState::isSearchingChanged, this, &ReleaseNotesUIView::showFindBar);
        // The signal reports only later changes, so a search already on when the page is built
        // needs this direct call. It must follow the creation of m_column, into which the bar is
        // inserted.
        showFindBar(m_sharedState->isSearching());
    }
    // The outline of the main pages, as the chat and notes pages carry it.
    isDebugBordered(this);
}

void ReleaseNotesUIView::showFindBar(bool shown)
{
    if (!shown) {
        if (m_findBar != nullptr) {
            m_findBar->hide();
            // The bar's own Done callback can lead here, so deletion waits for the event loop
            // instead of destroying the bar while its handler may still be running.
            m_findBar->deleteLater();
            m_findBar = nullptr;
        }
        return;
    }
    if (m_findBar != nullptr) {
        return;
    }
    // A new bar each time: its field starts empty, while the page keeps the last text and flags.
    FindTextBarUIView::Callbacks callbacks;
    callbacks.onCommit = [this] { searchFieldDidStartSearching(); };
    callbacks.onChange = [this](const QString& text) { textChanged(text); };
    // m_text is read at the click, not when the bar is built, so stepping uses the latest text.
    callbacks.previousClicked = [this] { m_scripting->previousClicked(m_text, m_notesView->getWebView()); };
    callbacks.nextClicked = [this] { m_scripting->nextClicked(m_text, m_notesView->getWebView()); };
    callbacks.onDone = [this] { doneClicked(); };
    m_findBar = new FindTextBarUIView(
        m_isPrevNextButtonDisabled, m_isNotFoundTextHidden, QString(), callbacks, nullptr, this);
    m_column->insertWidget(0, m_findBar);
    m_findBar->show();
}

void ReleaseNotesUIView::textChanged(const QString& text)
{
    // Only an empty field resets the result state. After a failed search for "abc", typing "abcd"
    // leaves the not-found text showing until the next commit reports.
    if (text.isEmpty()) {
        m_isPrevNextButtonDisabled = true;
        m_isNotFoundTextHidden = true;
        if (m_findBar != nullptr) {
            m_findBar->setPrevNextButtonDisabled(true);
            m_findBar->setNotFoundTextHidden(true);
        }
    }
    m_text = text;
}

void ReleaseNotesUIView::searchFieldDidStartSearching()
{
    // The result may arrive after the page is gone; the guarded pointer then reads as null and the
    // answer is dropped.
    QPointer<ReleaseNotesUIView> self(this);
    m_scripting->startFinding(m_text, m_notesView->getWebView(), [self](bool found) {
        if (!self) {
            return;
        }
        self->m_isPrevNextButtonDisabled = !found;
        self->m_isNotFoundTextHidden = found;
        // The bar may have closed while the search ran; the flags above are still kept for the
        // next one.
        if (self->m_findBar != nullptr) {
            self->m_findBar->setPrevNextButtonDisabled(!found);
            self->m_findBar->setNotFoundTextHidden(found);
        }
    });
}

void ReleaseNotesUIView::doneClicked()
{
    if (m_sharedState) {
        m_sharedState->setIsSearching(false);
    }
    m_scripting->stopFinding(m_text, m_notesView->getWebView());
}
