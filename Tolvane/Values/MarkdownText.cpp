/*
 * Holds the sample notes as one constant text that is built on the first call and shared by
 * reference afterwards. The text is itself Markdown, so its blank lines, fences and table pipes
 * decide how it is displayed.
 */
#include "Values/MarkdownText.h"

// Returns a reference to a function-local static, so callers get the same object each time and may
// keep the reference while the program runs. Its first construction is thread-safe under the C++
// rules for such statics.
const QString& MarkdownText::sampleLongMarkdown()
{
    // In a raw literal quotes, backslashes and line breaks stand as typed, so indenting these
    // lines to match the code would change the Markdown. The text starts right after the opening
    // parenthesis, without a blank line, and ends with a line break. The md delimiter lets a
    // parenthesis followed by a quote appear inside without ending the literal.
    static const QString text = QStringLiteral(R"md(# A Markdown Sample

## What these notes understand

Everything below is written in the Markdown syntax these notes support; the [Markdown guide](https://www.markdownguide.org/basic-syntax/) explains each piece in more detail.

- Headings of six levels with leading pound signs: `# Title` down to `###### Detail`
- Italic text with one asterisk or underscore: `*italic*` or `_italic_`
- Bold text with two asterisks or underscores: `**bold**` or `__bold__`
- Strikethrough with two tildes: `~~struck out~~`
- Inline code between backticks: `` `let x = 1` ``
- Code blocks between fences of three or more backticks: ` ``` `
- Links: `[a link](https://example.org)`
- Images: `![a picture](https://example.org/picture.png)`
- Reference URLs declared anywhere in the document: `[label]: https://example.org`
- Ordered lists (`1.` or `1)`) and unordered lists (`-`, `+` or `*`)
- Ordered lists start at the number of their first entry: `3. third`
- Nested lists, made by indenting the inner entries
- Horizontal lines of three asterisks or three dashes: `***` or `---`
- HTML inline at the root level and inside paragraphs: `<b>bold</b>`
- Block quotes with a leading greater-than sign: `> quoted`
- Tables with pipes; the line of dashes may be left out for a table without a header row

---

> A long quotation is a good way to see how the preview wraps a block quote: this sentence keeps going well past the width of the editor, through one clause after another, so that it has to continue on a second and perhaps a third line before it finally comes to an end.

---

### A table shown as code

```
| Fruit  | Colour | Season | Price |
|--------|--------|--------|-------|
| Apple  | Red    | Autumn | 1.20  |
| Lemon  | Yellow | Winter | 0.80  |
```

---

### A table

| Planet  | Moons | Rings | Day length |
|---------|-------|-------|------------|
| Mercury | 0     | No    | 59 days    |
| Venus   | 0     | No    | 243 days   |
| Earth   | 1     | No    | 24 hours   |
| Mars    | 2     | No    | 25 hours   |
| Saturn  | 146   | Yes   | 11 hours   |

### A Swift code block

```
final class NotesModel: ObservableObject {
    @Published var text: String = ""
}
```

This editor does not yet support every Markdown specification. For the full rules, see the [CommonMark specification](https://commonmark.org/) and its [reference implementation](https://github.com/commonmark/cmark).
)md");
    return text;
}
