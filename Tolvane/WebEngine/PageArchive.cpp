#include "WebEngine/PageArchive.h"

#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

namespace PageArchive
{

namespace
{

// An archive that never starts must not leave its listener behind, nor its caller waiting.
int g_startTimeoutMs = 60000;

} // namespace

void save(
    QWebEnginePage* page, const QString& path, bool* starting, std::function<void(const QString& error)> done)
{
    // The engine keeps one file name for the next page save: a second save asked before the first
    // one's download exists would take the first's name and send the first to the Downloads folder.
    if (*starting) {
        done(QStringLiteral("another archive of this page is still being started"));
        return;
    }
    *starting = true;
    QWebEngineProfile* profile = page->profile();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(profile, &QWebEngineProfile::downloadRequested, page,
        [starting, page, connection, done](QWebEngineDownloadRequest* download) {
            if (download->page() != page || !download->isSavePageDownload()) {
                return;
            }
            QObject::disconnect(*connection);
            *starting = false;
            QObject::connect(
                download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, done] {
                    if (!download->isFinished()) {
                        return;
                    }
                    done(download->state() == QWebEngineDownloadRequest::DownloadCompleted
                            ? QString()
                            : download->interruptReasonString());
                });
        });
    page->save(path, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
    QTimer::singleShot(g_startTimeoutMs, page, [starting, connection, done] {
        // Still listening: the archive never started, and the caller hears so.
        if (QObject::disconnect(*connection)) {
            *starting = false;
            done(QStringLiteral("the archive did not start"));
        }
    });
}

void setStartTimeoutMs(int ms)
{
    g_startTimeoutMs = ms;
}

} // namespace PageArchive
