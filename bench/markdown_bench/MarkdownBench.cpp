// Converts the same Markdown with our engine, md4c and cmark-gfm in one run: a realistic mixed corpus
// made from a fixed seed and a set of pathological inputs, each at size N and 10N. Google Benchmark
// prints the time and throughput of every pair; a summary after the run gives the ratios between the
// parsers and how each parser's time grows from N to 10N (linear growth is 10x).
//
//   markdown_bench [--smoke] [Google Benchmark flags, e.g. --benchmark_repetitions=3]
//
// --smoke makes every input a hundred times smaller, for a quick check that everything runs.

#include "Tolvane/Markdown/Engine/MarkdownParser.h"
#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"

#include <benchmark/benchmark.h>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <md4c-html.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace
{

// ---------------------------------------------------------------------------------------------------
// Inputs

// A small generator of our own, so the corpus is the same on every machine and library version.
struct Random {
    std::uint64_t state;
    std::uint64_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 2685821657736338717ULL;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(std::size_t percent) { return below(100) < percent; }
};

constexpr std::string_view kWords[] = {
    "the",
    "notes",
    "editor",
    "shows",
    "a",
    "preview",
    "of",
    "every",
    "change",
    "markdown",
    "text",
    "with",
    "links",
    "tables",
    "and",
    "code",
    "blocks",
    "while",
    "you",
    "type",
    "quickly",
    "search",
    "answer",
    "model",
    "request",
    "history",
    "window",
    "popover",
    "width",
    "height",
    "settings",
    "export",
    "import",
    "file",
    "shortcut",
    "global",
    "key",
    "menu",
    "status",
    "icon",
    "page",
    "zoom",
    "side",
    "bar",
    "group",
    "café",
    "naïve",
    "Grüße",
    "façade",
    "über",
    "résumé",
    "déjà",
    "vu",
    "is",
    "to",
    "in",
    "on",
    "for",
    "it",
    "not",
    "but",
    "or",
    "as",
};

std::string_view word(Random& r)
{
    return kWords[r.below(std::size(kWords))];
}

void appendInlineText(Random& r, std::string& out, std::size_t words, std::size_t& refCount)
{
    std::size_t column = 0;
    for (std::size_t i = 0; i < words; ++i) {
        if (i > 0) {
            if (column > 72) {
                out += '\n';
                column = 0;
            } else {
                out += ' ';
            }
        }
        const std::size_t before = out.size();
        const std::size_t pick = r.below(100);
        if (pick < 6) {
            out += '*';
            out += word(r);
            out += '*';
        } else if (pick < 10) {
            out += "**";
            out += word(r);
            out += ' ';
            out += word(r);
            out += "**";
        } else if (pick < 12) {
            out += '_';
            out += word(r);
            out += '_';
        } else if (pick < 15) {
            out += '`';
            out += word(r);
            out += "()`";
        } else if (pick < 18) {
            out += '[';
            out += word(r);
            out += ' ';
            out += word(r);
            out += "](https://example.org/";
            out += word(r);
            out += '/';
            out += std::to_string(r.below(1000));
            out += ')';
        } else if (pick < 19) {
            const std::size_t ref = r.below(refCount + 1);
            refCount = std::max(refCount, ref + 1);
            out += '[';
            out += word(r);
            out += "][ref";
            out += std::to_string(ref);
            out += ']';
        } else if (pick < 20) {
            out += "~~";
            out += word(r);
            out += "~~";
        } else if (pick < 21) {
            out += "&amp;";
        } else {
            out += word(r);
        }
        column += out.size() - before;
    }
}

void appendSwiftLine(Random& r, std::string& out)
{
    static constexpr std::string_view lines[] = {
        "let value = items.map { $0.name }.filter(isVisible)",
        "@Published var text: String = \"Hello \\(name)!\" // greeting",
        "if width > 0x1F && height < 1.5e3 { return .zero }",
        "func update(_ size: CGSize) -> Bool {",
        "    guard let view = self.view else { return false }",
        "/* keep the old frame */ view.frame = .init(x: 0, y: 0)",
        "#if DEBUG",
        "print(\"<b>&amp;</b>\")",
        "}",
        "#endif",
    };
    out += lines[r.below(std::size(lines))];
    out += '\n';
}

std::string mixedCorpus(std::size_t bytes)
{
    Random r { 0x5eed1234abcdULL };
    std::string out;
    out.reserve(bytes + 4096);
    std::size_t refCount = 0;
    while (out.size() < bytes) {
        const std::size_t kind = r.below(100);
        if (kind < 10) {
            out.append(1 + r.below(4), '#');
            out += ' ';
            appendInlineText(r, out, 3 + r.below(5), refCount);
            out += "\n\n";
        } else if (kind < 50) {
            appendInlineText(r, out, 20 + r.below(80), refCount);
            out += "\n\n";
        } else if (kind < 65) {
            const bool ordered = r.chance(40);
            const std::size_t items = 3 + r.below(6);
            for (std::size_t i = 0; i < items; ++i) {
                const bool nested = i > 0 && r.chance(25);
                if (nested)
                    out += ordered ? "   " : "  ";
                out += ordered ? std::to_string(i + 1) + ". " : std::string("- ");
                appendInlineText(r, out, 4 + r.below(12), refCount);
                out += '\n';
            }
            out += '\n';
        } else if (kind < 75) {
            out += "```swift\n";
            const std::size_t lines = 3 + r.below(10);
            for (std::size_t i = 0; i < lines; ++i)
                appendSwiftLine(r, out);
            out += "```\n\n";
        } else if (kind < 83) {
            const std::size_t columns = 2 + r.below(4);
            for (std::size_t c = 0; c < columns; ++c) {
                out += "| ";
                out += word(r);
                out += ' ';
            }
            out += "|\n";
            for (std::size_t c = 0; c < columns; ++c)
                out += "|---";
            out += "|\n";
            const std::size_t rows = 3 + r.below(6);
            for (std::size_t row = 0; row < rows; ++row) {
                for (std::size_t c = 0; c < columns; ++c) {
                    out += "| ";
                    appendInlineText(r, out, 1 + r.below(3), refCount);
                    out += ' ';
                }
                out += "|\n";
            }
            out += '\n';
        } else if (kind < 95) {
            const std::size_t lines = 1 + r.below(3);
            for (std::size_t i = 0; i < lines; ++i) {
                out += "> ";
                appendInlineText(r, out, 8 + r.below(12), refCount);
                out += '\n';
            }
            out += '\n';
        } else if (kind < 97) {
            out += "---\n\n";
        } else {
            out += "Line with <b>inline</b> HTML and a break<br>\nafter it.\n\n";
        }
    }
    for (std::size_t i = 0; i < refCount; ++i)
        out += "[ref" + std::to_string(i) + "]: https://example.org/ref/" + std::to_string(i) + "\n";
    return out;
}

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// Lines indented two more spaces each, up to a depth of 64, then back to the margin: deep nesting that
// stays linear in size.
std::string listStaircase(std::size_t lines)
{
    std::string out;
    for (std::size_t i = 0; i < lines; ++i) {
        out.append(2 * (i % 64), ' ');
        out += "- item\n";
    }
    return out;
}

std::string swiftCode(std::size_t bytes)
{
    Random r { 42 };
    std::string out;
    while (out.size() < bytes)
        appendSwiftLine(r, out);
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Converters

enum class Converter { tolvane, md4c, cmark, highlighter };

constexpr std::string_view converterName(Converter c)
{
    switch (c) {
    case Converter::tolvane:
        return "tolvane";
    case Converter::md4c:
        return "md4c";
    case Converter::cmark:
        return "cmark-gfm";
    case Converter::highlighter:
        return "highlighter";
    }
    return "";
}

std::size_t convertWithTolvane(std::string_view text)
{
    static const MarkdownParser parser;
    return parser.html(text).size();
}

void appendMd4cOutput(const MD_CHAR* text, MD_SIZE size, void* userdata)
{
    static_cast<std::string*>(userdata)->append(text, size);
}

std::size_t convertWithMd4c(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    md_html(text.data(), static_cast<MD_SIZE>(text.size()), appendMd4cOutput, &out,
        MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH, 0);
    return out.size();
}

std::size_t convertWithCmark(std::string_view text)
{
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
    for (const char* name : { "table", "strikethrough" }) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, extension);
    }
    cmark_parser_feed(parser, text.data(), text.size());
    cmark_node* document = cmark_parser_finish(parser);
    char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
    const std::size_t size = std::strlen(html);
    std::free(html);
    cmark_node_free(document);
    cmark_parser_free(parser);
    return size;
}

std::size_t convertWithHighlighter(std::string_view text)
{
    static const SwiftSyntaxHighlighter highlighter;
    return highlighter.highlight(text).size();
}

std::size_t convert(Converter c, std::string_view text)
{
    switch (c) {
    case Converter::tolvane:
        return convertWithTolvane(text);
    case Converter::md4c:
        return convertWithMd4c(text);
    case Converter::cmark:
        return convertWithCmark(text);
    case Converter::highlighter:
        return convertWithHighlighter(text);
    }
    return 0;
}

// Runs one conversion in a child process and reports whether it finished within the budget, so an
// input that makes a parser blow up is reported instead of hanging the whole run.
bool finishesWithin(Converter c, std::string_view text, std::chrono::seconds budget, double& seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot probe; measure anyway
    if (child == 0) {
        convert(c, text);
        _exit(0);
    }
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        if (std::chrono::steady_clock::now() - start > budget) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            seconds = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// ---------------------------------------------------------------------------------------------------
// Registration and summary

struct Input {
    std::string name;
    std::string small; // size N
    std::string large; // size 10N
    std::vector<Converter> converters;
};

std::string benchmarkName(const std::string& input, std::string_view size, Converter c)
{
    return input + "/" + std::string(size) + "/" + std::string(converterName(c));
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            // With --benchmark_repetitions the fastest repetition counts: the least disturbed by
            // whatever else the machine is doing.
            const double seconds = run.cpu_accumulated_time / double(run.iterations);
            auto [it, inserted] = secondsByName.emplace(run.benchmark_name(), seconds);
            if (!inserted && seconds < it->second)
                it->second = seconds;
        }
    }

    std::map<std::string, double> secondsByName;
};

std::map<std::string, std::string> failures; // benchmark name -> why it was not measured

void printSummary(const std::vector<Input>& inputs, const SummaryReporter& reporter)
{
    auto seconds = [&](const std::string& name) -> double {
        auto it = reporter.secondsByName.find(name);
        return it == reporter.secondsByName.end() ? -1.0 : it->second;
    };
    auto mbPerSecond = [](std::size_t bytes, double s) { return s > 0 ? double(bytes) / s / 1e6 : -1.0; };
    auto cell = [](double value, const char* format) {
        char buffer[32];
        if (value < 0)
            std::snprintf(buffer, sizeof buffer, "%s", "-");
        else
            std::snprintf(buffer, sizeof buffer, format, value);
        return std::string(buffer);
    };

    std::printf(
        "\nSummary (CPU time per conversion: throughput in MB/s at 10N; ratios are our throughput over "
        "theirs; growth is the time at 10N over the time at N, linear = 10)\n");
    std::printf("%-22s %10s %10s %10s %10s %12s %13s %9s %9s %9s\n", "input", "10N bytes", "tolvane", "md4c",
        "cmark-gfm", "vs md4c", "vs cmark-gfm", "growth", "md4c", "cmark");
    std::vector<std::string> superLinear;
    for (const Input& input : inputs) {
        const Converter ours = input.converters.front();
        double large[3] = { -1, -1, -1 };
        double growth[3] = { -1, -1, -1 };
        for (std::size_t k = 0; k < input.converters.size() && k < 3; ++k) {
            const Converter c = input.converters[k];
            large[k] = seconds(benchmarkName(input.name, "10N", c));
            const double small = seconds(benchmarkName(input.name, "N", c));
            if (large[k] > 0 && small > 0)
                growth[k] = large[k] / small;
        }
        const double oursMb = mbPerSecond(input.large.size(), large[0]);
        const double md4cMb = mbPerSecond(input.large.size(), large[1]);
        const double cmarkMb = mbPerSecond(input.large.size(), large[2]);
        std::printf("%-22s %10zu %10s %10s %10s %12s %13s %9s %9s %9s\n", input.name.c_str(),
            input.large.size(), cell(oursMb, "%.1f").c_str(), cell(md4cMb, "%.1f").c_str(),
            cell(cmarkMb, "%.1f").c_str(),
            cell(oursMb > 0 && md4cMb > 0 ? oursMb / md4cMb : -1, "%.2fx").c_str(),
            cell(oursMb > 0 && cmarkMb > 0 ? oursMb / cmarkMb : -1, "%.2fx").c_str(),
            cell(growth[0], "%.1f").c_str(), cell(growth[1], "%.1f").c_str(),
            cell(growth[2], "%.1f").c_str());
        if (growth[0] > 12)
            superLinear.push_back(input.name + " (" + std::string(converterName(ours)) + ")");
    }
    for (const auto& [name, why] : failures)
        std::printf("not measured: %s: %s\n", name.c_str(), why.c_str());
    for (const std::string& name : superLinear)
        std::printf("super-linear: %s grows more than 12x from N to 10N\n", name.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    bool smoke = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--smoke")
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    cmark_gfm_core_extensions_ensure_registered();

    const std::size_t scale = smoke ? 100 : 1;
    const std::vector<Converter> parsers = { Converter::tolvane, Converter::md4c, Converter::cmark };
    std::vector<Input> inputs;
    auto add = [&](std::string name, const std::function<std::string(std::size_t)>& make, std::size_t n,
                   std::vector<Converter> converters) {
        const std::size_t scaled = std::max<std::size_t>(1, n / scale);
        inputs.push_back({ std::move(name), make(scaled), make(10 * scaled), std::move(converters) });
    };
    add("mixed corpus", mixedCorpus, 512 * 1024, parsers);
    add(
        "unmatched [", [](std::size_t n) { return repeated("[", n); }, 100000, parsers);
    add(
        "unmatched [ in text", [](std::size_t n) { return repeated("a [b ", n); }, 100000, parsers);
    add(
        "< without >", [](std::size_t n) { return repeated("<", n); }, 100000, parsers);
    add(
        "< in text", [](std::size_t n) { return repeated("a <b ", n); }, 100000, parsers);
    add(
        "& runs", [](std::size_t n) { return repeated("&", n); }, 100000, parsers);
    add(
        "list markers nested", [](std::size_t n) { return repeated("- ", n) + "a\n"; }, 10000, parsers);
    add("list staircase", listStaircase, 10000, parsers);
    add(
        "nested quotes", [](std::size_t n) { return repeated("> ", n) + "a\n"; }, 10000, parsers);
    add("swift code", swiftCode, 512 * 1024, { Converter::highlighter });

    // Every parser must produce something for the corpus, or the comparison is meaningless.
    for (Converter c : parsers) {
        if (convert(c, inputs.front().small) == 0) {
            std::fprintf(stderr, "%s gave no HTML for the corpus\n", std::string(converterName(c)).c_str());
            return 1;
        }
    }

    for (Input& input : inputs) {
        for (Converter c : input.converters) {
            bool blewUp = false;
            for (auto [size, text] : { std::pair<std::string_view, const std::string*> { "N", &input.small },
                     std::pair<std::string_view, const std::string*> { "10N", &input.large } }) {
                const std::string name = benchmarkName(input.name, size, c);
                double probe = 0;
                if (blewUp || !finishesWithin(c, *text, std::chrono::seconds(30), probe)) {
                    failures[name] = blewUp ? "skipped after size N did not finish"
                                            : (probe < 0 ? "did not finish within 30 s" : "crashed");
                    blewUp = true;
                    continue;
                }
                const std::string* measured = text;
                benchmark::RegisterBenchmark(name.c_str(), [c, measured](benchmark::State& state) {
                    for (auto _ : state)
                        benchmark::DoNotOptimize(convert(c, *measured));
                    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * measured->size()));
                })->Unit(benchmark::kMillisecond);
            }
        }
    }

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(inputs, reporter);
    benchmark::Shutdown();
    return failures.empty() ? 0 : 2;
}
