#pragma once

// The seam between the program and the browser engine. The engine (Chromium with its Qt wrappers and
// the Qt Quick stack they pull in) lives in a module of its own, loaded the first time a page is
// actually needed, so a program idling in the tray never maps it. Everything here is an interface,
// defined in this header only: the module implements it without linking any of the program's code.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QWidget;

namespace WebEngineApi
{

// Raised whenever an interface below changes, so a stale module beside a newer program is refused.
inline constexpr int kVersion = 5;

// The private scheme generated pages are served under; the module registers it as it loads, before it
// makes any profile.
inline constexpr const char* kLocalPageScheme = "tolvane-page";

enum class EditingAction { cut, copy, paste, selectAll, undo, redo };

// What a site page asks of the view that hosts it.
class SiteHost
{
public:
    // The files picked for an upload input (empty: cancelled).
    virtual QStringList chooseFiles(bool multiple, const QStringList& acceptedMimeTypes) = 0;
    // Asked before each pop-up window the page (or one of its pop-ups) would open: false refuses it,
    // and the page gets no window.
    virtual bool mayOpenPopup() = 0;
    // A pop-up window the page opened; it is already shown and deletes itself when closed.
    virtual void popupOpened(QWidget* window) = 0;
    // The page (or one of its pop-ups) tried to go to an address it may not reach; it stayed where it was.
    virtual void navigationRefused(const QUrl& url) = 0;
    // The process that drew the page ended (crashed, or killed from outside): the view stays blank until
    // the page is loaded again.
    virtual void rendererStopped(bool crashed) = 0;

protected:
    ~SiteHost() = default;
};

// One site's browser view, with its page in the shared site profile.
class SiteView
{
public:
    virtual ~SiteView() = default;

    virtual QWidget* widget() = 0;
    virtual QUrl url() const = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void setZoomFactor(double factor) = 0;
    // Empty `userAgent`: the engine's own. `overrideScript` runs in every frame at document creation.
    virtual void setUserAgent(const QString& userAgent, const QString& overrideScript) = 0;
    // In the program's isolated script world; `done` gets the value (invalid on an exception).
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // `done` gets the PDF bytes, empty when it failed.
    virtual void printToPdf(std::function<void(const QByteArray&)> done) = 0;
    // Writes the page as MHTML to `path`; `done` gets an empty text on success, else the reason.
    virtual void saveArchive(const QString& path, std::function<void(const QString& error)> done) = 0;
};

// What a generated page asks of its loader.
class LocalPageClient
{
public:
    virtual bool acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame) = 0;
    virtual void openExternally(const QUrl& url) = 0;
    virtual void pageLoadFinished(bool ok) = 0;

protected:
    ~LocalPageClient() = default;
};

// The engine side of a generated-page view: serves bodies under the private page scheme.
class LocalPageEngine
{
public:
    virtual ~LocalPageEngine() = default;
    // Serves `body` (UTF-8 HTML) at `url` from now on, instead of what was served before, and loads it.
    virtual void show(const QUrl& url, const QByteArray& body) = 0;
    // In the program's isolated script world; `done` gets the value (invalid on an exception).
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // `done` gets the PDF bytes, empty when it failed.
    virtual void printToPdf(std::function<void(const QByteArray&)> done) = 0;
    // Writes the page as MHTML to `path`; `done` gets an empty text on success, else the reason.
    virtual void saveArchive(const QString& path, std::function<void(const QString& error)> done) = 0;
    virtual void setZoomFactor(double factor) = 0;
    // When set, a page shown in place of another opens where the reader had scrolled the previous one
    // (a live preview reloaded at each keystroke must not jump back to the top).
    virtual void setKeepsScrollPosition(bool keep) = 0;
};

class Module
{
public:
    virtual ~Module() = default;

    virtual int version() const = 0;
    virtual std::unique_ptr<SiteView> createSiteView(
        SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows)
        = 0;
    // A bare browser view for generated pages.
    virtual QWidget* createView(QWidget* parent) = 0;
    // Null when `view` is no browser view of this module.
    virtual std::unique_ptr<LocalPageEngine> attachLocalPage(QWidget* view, LocalPageClient* client) = 0;
    // True when `widget` is a browser view (it then took the action).
    virtual bool triggerEditingAction(QWidget* widget, EditingAction action) = 0;
    virtual bool siteProfileExists() const = 0;
};

// The module's one exported function, by this name: the process-wide module object.
using EntryFunction = Module* (*)();
inline constexpr const char* kEntryName = "tolvane_web_engine_module";

} // namespace WebEngineApi
