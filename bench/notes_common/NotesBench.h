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
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstring>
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

    explicit NotesPage(const QString& note, const std::function<bool(MarkdownUIView&)>& alsoReady = {})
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
            120000);
    }

    QPlainTextEdit* editor() const { return page->markdownTextView()->editor()->textView(); }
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
