#include "SearchBar/SearchRequestFlow.h"

#include "Markdown/Engine/MarkdownParser.h"
#include "SearchBar/SearchApiKey.h"
#include "SearchBar/SearchEndpoint.h"
#include "SearchBar/SearchHistory.h"
#include "SearchBar/SearchRequestHelper.h"
#include "UserData/UserDefaultsHelper.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <string>
#include <string_view>
#include <utility>

SearchRequestFlow::SearchRequestFlow(QObject* parent)
    : QObject(parent)
{
}

void SearchRequestFlow::checkKey(std::function<void()> done)
{
    SearchApiKey::read(this, [this, done = std::move(done)](const SearchApiKey::Read& read) {
        m_isCheckingKey = false;
        // Without an answer there is no key to send: the panel takes one, and says why.
        m_isMissingApiKey = read.failure || SearchApiKey::isMissing(read.key);
        if (read.failure) {
            setMessage(*read.failure);
        }
        done();
    });
}

void SearchRequestFlow::send(const QString& prompt, std::function<void(const Outcome&)> done)
{
    m_isPrompting = true;
    setMessage(QString());

    // The key is read for each request: it may have been replaced or reset since the panel opened.
    SearchApiKey::read(this, [this, prompt, done = std::move(done)](const SearchApiKey::Read& read) {
        if (read.failure) {
            m_isPrompting = false;
            setMessage(*read.failure);
            done({ Outcome::Kind::noKey, {}, {} });
            return;
        }
        const SearchRequestHelper helper(SearchEndpoint::configured());
        const QPointer<SearchRequestFlow> self(this);
        helper.chatGPTRequest(prompt, read.key, [self, prompt, done](const SearchResult& result) {
            if (!result.isSuccess()) {
                if (self) {
                    self->m_isPrompting = false;
                    done({ Outcome::Kind::failure, failureHtml(result.error), {} });
                }
                return;
            }
            // An answer of megabytes takes a while to render: that is done on a worker thread, and the
            // progress stays up until it is done. The answer joins the stored history even when the
            // panel has closed meanwhile, so what follows runs in the application's context.
            const UserDefaultsHelper defaults;
            QThreadPool::globalInstance()->start(
                [self, prompt, done, markdown = *result.answer,
                    stored = defaults.getString(UserDefault::searchBarSearches),
                    limit = defaults.searchBarHistoryCount()] {
                    SearchHistory::Recording recording
                        = SearchHistory::recording(stored, limit, prompt, answerHtml(markdown));
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, done, recording = std::move(recording)] {
                            const QList<SearchBarSearch> searches = SearchHistory::store(recording);
                            if (!self) {
                                return;
                            }
                            self->m_isPrompting = false;
                            done({ Outcome::Kind::answer, recording.html, searches });
                        },
                        Qt::QueuedConnection);
                });
        });
    });
}

void SearchRequestFlow::storeKey(const QString& key, std::function<void(bool done)> done)
{
    if (m_isKeyBusy) {
        return;
    }
    m_isKeyBusy = true;
    SearchApiKey::storeKey(key, this, [this, done = std::move(done)](std::optional<QString> failure) {
        m_isKeyBusy = false;
        if (failure) {
            setMessage(*failure);
        }
        done(!failure);
    });
}

void SearchRequestFlow::resetKey(std::function<void(bool done)> done)
{
    if (m_isKeyBusy) {
        return;
    }
    m_isKeyBusy = true;
    SearchApiKey::reset(this, [this, done = std::move(done)](std::optional<QString> failure) {
        m_isKeyBusy = false;
        if (failure) {
            setMessage(*failure);
        }
        done(!failure);
    });
}

QString SearchRequestFlow::failureHtml(const QString& error)
{
    const QString text = QStringLiteral("Could not complete request.:-( \nError:") + error;
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
}

QString SearchRequestFlow::answerHtml(const QString& markdown)
{
    // An answer is text from outside: its HTML shows as written and its images as their descriptions.
    const MarkdownParser parser({}, MarkdownEngine::ParseOptions::outsideText());
    // Converted once, and its line ends rewritten only when it holds a carriage return: each copy of an
    // answer of megabytes is memory the system must hand over afresh.
    const QByteArray utf8 = markdown.toUtf8();
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    const std::string html = text.find('\r') == std::string_view::npos
        ? parser.html(text)
        : parser.html(normalizeLineEndings(text));
    return QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size()));
}
