#pragma once

// The text a browser shows for the code highlighter's output, for the tests and the fuzzer that check
// it neither loses nor invents a character.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace visible
{

// `html` with its tags dropped and the five entities the highlighter writes decoded; none when it
// holds an unfinished tag or a bare ampersand, which only a highlighter fault can leave.
inline std::optional<std::string> visibleText(std::string_view html)
{
    static constexpr std::pair<std::string_view, char> entities[]
        = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' }, { "&quot;", '"' }, { "&#39;", '\'' } };
    std::string text;
    text.reserve(html.size());
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) {
                return std::nullopt;
            }
            i = end + 1;
        } else if (html[i] == '&') {
            bool matched = false;
            for (const auto& [entity, c] : entities) {
                if (html.substr(i).starts_with(entity)) {
                    text += c;
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                return std::nullopt;
            }
        } else {
            text += html[i++];
        }
    }
    return text;
}

} // namespace visible
