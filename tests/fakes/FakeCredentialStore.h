#pragma once

#include "Platform/CredentialStore.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

// In-memory credential store for tests, answering like the real one: never from inside a call, always
// later on the caller's thread. It can play a desktop without a keyring (every call not answered), one
// whose keyring refuses everything (locked), or one whose keyring never answers: then calls wait until
// the test answers them (`answerPending`) or lets their deadline pass (`expirePending`).
class FakeCredentialStore : public Platform::CredentialStore
{
public:
    enum class Behaviour { answering, absent, refusing, silent };

    void read(const QString& account, QObject* context, Done done) override;
    void write(const QString& account, const QString& secret, QObject* context, Done done) override;
    void remove(const QString& account, QObject* context, Done done) override;

    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // Shorthand: answering, or absent (no keyring on the bus).
    void setServiceAvailable(bool available);

    // The keyring's content, seen and changed directly (not through a call).
    void setItem(const QString& account, const QString& secret) { m_items.insert(account, secret); }
    void removeItem(const QString& account) { m_items.remove(account); }
    std::optional<QString> item(const QString& account) const;
    bool contains(const QString& account) const { return m_items.contains(account); }

    int writeCount() const { return m_writes; }
    int readCount() const { return m_reads; }
    int pendingCount() const { return int(m_pending.size()); }
    // Carries out every waiting call now, as a keyring that woke up would.
    void answerPending();
    // Every waiting call ends as not answered, as at its deadline; none of them takes effect.
    void expirePending();

private:
    enum class Kind { read, write, remove };
    struct Call {
        Kind kind;
        QString account;
        QString secret;
        QPointer<QObject> context;
        bool hasContext;
        Done done;
    };
    void submit(Call call);
    Platform::CredentialResult carryOut(const Call& call);
    static void deliver(const Call& call, const Platform::CredentialResult& result);

    QHash<QString, QString> m_items;
    QList<Call> m_pending;
    Behaviour m_behaviour = Behaviour::answering;
    int m_writes = 0;
    int m_reads = 0;
};
