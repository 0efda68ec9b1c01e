/*
 * Reads, saves and clears the search key through UserDefaultsHelper, turning each keyring outcome
 * into plain success or a sentence for the user. Callers get the result through the done callback
 * rather than a return value. An empty optional means no error, and a filled one holds the message
 * to show.
 */
#include "SearchBar/SearchApiKey.h"

#include "UserData/UserDefaultsHelper.h"
#include "SearchBar/SearchRequestHelper.h"
#include "Values/WebViewSwitchType.h"

#include <QPointer>
#include <QTimer>

namespace SearchApiKey
{

namespace
{

using Platform::CredentialOutcome;

// Why the keyring did not do it, in the words a user reads.
QString keyringReason(CredentialOutcome outcome)
{
    // Every outcome other than a refusal gets the second wording, so this is meant for failed
    // outcomes only.
    return outcome == CredentialOutcome::refused ? QStringLiteral("the keyring refused it (it may be locked)")
                                                 : QStringLiteral("no keyring answered");
}

} // namespace

QString controlCharacterMessage()
{
    return QStringLiteral("The key was not saved: it holds a line break or another control character. "
                          "Paste the key alone.");
}

QString keyringReadMessage(CredentialOutcome outcome)
{
    return QStringLiteral("The key could not be read: %1. Tolvane keeps the key only in the desktop's "
                          "keyring (Secret Service).")
        .arg(keyringReason(outcome));
}

QString keyringWriteMessage(CredentialOutcome outcome)
{
    return QStringLiteral("The key was not saved: %1. Tolvane keeps the key only in the desktop's keyring "
                          "(Secret Service).")
        .arg(keyringReason(outcome));
}

QString keyringResetMessage(CredentialOutcome outcome)
{
    return QStringLiteral("The key was not removed: %1.").arg(keyringReason(outcome));
}

void read(QObject* context, std::function<void(const Read&)> done)
{
    UserDefaultsHelper::readSearchKey(
        context, [done = std::move(done)](const Platform::CredentialResult& result) {
            // A keyring that answers but holds no key is not an error: it gives an empty key and
            // no message, which isMissing then recognises. Only a keyring that did not answer
            // produces a message.
            if (!result.answered()) {
                done({ QString(), keyringReadMessage(result.outcome) });
                return;
            }
            done({ result.secret.value_or(QString()), std::nullopt });
        });
}

bool isMissing(const QString& key)
{
    // The default string for chatgpt counts as no key too, but only on an exact match; a key of
    // blanks alone is not missing.
    return key.isEmpty() || key == defaultUrlString(WebViewSwitchType::chatgpt);
}

void storeKey(const QString& key, QObject* context, std::function<void(std::optional<QString>)> done)
{
    // Checked before the keyring is touched, so a rejected key leaves the stored one as it was.
    // The timer is tied to context: if that object is destroyed first, done is not called.
    if (SearchRequestHelper::hasControlCharacters(key)) {
        // Told later like every other answer, so the caller has one path.
        QTimer::singleShot(0, context, [done = std::move(done)] { done(controlCharacterMessage()); });
        return;
    }
    UserDefaultsHelper::setSearchKey(
        key, context, [done = std::move(done)](const Platform::CredentialResult& result) {
            done(result.answered() ? std::nullopt
                                   : std::optional<QString>(keyringWriteMessage(result.outcome)));
        });
}

void reset(QObject* context, std::function<void(std::optional<QString>)> done)
{
    // Clearing is a write of an empty key, so it shares the path of storeKey and differs only in
    // the message given on failure.
    UserDefaultsHelper::setSearchKey(
        QString(), context, [done = std::move(done)](const Platform::CredentialResult& result) {
            done(result.answered() ? std::nullopt
                                   : std::optional<QString>(keyringResetMessage(result.outcome)));
        });
}

} // namespace SearchApiKey
