// libsecret pulls in GLib headers that use the word "signals", which Qt defines as a macro.
#ifdef signals
#error "CredentialStore.cpp must include libsecret before any Qt header"
#endif
#include <libsecret/secret.h>

#include "Platform/CredentialStore.h"

#include "Platform/Log.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform {

namespace {

CredentialStore* installedForTesting = nullptr;

const SecretSchema* tolvaneSchema()
{
    static const SecretSchema schema = {
        "com.Merrowin.Tolvane",
        SECRET_SCHEMA_NONE,
        {
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

// A synchronous libsecret call waits without limit on a Secret Service that never answers (a daemon
// that took the bus name and hangs, or an unlock prompt no one can see). The watchdog cancels the
// call after a bounded time so the program never freezes on the keyring.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds timeout)
        : m_cancellable(g_cancellable_new())
        , m_thread([this, timeout] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(lock, timeout, [this] { return m_finished; })) {
                g_cancellable_cancel(m_cancellable);
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
        g_object_unref(m_cancellable);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    GCancellable* cancellable() const { return m_cancellable; }

private:
    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

struct Attributes {
    explicit Attributes(const QString& account)
        : accountUtf8(account.toUtf8())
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

QString takeErrorMessage(GError* error)
{
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    if (error) {
        g_error_free(error);
    }
    return message;
}

} // namespace

CredentialStore& CredentialStore::shared()
{
    if (installedForTesting) {
        return *installedForTesting;
    }
    static SecretServiceCredentialStore store;
    return store;
}

void CredentialStore::setSharedForTesting(CredentialStore* store)
{
    installedForTesting = store;
}

SecretServiceCredentialStore::SecretServiceCredentialStore(std::chrono::milliseconds callTimeout)
    : m_callTimeout(callTimeout)
{
}

SecretServiceCredentialStore::~SecretServiceCredentialStore() = default;

std::optional<QString> SecretServiceCredentialStore::read(const QString& account)
{
    Attributes attributes(account);
    Watchdog watchdog(m_callTimeout);
    GError* error = nullptr;
    gchar* secret = secret_password_lookupv_sync(tolvaneSchema(), attributes.table,
                                                 watchdog.cancellable(), &error);
    if (error) {
        TOLVANE_REPORT(QStringLiteral("keyring read failed for %1: %2").arg(account, takeErrorMessage(error)));
        if (secret) {
            secret_password_free(secret);
        }
        return std::nullopt;
    }
    if (!secret) {
        return std::nullopt;
    }
    QString value = QString::fromUtf8(secret);
    secret_password_free(secret);
    return value;
}

bool SecretServiceCredentialStore::write(const QString& account, const QString& secret)
{
    Attributes attributes(account);
    QByteArray secretUtf8 = secret.toUtf8();
    Watchdog watchdog(m_callTimeout);
    GError* error = nullptr;
    const gboolean stored = secret_password_storev_sync(tolvaneSchema(), attributes.table,
                                                        SECRET_COLLECTION_DEFAULT, "Tolvane API key",
                                                        secretUtf8.constData(), watchdog.cancellable(), &error);
    secretUtf8.fill('\0');
    if (error || !stored) {
        TOLVANE_REPORT(QStringLiteral("keyring write failed for %1: %2").arg(account, takeErrorMessage(error)));
        return false;
    }
    return true;
}

bool SecretServiceCredentialStore::remove(const QString& account)
{
    Attributes attributes(account);
    Watchdog watchdog(m_callTimeout);
    GError* error = nullptr;
    // False without an error only means there was nothing to remove.
    secret_password_clearv_sync(tolvaneSchema(), attributes.table, watchdog.cancellable(), &error);
    if (error) {
        TOLVANE_REPORT(QStringLiteral("keyring remove failed for %1: %2").arg(account, takeErrorMessage(error)));
        return false;
    }
    return true;
}

} // namespace Platform
