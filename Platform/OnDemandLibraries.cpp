// The GIO and Secret Service functions the program calls are defined here: each passes its call on
// to the library, which is loaded by the first such call. A program idling in the tray never asks
// for the key or the desktop picture, and these libraries (with GObject, libmount, libselinux, ...
// under them) cost start-up time and memory of their own. Without a library the calls fail the way an
// unreachable service or an unknown setting would, and callers already handle that.
#include <gio/gio.h>
#include <libsecret/secret.h>

#include "Platform/OnDemandLibraries.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace
{

using Platform::OnDemandLibraries::Library;

struct Handle {
    explicit Handle(const char* f)
        : file(f)
    {
    }
    const char* file;
    void* handle = nullptr;
    std::once_flag once;
    std::atomic<bool> asked { false };
};

Handle gioLibrary("libgio-2.0.so.0");
Handle secretLibrary("libsecret-1.so.0");

Handle& entry(Library library)
{
    return library == Library::gio ? gioLibrary : secretLibrary;
}

// The function `name` of `library` (loaded now if it was not yet), or null when it is missing.
template <typename Function> Function symbol(Library library, const char* name)
{
    Handle& h = entry(library);
    std::call_once(h.once, [&h] {
        // Local: only these lookups see its symbols.
        h.handle = dlopen(h.file, RTLD_NOW | RTLD_LOCAL);
        h.asked = true;
    });
    return h.handle != nullptr ? reinterpret_cast<Function>(dlsym(h.handle, name)) : nullptr;
}

// `call`: the library's function of the same name as the one being defined, looked up once.
#define TOLVANE_LIBRARY_FUNCTION(library, name)                                                              \
    static const auto call = symbol<decltype(&::name)>(library, #name)

void secretServiceMissing(GError** error)
{
    g_set_error_literal(error, g_quark_from_static_string("tolvane-secret-service"), 1,
        "the Secret Service library (libsecret-1.so.0) could not be loaded");
}

} // namespace

bool Platform::OnDemandLibraries::isLoaded(Library library)
{
    return entry(library).asked;
}

extern "C" {

gchar* secret_password_lookupv_sync(
    const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error)
{
    TOLVANE_LIBRARY_FUNCTION(Library::secretService, secret_password_lookupv_sync);
    if (call == nullptr) {
        secretServiceMissing(error);
        return nullptr;
    }
    return call(schema, attributes, cancellable, error);
}

gboolean secret_password_storev_sync(const SecretSchema* schema, GHashTable* attributes,
    const gchar* collection, const gchar* label, const gchar* password, GCancellable* cancellable,
    GError** error)
{
    TOLVANE_LIBRARY_FUNCTION(Library::secretService, secret_password_storev_sync);
    if (call == nullptr) {
        secretServiceMissing(error);
        return FALSE;
    }
    return call(schema, attributes, collection, label, password, cancellable, error);
}

gboolean secret_password_clearv_sync(
    const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error)
{
    TOLVANE_LIBRARY_FUNCTION(Library::secretService, secret_password_clearv_sync);
    if (call == nullptr) {
        secretServiceMissing(error);
        return FALSE;
    }
    return call(schema, attributes, cancellable, error);
}

void secret_password_free(gchar* password)
{
    TOLVANE_LIBRARY_FUNCTION(Library::secretService, secret_password_free);
    if (call != nullptr) {
        call(password);
    }
}

// A cancellable is only made for a Secret Service call, so it comes with that library.
GCancellable* g_cancellable_new(void)
{
    TOLVANE_LIBRARY_FUNCTION(Library::secretService, g_cancellable_new);
    return call != nullptr ? call() : nullptr;
}

void g_cancellable_cancel(GCancellable* cancellable)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_cancellable_cancel);
    if (call != nullptr && cancellable != nullptr) {
        call(cancellable);
    }
}

gboolean g_cancellable_is_cancelled(GCancellable* cancellable)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_cancellable_is_cancelled);
    return call != nullptr && cancellable != nullptr ? call(cancellable) : FALSE;
}

void g_object_unref(gpointer object)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_object_unref);
    if (call != nullptr && object != nullptr) {
        call(object);
    }
}

GSettingsSchemaSource* g_settings_schema_source_get_default(void)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_schema_source_get_default);
    return call != nullptr ? call() : nullptr;
}

GSettingsSchema* g_settings_schema_source_lookup(
    GSettingsSchemaSource* source, const gchar* schema_id, gboolean recursive)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_schema_source_lookup);
    return call != nullptr && source != nullptr ? call(source, schema_id, recursive) : nullptr;
}

gboolean g_settings_schema_has_key(GSettingsSchema* schema, const gchar* name)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_schema_has_key);
    return call != nullptr && schema != nullptr ? call(schema, name) : FALSE;
}

void g_settings_schema_unref(GSettingsSchema* schema)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_schema_unref);
    if (call != nullptr && schema != nullptr) {
        call(schema);
    }
}

GSettings* g_settings_new_full(GSettingsSchema* schema, GSettingsBackend* backend, const gchar* path)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_new_full);
    return call != nullptr && schema != nullptr ? call(schema, backend, path) : nullptr;
}

gchar* g_settings_get_string(GSettings* settings, const gchar* key)
{
    TOLVANE_LIBRARY_FUNCTION(Library::gio, g_settings_get_string);
    return call != nullptr && settings != nullptr ? call(settings, key) : nullptr;
}

} // extern "C"
