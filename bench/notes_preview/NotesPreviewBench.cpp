// Keystroke to updated preview in the notes editor, for notes of 10 KB, 100 KB and 1 MB:
//   Engine/<bytes>       the Markdown engine's share: the notes renderer over the whole text;
//   WholeUpdate/<bytes>  one typed character to the preview page's load finished, through the real
//                        notes page (editor, off-thread render, page loader, browser engine).
// Run with --benchmark_repetitions=N to get medians. "--smoke" runs the 10 KB cases once.
#include "Markdown/Engine/MarkdownRenderer.h"
#include "Markdown/MacEditorTextView.h"
#include "Markdown/MarkdownTextUIView.h"
#include "Markdown/MarkdownUIView.h"
#include "UserData/UserDefaultsHelper.h"
#include "WebEngine/WebEngineModule.h"
#include "WebView/WebEngineLoader.h"
#include "WebView/WebEngineStartup.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace
{

// A note of about `bytes` made of what notes hold: headings, paragraphs with inline marks, lists, code
// blocks, tables and quotes.
std::string makeNote(std::size_t bytes)
{
    static const std::string block = "## Section\n\n"
                                     "Some *notes* with **bold** words, `inline code`, a [link](https://example.com)\n"
                                     "and a second line of the same paragraph.\n\n"
                                     "- first point\n- second point with `code`\n  - nested point\n\n"
                                     "```swift\nlet total = items.reduce(0) { $0 + $1.price }\nprint(total)\n```\n\n"
                                     "| Name | Value |\n|------|-------|\n| a | 1 |\n| b | 2 |\n\n"
                                     "> A quoted remark that runs on for a while.\n\n";
    std::string note;
    note.reserve(bytes + block.size());
    while (note.size() < bytes) {
        note += block;
    }
    note.resize(bytes);
    note += "\n";
    return note;
}

void Engine(benchmark::State& state)
{
    const MarkdownRenderer renderer;
    std::string note = makeNote(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // The keystroke: one more character at the end, as typing does.
        note.push_back('x');
        benchmark::DoNotOptimize(renderer.renderHTML(note));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

struct NotesPage {
    std::unique_ptr<MarkdownUIView> page;

    explicit NotesPage(const std::string& note)
    {
        MarkdownUIView::forgetUnsavedTextForTesting();
        UserDefaultsHelper().set(QString::fromStdString(note), UserDefault::markdownAutoSavedText);
        page = std::make_unique<MarkdownUIView>(nullptr, [] {}, [](const QString&) {}, QString());
        page->resize(1200, 800);
        page->show();
        ready = QTest::qWaitFor([this] { return !page->html().isEmpty() && !page->isPreviewUpdating(); }, 120000);
    }
    bool ready = false;

    // One typed character; returns when its preview page has loaded.
    bool keystroke()
    {
        QEventLoop loop;
        QObject::connect(page.get(), &MarkdownUIView::previewUpdated, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        page->markdownTextView()->editor()->textView()->insertPlainText(QStringLiteral("x"));
        return loop.exec() == 0;
    }
};

void WholeUpdate(benchmark::State& state)
{
    NotesPage notes(makeNote(static_cast<std::size_t>(state.range(0))));
    if (!notes.ready) {
        state.SkipWithError("the first preview never came");
        return;
    }
    notes.page->markdownTextView()->editor()->textView()->moveCursor(QTextCursor::End);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!notes.keystroke()) {
            state.SkipWithError("the preview did not update");
            break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

} // namespace

int main(int argc, char** argv)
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

    const std::vector<int64_t> sizes = smoke ? std::vector<int64_t> { 10 * 1024 }
                                             : std::vector<int64_t> { 10 * 1024, 100 * 1024, 1024 * 1024 };
    for (int64_t size : sizes) {
        benchmark::RegisterBenchmark("Engine", Engine)->Arg(size)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("WholeUpdate", WholeUpdate)
            ->Arg(size)
            ->UseManualTime()
            ->Iterations(smoke ? 2 : 30)
            ->Unit(benchmark::kMillisecond);
    }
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
