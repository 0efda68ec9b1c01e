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

// `load` for a module whose entry gives a `Module*` answering `version()`.
template <typename Module>
Module* load(const char* fileName, const char* entryName, int version, QString& error)
{
    Module* found = nullptr;
    load(
        fileName, entryName,
        [&](QFunctionPointer entry) {
            Module* module = reinterpret_cast<Module* (*)()>(entry)();
            if (module == nullptr || module->version() != version) {
                return false;
            }
            found = module;
            return true;
        },
        error);
    return found;
}

} // namespace Platform::ModuleLoader
