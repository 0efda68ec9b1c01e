// What the notes benchmarks share: the real notes page opened on a note, and a main() that sets up a
// private settings folder and the browser engine before the benchmarks run.
#pragma once

#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebEngine/WebEngineModule.h"
#include "WebView/WebEngineLoader.h"
#include "WebView/WebEngineStartup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace notes_bench
{

// The notes page as a user sees it, opened on `note`; `ready` once its first preview is in and
// `alsoReady` (when given) holds for it.
struct NotesPage {
    std::unique_ptr<MarkdownUIView> page;
    bool ready = false;

    explicit NotesPage(
        const QString& note, const std::function<bool(MarkdownUIView&)>& alsoReady = {}, int waitMs = 600000)
    {
        MarkdownUIView::forgetUnsavedTextForTesting();
        UserDefaultsHelper().set(note, UserDefault::markdownAutoSavedText);
        page = std::make_unique<MarkdownUIView>(
            nullptr, [] {}, [](const QString&) {}, QString());
        page->resize(1200, 800);
        page->show();
        ready = QTest::qWaitFor(
            [&] {
                return !page->html().isEmpty() && !page->isPreviewUpdating()
                    && (!alsoReady || alsoReady(*page));
            },
            waitMs);
    }

    QPlainTextEdit* editor() const { return page->markdownTextView()->editor()->textView(); }
};

// How busy the main thread (the one that answers the tray, the keyboard and the mouse) is while a
// watch runs: its CPU time, and its longest stretch without a turn of the event loop, found by a timer
// that asks for a turn every millisecond and notes how late each one comes.
class MainThreadWatch
{
public:
    MainThreadWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_startCpu = cpuMs();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }

    // CPU time of the main thread since the watch started, in ms.
    double cpu() const { return cpuMs() - m_startCpu; }
    // The longest stretch so far, in ms, the last one (up to now) included.
    double longest()
    {
        tick();
        return m_longest;
    }
    double wall() const { return m_clock.nsecsElapsed() / 1e6; }

    static double cpuMs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, (now - m_last) / 1e6);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_startCpu = 0;
    qint64 m_last = 0;
    double m_longest = 0;
};

// Runs the benchmarks `registerAll` registers, told whether "--smoke" (a short run that only shows the
// benchmarks work) was asked for. The user's own settings are never touched.
inline int run(int argc, char** argv, const std::function<void(bool smoke)>& registerAll)
{
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
        }
    }
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    WebEngineLoader::setModuleForTesting(tolvane_web_engine_module());
    WebEngineStartup::prepareBeforeApplication();
    QApplication application(argc, argv);

    registerAll(smoke);
    // What is left once the application took its own options.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") != 0) {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace notes_bench
