#include "SearchBar/SearchRequestFlow.h"

#include "Markdown/Engine/MarkdownParser.h"
#include "SearchBar/SearchApiKey.h"
#include "SearchBar/SearchEndpoint.h"
#include "SearchBar/SearchHistory.h"
#include "SearchBar/SearchRequestHelper.h"

#include <QPointer>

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
            if (!self) {
                if (result.isSuccess()) {
                    // The panel closed meanwhile: its answer still joins the stored history.
                    SearchHistory::recordAnswer(prompt, answerHtml(*result.answer));
                }
                return;
            }
            self->m_isPrompting = false;
            if (!result.isSuccess()) {
                done({ Outcome::Kind::failure, failureHtml(result.error), {} });
                return;
            }
            const QString html = answerHtml(*result.answer);
            done({ Outcome::Kind::answer, html, SearchHistory::recordAnswer(prompt, html) });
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
    return QString::fromStdString(parser.html(normalizeLineEndings(markdown.toStdString())));
}
