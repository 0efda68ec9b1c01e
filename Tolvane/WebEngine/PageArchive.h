#pragma once

#include <QString>

#include <functional>

class QWebEnginePage;

// Saving a page as one MHTML file, for site views and generated pages alike.
namespace PageArchive
{

// Writes `page` as MHTML to `path`; `done` gets an empty text on success, else the reason. `starting`
// (owned by the caller's view, which outlives its page) is set while the engine has not yet begun the
// file.
void save(QWebEnginePage* page, const QString& path, bool* starting,
    std::function<void(const QString& error)> done);

// How long an archive may take to start before its caller hears it did not (a minute; tests shorten it).
void setStartTimeoutMs(int ms);

} // namespace PageArchive
