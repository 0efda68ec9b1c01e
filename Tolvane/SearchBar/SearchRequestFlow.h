#pragma once

#include "Values/SearchBarSearch.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// The way of a prompt from the search bar to its answer, and of the key it needs: whether the keyring
// holds a usable key, a key offered or reset, a prompt sent through `SearchRequestHelper` with the key
// read for that request, and the answer rendered to HTML and added to the recent searches. It holds
// the states the search bar shows (checking, key missing, key busy, prompting) and the message about
// the key the user should read; the view asks for them after each step it is told of.
//
// The keyring is only ever asked in the background, and every step reports back later, on the main
// thread, never after this object is gone. A reply that arrives after it is gone still records its
// answer in the stored history.
class SearchRequestFlow : public QObject
{
    Q_OBJECT

public:
    // How a prompt sent came out.
    struct Outcome {
        enum class Kind {
            // The keyring gave no key: nothing was sent; message() says why.
            noKey,
            // The request failed: `html` is the failure text.
            failure,
            // `html` is the rendered answer, and `searches` the stored history after it.
            answer,
        };
        Kind kind = Kind::noKey;
        QString html;
        QList<SearchBarSearch> searches;
    };

    explicit SearchRequestFlow(QObject* parent = nullptr);

    // The keyring has not yet said whether a key is stored.
    bool isCheckingKey() const { return m_isCheckingKey; }
    // No usable key is stored, or no keyring answered.
    bool isMissingApiKey() const { return m_isMissingApiKey; }
    void setMissingApiKey(bool missing) { m_isMissingApiKey = missing; }
    // A key offered or a reset waits for the keyring's answer.
    bool isKeyBusy() const { return m_isKeyBusy; }
    // A request is under way.
    bool isPrompting() const { return m_isPrompting; }
    // A problem with the key the user should read (not saved, not removed); empty when there is none.
    QString message() const { return m_message; }
    void setMessage(const QString& message) { m_message = message; }

    // Asks the keyring whether a usable key is stored; `done` runs once it has answered or failed to.
    void checkKey(std::function<void()> done);
    // Sends `prompt` with the key read now (it may have been replaced or reset since the panel opened)
    // and returns at once; `done` gets the outcome, unless this object is gone by then.
    void send(const QString& prompt, std::function<void(const Outcome&)> done);
    // Stores `key` exactly as typed, or clears the stored key. `done` gets whether it was done; when
    // it was not, message() says why. Nothing happens while a key is already busy.
    void storeKey(const QString& key, std::function<void(bool done)> done);
    void resetKey(std::function<void(bool done)> done);

    // The text shown for a failed request: escaped, so the failure's text is never read as HTML.
    static QString failureHtml(const QString& error);
    // An answer's Markdown as the answer area shows it.
    static QString answerHtml(const QString& markdown);

private:
    bool m_isCheckingKey = true;
    bool m_isMissingApiKey = false;
    bool m_isKeyBusy = false;
    bool m_isPrompting = false;
    QString m_message;
};
