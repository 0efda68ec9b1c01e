#include "TolvaneImpl.h"

#include "PageSaver.h"
#include "PdfJob.h"
#include "Platform/Clock.h"
#include "Platform/PopoverWindow.h"
#include "Platform/PrivateTempDir.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/SiteWebView.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <memory>

namespace
{

const char* const kArchiveError = "Encountered error during webArchive: ";
// How long a page may take to answer before it is printed. A page's answer to a short question comes in
// a moment, even from a busy machine; a page that keeps its renderer busy longer cannot be printed then.
constexpr int kPageAnswerMs = 30000;

} // namespace

void TolvaneImpl::handlePrintAction()
{
    saveCurrentPage(true);
}

void TolvaneImpl::handleScreenCaptureAction()
{
    saveCurrentPage(false);
}

void TolvaneImpl::saveCurrentPage(bool pdf)
{
    if (m_defaults.lastVisibleWebView() == WebViewSwitchType::releaseNotes) {
        // The release-notes page is saved while it is shown.
        auto* notes = qobject_cast<ReleaseNotesUIView*>(m_hostedNotesView.data());
        if (notes == nullptr || !notes->notesView()->getWebView()->hasEngine()) {
            return;
        }
        QPointer<LocalPageLoader> page(notes->notesView()->getWebView());
        savePage(
            pdf,
            [page](const std::shared_ptr<PdfJob>& job) {
                if (page) {
                    page->printToPdf([job](const QByteArray& bytes) { job->finish(bytes); });
                }
            },
            [page](const QString& path, std::function<void(const QString&)> done) {
                if (page) {
                    page->saveArchive(path, std::move(done));
                } else {
                    done(QStringLiteral("the page is gone"));
                }
            });
        return;
    }
    SiteWebView* site = m_state->currentWebView.webView.get();
    if (site == nullptr || !site->hasEngine()) {
        return;
    }
    QPointer<SiteWebView> page(site);
    auto print = [this, page](const std::shared_ptr<PdfJob>& job) {
        if (page == nullptr) {
            return;
        }
        if (!page->stoppedText().isEmpty()) {
            // The engine answers nothing asked of a page whose renderer is gone.
            job->finish({}, QStringLiteral("the page has stopped; reload it, then save it again"));
            return;
        }
        // A site page is given time to finish drawing what its scripts build before it is printed, once
        // it has answered a question: a page that cannot answer cannot be printed either. The question is
        // a short one: an answer as large as the page (its whole markup) would be copied over for nothing.
        // A page that stays busy in a script of its own does not answer at all: the job is not left
        // waiting for ever.
        auto answered = std::make_shared<bool>(false);
        page->runJavaScript(
            QStringLiteral("document.readyState"), this, [this, page, job, answered](const QVariant& state) {
                *answered = true;
                if (state.typeId() != QMetaType::QString) {
                    job->finish({}, QStringLiteral("the page did not answer"));
                    return;
                }
                QTimer::singleShot(2000, this, [page, job] {
                    if (page != nullptr) {
                        page->printToPdf([job](const QByteArray& bytes) { job->finish(bytes); });
                    }
                });
            });
        // The limit holds the job only weakly: a job that ended otherwise gives the pointer back at once.
        QTimer::singleShot(kPageAnswerMs, this, [weakJob = std::weak_ptr<PdfJob>(job), answered] {
            const std::shared_ptr<PdfJob> job = weakJob.lock();
            if (job && !*answered) {
                job->finish(
                    {}, QStringLiteral("the page did not answer for %1 seconds").arg(kPageAnswerMs / 1000));
            }
        });
    };
    auto archive = [page](const QString& path, std::function<void(const QString&)> done) {
        if (page) {
            page->saveArchive(path, std::move(done));
        } else {
            done(QStringLiteral("the page is gone"));
        }
    };
    savePage(pdf, print, archive);
}

void TolvaneImpl::savePage(bool pdf, const std::function<void(const std::shared_ptr<PdfJob>&)>& print,
    const std::function<void(const QString&, std::function<void(const QString&)>)>& archive)
{
    QPointer<Platform::PopoverWindow> popover(m_popover);
    if (pdf) {
        // Whatever path the job takes, it ends when its last holder lets it go, at the latest.
        print(std::make_shared<PdfJob>(popover));
        return;
    }

    // The web archive is the engine's MHTML: it is written to a private folder first, then its bytes
    // go through the same dialog and atomic write as the PDF.
    auto staging = std::make_shared<Platform::PrivateTempDir>();
    if (!staging->isValid()) {
        PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + QStringLiteral("no temporary folder"));
        return;
    }
    const QString stagingPath = staging->filePath(QStringLiteral("page.mhtml"));
    archive(stagingPath, [stagingPath, staging, popover](const QString& error) {
        if (!error.isEmpty()) {
            PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + error);
            return;
        }
        // The archive can be large: it is read off the UI thread, and the staging folder lives until
        // its bytes are read.
        QThreadPool::globalInstance()->start([stagingPath, staging, popover] {
            QFile file(stagingPath);
            QString readError;
            QByteArray bytes;
            if (!file.open(QIODevice::ReadOnly)) {
                readError = file.errorString();
            } else {
                bytes = file.readAll();
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [staging, popover, readError, bytes] {
                    if (!readError.isEmpty()) {
                        PageSaver::diagnostic(QString::fromLatin1(kArchiveError) + readError);
                        return;
                    }
                    PageSaver::ask(popover,
                        { QStringLiteral("Choose Output Location"),
                            QStringLiteral("Choose a location to save the web archive"), QString(),
                            QStringLiteral("mhtml"), QString::fromLatin1(kArchiveError) },
                        bytes, Platform::Clock::now());
                },
                Qt::QueuedConnection);
        });
    });
}
