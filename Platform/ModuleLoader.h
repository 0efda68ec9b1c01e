#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <functional>

// The program keeps heavy libraries (the web engine, Qt Network) in modules of its own, loaded the first
// time a feature needs them so that an idle Tolvane stays small. Every module is found and checked the
// same way: a file beside the program or in the module folder relative to it (so an installed tree can be
// moved), one entry point, and a version that must be this build's.
namespace Platform::ModuleLoader
{

// Where the module file `fileName` may live, in the order tried.
QStringList candidatePaths(const char* fileName);

// Loads the first candidate that opens, has `entryName` and whose entry `accept` takes; the library stays
// loaded for the whole run (what it wraps keeps threads and caches). Without one, `error` says why for
// every candidate tried, is reported on the terminal, and false comes back.
bool load(const char* fileName, const char* entryName, const std::function<bool(QFunctionPointer)>& accept,
    QString& error);

// A module whose entry gives a `Module*` answering `version()`, loaded once, on the first call of
// `module()`: a failed attempt is not repeated, so its report reaches the terminal once.
template <typename Module> class OnDemand
{
public:
    OnDemand(const char* fileName, const char* entryName, int version)
        : m_fileName(fileName)
        , m_entryName(entryName)
        , m_version(version)
    {
    }

    Module* module()
    {
        if (m_module == nullptr && !m_attempted) {
            m_attempted = true;
            load(
                m_fileName, m_entryName,
                [this](QFunctionPointer entry) {
                    Module* candidate = reinterpret_cast<Module* (*)()>(entry)();
                    if (candidate == nullptr || candidate->version() != m_version) {
                        return false;
                    }
                    m_module = candidate;
                    return true;
                },
                m_error);
        }
        return m_module;
    }
    // The module if it is loaded, never loading it.
    Module* loaded() const { return m_module; }
    QString errorString() const { return m_error; }
    // A module built into a test stands in for the file; nullptr lets the next `module()` look again.
    void setForTesting(Module* module)
    {
        m_module = module;
        m_attempted = module != nullptr;
        m_error.clear();
    }

private:
    const char* m_fileName;
    const char* m_entryName;
    int m_version;
    Module* m_module = nullptr;
    bool m_attempted = false;
    QString m_error;
};

} // namespace Platform::ModuleLoader
