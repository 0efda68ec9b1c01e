// Keystroke to updated notes preview, for notes of 10 KB, 100 KB and 1 MB, a key typed at the end of
// the note and in its middle. Every measured keystroke must change the preview; the benchmark stops
// with an error when one does not (a key typed inside an open code fence, say).
//
//   Engine/<bytes>            the Markdown engine's share: the notes renderer over the whole text;
//   Render/<bytes>            the program's share off the UI thread: render, cut into blocks, compare;
//   ToPage/<bytes>/<where>    one typed character to the page having taken the change, through the real
//                             notes page (editor, off-thread render, page script, browser engine);
//   ToFrame/<bytes>/<where>   one typed character to the next frame the page draws with it, taken in
//                             the page (a mutation observer, then the frame after it). Each round also
//                             times the reference: the same page, where a script of a few lines puts
//                             the same changed block in by hand. Counters give both medians and their
//                             ratio (Tolvane / reference, so above 1 is slower); the rounds alternate.
//
//   MainThread/<bytes>        keys typed at the end of the note at a typist's pace (one every 50 ms),
//                             then the wait for the preview to show them: the main thread's CPU time
//                             per key (key_ms) and its longest stretch without a turn of its event loop
//                             (longest_ms), when the tray, the keyboard and the mouse get no answer;
//   PasteMainThread/<bytes>   the same for a note of that size pasted into a short one (cpu_ms for
//                             the whole paste, its preview included).
//
// <where> is 0 for a key typed at the end, 1 for one typed in the middle. Run with
// QT_QPA_PLATFORM=xcb on a display (or the default offscreen platform), pinned to two cores:
//   taskset -c 6,7 build/bench/notes_preview/notes_preview_bench
// "--smoke" runs the 10 KB cases a few rounds.
#include "Markdown/Engine/MarkdownRenderer.h"
#include "Markdown/MarkdownWebUIView.h"
#include "Markdown/PreviewBlocks.h"
#include "NotesBench.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/ScriptingHelper.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr int kWaitMs = 120000;

// A note of about `bytes` made of what notes hold: headings, paragraphs with inline marks, lists, code
// blocks, tables and quotes, ending in a paragraph, so a key typed at its end shows.
std::string makeNote(std::size_t bytes)
{
    static const std::string block
        = "## Section\n\n"
          "Some *notes* with **bold** words, `inline code`, a [link](https://example.com)\n"
          "and a second line of the same paragraph.\n\n"
          "- first point\n- second point with `code`\n  - nested point\n\n"
          "```swift\nlet total = items.reduce(0) { $0 + $1.price }\nprint(total)\n```\n\n"
          "| Name | Value |\n|------|-------|\n| a | 1 |\n| b | 2 |\n\n"
          "> A quoted remark that runs on for a while.\n\n";
    std::string note;
    note.reserve(bytes + block.size());
    while (note.size() + 40 < bytes) {
        note += block;
    }
    note += "The last paragraph of the note";
    return note;
}

// Where a key typed "in the middle" goes: inside the paragraph nearest the middle of the note.
int middleOf(const std::string& note)
{
    const std::string mark = " of the same paragraph";
    const std::size_t at = note.find(mark, note.size() / 2);
    const std::size_t found = at != std::string::npos ? at : note.rfind(mark);
    return static_cast<int>(found + 3);
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Watches the page: after `arm`, the first change of the document is noted, and so is the end of the
// next frame drawn after it (a task posted from that frame's animation callback runs once the frame's
// style, layout and paint are done). Times are the page's clock, in ms since the epoch.
constexpr const char* kWatcher = R"(
(() => {
    const w = window.__frameWatch || (window.__frameWatch = { seq: 0, armed: false, mutated: 0, drawn: 0 });
    if (!w.observer) {
        w.observer = new MutationObserver(() => {
            if (!w.armed) return;
            w.armed = false;
            w.mutated = performance.timeOrigin + performance.now();
            requestAnimationFrame(() => {
                const channel = new MessageChannel();
                channel.port1.onmessage = () => {
                    w.drawn = performance.timeOrigin + performance.now();
                    ++w.seq;
                };
                channel.port2.postMessage(0);
            });
        });
        w.observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }
    w.armed = true;
    return w.seq;
})()
)";

struct NotesPage : notes_bench::NotesPage {
    // Page clock minus this process's wall clock, in ms.
    double clockOffset = 0;

    explicit NotesPage(const std::string& note, int waitMs = 600000)
        : notes_bench::NotesPage(
            QString::fromStdString(note),
            [](MarkdownUIView& page) { return page.markdownWebView()->loader() != nullptr; }, waitMs)
    {
    }

    LocalPageLoader* loader() const { return page->markdownWebView()->loader(); }

    QVariant evaluate(const QString& script)
    {
        QVariant result;
        bool answered = false;
        loader()->runJavaScript(script, page.get(), [&](const QVariant& value) {
            result = value;
            answered = true;
        });
        (void)QTest::qWaitFor([&] { return answered; }, kWaitMs);
        return result;
    }

    // The page's clock against ours: the sample with the quickest round trip bounds the error best.
    void calibrate()
    {
        double bestTrip = 1e9;
        for (int i = 0; i < 30; ++i) {
            const double before = wallMs();
            const double pageNow
                = evaluate(QStringLiteral("performance.timeOrigin + performance.now()")).toDouble();
            const double after = wallMs();
            if (after - before < bestTrip) {
                bestTrip = after - before;
                clockOffset = pageNow - (before + after) / 2;
            }
        }
    }

    void placeCursor(int position)
    {
        QTextCursor cursor = editor()->textCursor();
        cursor.setPosition(position);
        editor()->setTextCursor(cursor);
    }

    // One typed character; false when its preview never came.
    bool keystroke()
    {
        QEventLoop loop;
        QObject::connect(page.get(), &MarkdownUIView::previewUpdated, &loop, &QEventLoop::quit);
        QTimer::singleShot(kWaitMs, &loop, [&loop] { loop.exit(1); });
        editor()->insertPlainText(QStringLiteral("x"));
        return loop.exec() == 0;
    }

    double arm() { return evaluate(QString::fromLatin1(kWatcher)).toDouble(); }
    // The page's drawn-frame time for the change after `armedSeq`, on our clock; negative when none came.
    double drawnAfter(double armedSeq)
    {
        double drawn = -1;
        (void)QTest::qWaitFor(
            [&] {
                const QVariantList w
                    = evaluate(QStringLiteral("[window.__frameWatch.seq, window.__frameWatch.drawn]"))
                          .toList();
                if (w.size() == 2 && w.at(0).toDouble() > armedSeq) {
                    drawn = w.at(1).toDouble() - clockOffset;
                    return true;
                }
                return false;
            },
            kWaitMs);
        return drawn;
    }
};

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

void Render(benchmark::State& state)
{
    const MarkdownRenderer renderer;
    std::string note = makeNote(static_cast<std::size_t>(state.range(0)));
    PreviewBlocks shown = PreviewBlocks::render(renderer, note);
    for (auto _ : state) {
        note.push_back('x');
        PreviewBlocks next = PreviewBlocks::render(renderer, note);
        const PreviewPatch patch = PreviewPatch::between(shown, next);
        if (patch.isEmpty()) {
            state.SkipWithError("the keystroke changed no block");
            break;
        }
        shown = std::move(next);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Opens the page on the note and puts the cursor where the keys go; null (with the error given) when
// the page never showed.
std::unique_ptr<NotesPage> openPage(benchmark::State& state, std::string& note)
{
    note = makeNote(static_cast<std::size_t>(state.range(0)));
    auto notes = std::make_unique<NotesPage>(note);
    if (!notes->ready) {
        state.SkipWithError("the first preview never came");
        return nullptr;
    }
    notes->placeCursor(state.range(1) == 0
            ? static_cast<int>(QString::fromStdString(note).size())
            : static_cast<int>(QString::fromStdString(note.substr(0, middleOf(note))).size()));
    return notes;
}

void ToPage(benchmark::State& state)
{
    std::string note;
    auto notes = openPage(state, note);
    if (!notes) {
        return;
    }
    for (auto _ : state) {
        const QString before = notes->page->html();
        const auto start = std::chrono::steady_clock::now();
        if (!notes->keystroke()) {
            state.SkipWithError("the preview did not update");
            break;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (notes->page->html() == before) {
            state.SkipWithError("a keystroke did not change the preview");
            break;
        }
        state.SetIterationTime(took.count());
    }
}

void ToFrame(benchmark::State& state)
{
    std::string note;
    auto notes = openPage(state, note);
    if (!notes) {
        return;
    }
    notes->calibrate();
    const MarkdownRenderer renderer;
    std::vector<double> tolvane;
    std::vector<double> reference;
    for (auto _ : state) {
        // The reference first: the block this keystroke will change, rendered aside (not timed) and put
        // into the page by hand, then put back as it was.
        QPlainTextEdit* editor = notes->editor();
        QString typed = editor->toPlainText();
        typed.insert(editor->textCursor().position(), QLatin1Char('x'));
        const PreviewBlocks shown = notes->page->previewBlocks();
        const PreviewBlocks next = PreviewBlocks::render(renderer, typed.toStdString());
        const PreviewPatch patch = PreviewPatch::between(shown, next);
        if (patch.removed != 1 || patch.inserted != 1) {
            state.SkipWithError("a keystroke did not change exactly one block");
            break;
        }
        // The body holds the blocks in groups.
        auto replaceBy = [&](QStringView html) {
            return QStringLiteral(
                "((k, html) => { for (const g of document.body.children) {"
                " if (k < g.childElementCount) { g.children[k].innerHTML = html; return true; }"
                " k -= g.childElementCount; } return false; })(%1, %2)")
                .arg(patch.at)
                .arg(ScriptingHelper::javaScriptStringLiteral(html.toString()));
        };
        double seq = notes->arm();
        double start = wallMs();
        if (!notes->evaluate(replaceBy(next.block(patch.at))).toBool()) {
            state.SkipWithError("the reference found no block to change");
            break;
        }
        double drawn = notes->drawnAfter(seq);
        if (drawn < 0) {
            state.SkipWithError("the page drew no frame after the reference change");
            break;
        }
        reference.push_back(drawn - start);
        seq = notes->arm();
        notes->evaluate(replaceBy(shown.block(patch.at)));
        notes->drawnAfter(seq);

        // Then the real keystroke, from the editor to the frame drawn with it.
        seq = notes->arm();
        start = wallMs();
        if (!notes->keystroke()) {
            state.SkipWithError("the preview did not update");
            break;
        }
        drawn = notes->drawnAfter(seq);
        if (drawn < 0 || notes->page->html() == shown.html()) {
            state.SkipWithError("a keystroke did not change the preview");
            break;
        }
        tolvane.push_back(drawn - start);
        state.SetIterationTime((drawn - start) / 1000.0);
    }
    const double ours = median(tolvane);
    const double theirs = median(reference);
    state.counters["tolvane_ms"] = ours;
    state.counters["reference_ms"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
}

// Waits for the preview to show a last block holding `last`, nothing more on its way; false when it
// never did. Cheap to ask, so the waiting costs the main thread next to nothing.
bool settled(NotesPage& notes, const QString& last)
{
    return QTest::qWaitFor(
        [&] {
            const PreviewBlocks& blocks = notes.page->previewBlocks();
            return !notes.page->isPreviewUpdating() && blocks.count() > 0
                && blocks.block(blocks.count() - 1).contains(last);
        },
        kWaitMs * 5);
}

void MainThread(benchmark::State& state)
{
    // The keys are timed whether or not the page's browser engine managed to show the whole note (it
    // may give up on many megabytes); preview_shown says which.
    const std::string note = makeNote(static_cast<std::size_t>(state.range(0)));
    NotesPage notes(note, 180000);
    if (notes.page->markdown().size() != QString::fromStdString(note).size()) {
        state.SkipWithError("the note never loaded");
        return;
    }
    notes.editor()->moveCursor(QTextCursor::End);
    const int keys = state.range(0) > 4 * 1024 * 1024 ? 10 : 20;
    int typed = 0;
    for (auto _ : state) {
        notes_bench::MainThreadWatch watch;
        for (int i = 0; i < keys; ++i) {
            QTest::keyClick(notes.editor(), Qt::Key_X);
            QTest::qWait(50);
        }
        typed += keys;
        const double typing = watch.longest();
        const bool shown
            = notes.ready && settled(notes, QStringLiteral("note") + QString(typed, QLatin1Char('x')));
        if (!shown) {
            QTest::qWait(3000);
        }
        state.SetIterationTime(watch.wall() / 1000.0);
        state.counters["key_ms"] = watch.cpu() / keys;
        state.counters["longest_ms"] = watch.longest();
        state.counters["typing_longest_ms"] = typing;
        state.counters["preview_shown"] = shown ? 1 : 0;
    }
}

void PasteMainThread(benchmark::State& state)
{
    const std::string note = makeNote(static_cast<std::size_t>(state.range(0)));
    const QString pasted = QString::fromStdString(note);
    const QString start = QStringLiteral("# Notes\n\n");
    for (auto _ : state) {
        NotesPage notes(start.toStdString());
        if (!notes.ready) {
            state.SkipWithError("the first preview never came");
            break;
        }
        QGuiApplication::clipboard()->setText(pasted);
        notes.editor()->moveCursor(QTextCursor::End);
        notes_bench::MainThreadWatch watch;
        notes.editor()->paste();
        const bool shown
            = QTest::qWaitFor(
                  [&] {
                      return notes.editor()->document()->characterCount() == start.size() + pasted.size() + 1;
                  },
                  kWaitMs * 5)
            && settled(notes, QStringLiteral("The last paragraph of the note"));
        state.SetIterationTime(watch.wall() / 1000.0);
        state.counters["cpu_ms"] = watch.cpu();
        state.counters["longest_ms"] = watch.longest();
        if (!shown || notes.page->markdown() != start + pasted) {
            state.SkipWithError("the pasted note never showed");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return notes_bench::run(argc, argv, [](bool smoke) {
        const std::vector<int64_t> sizes = smoke
            ? std::vector<int64_t> { 10 * 1024 }
            : std::vector<int64_t> { 10 * 1024, 100 * 1024, 1024 * 1024 };
        for (int64_t size : sizes) {
            benchmark::RegisterBenchmark("Engine", Engine)->Arg(size)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("Render", Render)->Arg(size)->Unit(benchmark::kMillisecond);
        }
        for (int64_t size : sizes) {
            for (int64_t where : { 0, 1 }) {
                benchmark::RegisterBenchmark("ToPage", ToPage)
                    ->Args({ size, where })
                    ->UseManualTime()
                    ->Iterations(smoke ? 2 : 30)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark("ToFrame", ToFrame)
                    ->Args({ size, where })
                    ->UseManualTime()
                    ->Iterations(smoke ? 2 : 20)
                    ->Unit(benchmark::kMillisecond);
            }
        }
        const std::vector<int64_t> big = smoke ? std::vector<int64_t> { 100 * 1024 }
                                               : std::vector<int64_t> { 2 * 1024 * 1024, 20 * 1024 * 1024 };
        for (int64_t size : big) {
            benchmark::RegisterBenchmark("MainThread", MainThread)
                ->Args({ size, 0 })
                ->UseManualTime()
                ->Iterations(smoke ? 1 : 3)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("PasteMainThread", PasteMainThread)
                ->Arg(size)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    });
}
