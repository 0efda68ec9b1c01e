/*
 * Turns each read, write and remove into a Call that passes through submit(), where the behaviour
 * set at that moment decides what becomes of it. A silent store queues the call for
 * answerPending() or expirePending(); otherwise the result is settled at once and reaches
 * deliver() through a zero-delay timer. Calls change the items only in carryOut(), so refused,
 * unanswered and expired ones leave them alone.
 */
#include "fakes/FakeCredentialStore.h"

#include <QCoreApplication>
#include <QTimer>

using Platform::CredentialOutcome;
using Platform::CredentialResult;

void FakeCredentialStore::read(const QString& account, QObject* context, Done done)
{
    // Whether a context was given is noted separately, because a QPointer to a destroyed object
    // looks the same as one that was null from the start.
    submit({ Kind::read, account, QString(), context, context != nullptr, std::move(done) });
}

void FakeCredentialStore::write(const QString& account, const QString& secret, QObject* context, Done done)
{
    submit({ Kind::write, account, secret, context, context != nullptr, std::move(done) });
}

void FakeCredentialStore::remove(const QString& account, QObject* context, Done done)
{
    submit({ Kind::remove, account, QString(), context, context != nullptr, std::move(done) });
}

void FakeCredentialStore::setServiceAvailable(bool available)
{
    m_behaviour = available ? Behaviour::answering : Behaviour::absent;
}

std::optional<QString> FakeCredentialStore::item(const QString& account) const
{
    const auto it = m_items.constFind(account);
    return it == m_items.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

void FakeCredentialStore::submit(Call call)
{
    if (m_behaviour == Behaviour::silent) {
        m_pending.append(std::move(call));
        return;
    }
    CredentialResult result { CredentialOutcome::noAnswer, std::nullopt };
    if (m_behaviour == Behaviour::refusing) {
        result.outcome = CredentialOutcome::refused;
    } else if (m_behaviour == Behaviour::answering) {
        // The change happens now and only the answer is delayed, so item() shows a write before
        // its callback has run.
        result = carryOut(call);
    }
    // Later, as the real store answers: a caller must never rely on an answer from inside its call.
    QObject* context = call.hasContext ? call.context.data() : QCoreApplication::instance();
    if (!context) {
        return;
    }
    QTimer::singleShot(0, context, [call = std::move(call), result] { deliver(call, result); });
}

CredentialResult FakeCredentialStore::carryOut(const Call& call)
{
    CredentialResult result { CredentialOutcome::answered, std::nullopt };
    switch (call.kind) {
    case Kind::read:
        ++m_reads;
        // A missing account still counts as answered, with no secret.
        result.secret = item(call.account);
        break;
    case Kind::write:
        ++m_writes;
        m_items.insert(call.account, call.secret);
        break;
    case Kind::remove:
        m_items.remove(call.account);
        break;
    }
    return result;
}

void FakeCredentialStore::deliver(const Call& call, const CredentialResult& result)
{
    if (call.done && (!call.hasContext || call.context)) {
        call.done(result);
    }
}

void FakeCredentialStore::answerPending()
{
    // The queue is emptied before any callback runs, so a call made from a callback while still
    // silent waits for the next round.
    const QList<Call> calls = std::exchange(m_pending, {});
    for (const Call& call : calls) {
        // Calls run in the order they were made, so a read queued after a write sees its secret.
        // They take effect even if their context is gone.
        deliver(call, carryOut(call));
    }
}

void FakeCredentialStore::expirePending()
{
    const QList<Call> calls = std::exchange(m_pending, {});
    for (const Call& call : calls) {
        deliver(call, CredentialResult { CredentialOutcome::noAnswer, std::nullopt });
    }
}
