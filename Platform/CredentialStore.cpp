// libsecret pulls in GLib headers that use the word "signals", which Qt defines as a macro.
#ifdef signals
#error "CredentialStore.cpp must include libsecret before any Qt header"
#endif
#include <libsecret/secret.h>

#include "Platform/CredentialStore.h"

#include "Platform/Log.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace Platform
{

namespace
{

CredentialStore* installedForTesting = nullptr;
CredentialStore* defaultForTesting = nullptr;

const SecretSchema* tolvaneSchema()
{
    static const SecretSchema schema = {
        "com.Merrowin.Tolvane",
        SECRET_SCHEMA_NONE,
        {
            { "account", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

struct Attributes {
    explicit Attributes(const QByteArray& account)
        : accountUtf8(account)
        , table(g_hash_table_new(g_str_hash, g_str_equal))
    {
        g_hash_table_insert(table, const_cast<char*>("account"), accountUtf8.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    QByteArray accountUtf8;
    GHashTable* table;
};

// A bus that cannot be reached, a name no one owns, a call no one answers, our own cancellation at
// the deadline, no Secret Service library at all: the keyring did not answer. Anything the Secret
// Service itself says (locked, denied, a broken item) is a refusal. The domains are compared by name:
// their quark functions live in GIO, which is loaded only with the Secret Service library.
CredentialOutcome outcomeOf(const GError* error)
{
    const QByteArray domain = g_quark_to_string(error->domain);
    if (domain == "g-dbus-error-quark") {
        return error->code == G_DBUS_ERROR_ACCESS_DENIED ? CredentialOutcome::refused
                                                         : CredentialOutcome::noAnswer;
    }
    if (domain == "g-io-error-quark" || domain == "tolvane-secret-service") {
        return CredentialOutcome::noAnswer;
    }
    return CredentialOutcome::refused;
}

// Hands the worker threads' answers to the thread that made the store, as long as the store lives:
// a thread stuck in a keyring that never answers can outlive it.
struct Mailbox {
    std::mutex mutex;
    QObject* receiver = nullptr;
};

} // namespace

struct SecretServiceCredentialStore::Private {
    enum class Kind { read, write, remove };

    struct Call {
        Kind kind = Kind::read;
        QString account;
        QByteArray secretUtf8;
        QPointer<QObject> context;
        bool hasContext = false;
        Done done;
        GCancellable* cancellable = g_cancellable_new();
        bool settled = false;

        Call() = default;
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        ~Call()
        {
            secretUtf8.fill('\0');
            g_object_unref(cancellable);
        }
    };

    explicit Private(std::chrono::milliseconds deadline)
        : deadline(deadline)
        , mailbox(std::make_shared<Mailbox>())
    {
        mailbox->receiver = &receiver;
    }

    ~Private()
    {
        {
            std::lock_guard lock(mailbox->mutex);
            mailbox->receiver = nullptr;
        }
        // Threads still waiting on the keyring are let go, not waited for: ending the program must
        // never hang on it.
        if (running) {
            g_cancellable_cancel(running->cancellable);
        }
        for (const auto& call : queue) {
            g_cancellable_cancel(call->cancellable);
        }
    }

    void submit(Kind kind, const QString& account, const QString& secret, QObject* context, Done done)
    {
        auto call = std::make_shared<Call>();
        call->kind = kind;
        call->account = account;
        call->secretUtf8 = secret.toUtf8();
        call->context = context;
        call->hasContext = context != nullptr;
        call->done = std::move(done);
        queue.push_back(call);
        // The deadline counts from the call, also while an earlier call still holds the keyring.
        const std::weak_ptr<Call> weak = call;
        QTimer::singleShot(deadline, &receiver, [this, weak] {
            if (const auto expired = weak.lock(); expired && !expired->settled) {
                giveUp(expired);
            }
        });
        startNext();
    }

    void giveUp(const std::shared_ptr<Call>& call)
    {
        TOLVANE_REPORT(QStringLiteral("no keyring answered within %1 ms (%2 for %3)")
                           .arg(deadline.count())
                           .arg(kindName(call->kind), call->account));
        settle(call, CredentialResult { CredentialOutcome::noAnswer, std::nullopt });
    }

    void startNext()
    {
        if (running) {
            return;
        }
        while (!queue.empty() && queue.front()->settled) {
            queue.pop_front();
        }
        if (queue.empty()) {
            return;
        }
        running = queue.front();
        queue.pop_front();
        std::thread([call = running, mailbox = mailbox, owner = this] {
            CredentialResult result = perform(*call);
            std::lock_guard lock(mailbox->mutex);
            if (mailbox->receiver) {
                QMetaObject::invokeMethod(
                    mailbox->receiver, [call, result, owner] { owner->settle(call, result); },
                    Qt::QueuedConnection);
            }
        }).detach();
    }

    void settle(const std::shared_ptr<Call>& call, const CredentialResult& result)
    {
        if (!call->settled) {
            call->settled = true;
            // A call given up on must not take effect later: the user was told it did not.
            g_cancellable_cancel(call->cancellable);
            Done done = std::move(call->done);
            call->done = nullptr;
            if (done && (!call->hasContext || call->context)) {
                done(result);
            }
        }
        if (running == call) {
            running.reset();
        }
        startNext();
    }

    static QString kindName(Kind kind)
    {
        switch (kind) {
        case Kind::read:
            return QStringLiteral("read");
        case Kind::write:
            return QStringLiteral("write");
        case Kind::remove:
            return QStringLiteral("remove");
        }
        return QString();
    }

    // Runs on the call's own thread; may block as long as the keyring takes, until cancelled.
    static CredentialResult perform(Call& call)
    {
        if (g_cancellable_is_cancelled(call.cancellable)) {
            return { CredentialOutcome::noAnswer, std::nullopt };
        }
        Attributes attributes(call.account.toUtf8());
        GError* error = nullptr;
        CredentialResult result { CredentialOutcome::answered, std::nullopt };
        switch (call.kind) {
        case Kind::read: {
            gchar* secret
                = secret_password_lookupv_sync(tolvaneSchema(), attributes.table, call.cancellable, &error);
            if (secret) {
                if (!error) {
                    result.secret = QString::fromUtf8(secret);
                }
                secret_password_free(secret);
            }
            break;
        }
        case Kind::write: {
            const gboolean stored
                = secret_password_storev_sync(tolvaneSchema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                    "Tolvane API key", call.secretUtf8.constData(), call.cancellable, &error);
            call.secretUtf8.fill('\0');
            if (!stored && !error) {
                result.outcome = CredentialOutcome::refused;
            }
            break;
        }
        case Kind::remove:
            // False without an error only means there was nothing to remove.
            secret_password_clearv_sync(tolvaneSchema(), attributes.table, call.cancellable, &error);
            break;
        }
        if (error) {
            result = { outcomeOf(error), std::nullopt };
            if (!g_cancellable_is_cancelled(call.cancellable)) {
                TOLVANE_REPORT(
                    QStringLiteral("keyring %1 failed for %2: %3")
                        .arg(kindName(call.kind), call.account, QString::fromUtf8(error->message)));
            }
            g_error_free(error);
        }
        return result;
    }

    std::chrono::milliseconds deadline;
    std::shared_ptr<Mailbox> mailbox;
    // Declared after the mailbox: destroyed first, so nothing is delivered to it afterwards.
    QObject receiver;
    std::deque<std::shared_ptr<Call>> queue;
    std::shared_ptr<Call> running;
};

CredentialStore& CredentialStore::shared()
{
    if (installedForTesting) {
        return *installedForTesting;
    }
    if (defaultForTesting) {
        return *defaultForTesting;
    }
    static SecretServiceCredentialStore store([] {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("TOLVANE_KEYRING_TEST_DEADLINE_MS", &ok);
        return ok && ms > 0 ? std::chrono::milliseconds(ms) : kAnswerDeadline;
    }());
    return store;
}

void CredentialStore::setSharedForTesting(CredentialStore* store)
{
    installedForTesting = store;
}

CredentialStore* CredentialStore::setDefaultForTesting(CredentialStore* store)
{
    return std::exchange(defaultForTesting, store);
}

SecretServiceCredentialStore::SecretServiceCredentialStore(std::chrono::milliseconds deadline)
    : d(std::make_unique<Private>(deadline))
{
}

SecretServiceCredentialStore::~SecretServiceCredentialStore() = default;

std::chrono::milliseconds SecretServiceCredentialStore::deadline() const
{
    return d->deadline;
}

void SecretServiceCredentialStore::read(const QString& account, QObject* context, Done done)
{
    d->submit(Private::Kind::read, account, QString(), context, std::move(done));
}

void SecretServiceCredentialStore::write(
    const QString& account, const QString& secret, QObject* context, Done done)
{
    d->submit(Private::Kind::write, account, secret, context, std::move(done));
}

void SecretServiceCredentialStore::remove(const QString& account, QObject* context, Done done)
{
    d->submit(Private::Kind::remove, account, QString(), context, std::move(done));
}

} // namespace Platform
