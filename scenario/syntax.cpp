#include "scenario/syntax.h"

#include "engine/chars.h"
#include "engine/keywords.h"
#include "engine/lookup.h"

namespace mirvol {

namespace {

bool IsHead(char c) { return c == '#' || c == '$' || c == '@'; }

}  // namespace

std::vector<LineToken> TokenizeLine(std::string_view line) {
    std::vector<LineToken> tokens;
    const int size = static_cast<int>(line.size());
    const std::size_t caret = line.find('^');
    const int limit = caret == std::string_view::npos ? size : static_cast<int>(caret);
    const auto at = [&](int i) { return static_cast<unsigned char>(line[static_cast<std::size_t>(i)]); };
    const auto piece = [&](int from, int to) {
        return std::string(line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    };
    int pos = 0;
    while (pos < limit) {
        if (chars::IsBlank(at(pos))) {
            ++pos;
            continue;
        }
        const unsigned char c = at(pos);
        const int start = pos;
        LineToken token{start, 0, LineTokenKind::Other, 0, {}};
        if (c == '"') {
            int q = pos + 1;
            while (q < limit && at(q) != '"') ++q;
            if (q < limit || limit < size) {
                // Closed, or the include line goes on where the quote stands.
                token.kind = LineTokenKind::Quoted;
                token.text = piece(start + 1, q);
                pos = q < limit ? q + 1 : limit;
            } else {
                token.kind = LineTokenKind::UnclosedQuote;
                token.text = piece(start + 1, size);
                pos = size;
            }
        } else if (chars::IsDelimiter(c)) {
            token.kind = LineTokenKind::Delimiter;
            token.text = piece(start, ++pos);
        } else if (chars::IsDigit(c) || chars::IsWordStart(c)) {
            while (pos < limit && !chars::IsTerminator(at(pos))) ++pos;
            token.text = piece(start, pos);
            if (chars::IsDigit(c)) {
                token.kind = LineTokenKind::Number;
            } else {
                for (char& ch : token.text) ch = chars::ToLowerChar(ch);
                token.code = KeywordCode(MakeKey(token.text.c_str()));
                token.kind = token.code ? LineTokenKind::Keyword : LineTokenKind::Word;
            }
        } else {
            token.text = piece(start, ++pos);
        }
        token.length = pos - start;
        tokens.push_back(std::move(token));
    }
    if (limit < size) {
        LineToken include{limit, size - limit, LineTokenKind::Include, 0, {}};
        for (int i = limit + 1; i < size; ++i)
            if (!chars::IsBlank(at(i))) include.text += line[static_cast<std::size_t>(i)];
        tokens.push_back(std::move(include));
    }
    return tokens;
}

char HeadOf(const std::vector<LineToken>& tokens) {
    if (tokens.empty() || tokens[0].kind != LineTokenKind::Delimiter) return 0;
    const char c = tokens[0].text[0];
    return IsHead(c) ? c : 0;
}

bool EndsScenario(const std::vector<LineToken>& tokens) {
    return !tokens.empty() && tokens[0].kind == LineTokenKind::Keyword &&
           tokens[0].code == kw::EndOfScenario;
}

LineSyntax ClassifyLine(std::string_view line, bool unread) {
    LineSyntax result;
    if (unread) {
        if (!line.empty()) result.spans.push_back({0, static_cast<int>(line.size()), SyntaxKind::Unread});
        return result;
    }
    const std::vector<LineToken> tokens = TokenizeLine(line);
    result.endsScenario = EndsScenario(tokens);
    const bool head = HeadOf(tokens) != 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const LineToken& t = tokens[i];
        SyntaxKind kind;
        if (head && i == 0) {
            kind = SyntaxKind::Head;
        } else if (head && i == 1 && t.kind != LineTokenKind::Include &&
                   t.kind != LineTokenKind::UnclosedQuote) {
            kind = SyntaxKind::Label;
        } else {
            switch (t.kind) {
            case LineTokenKind::Keyword: kind = SyntaxKind::Keyword; break;
            case LineTokenKind::Quoted: kind = SyntaxKind::Quoted; break;
            case LineTokenKind::Number: kind = SyntaxKind::Number; break;
            case LineTokenKind::Include: kind = SyntaxKind::Include; break;
            case LineTokenKind::UnclosedQuote: kind = SyntaxKind::UnclosedQuote; break;
            default: continue;
            }
        }
        result.spans.push_back({t.start, t.length, kind});
    }
    return result;
}

}  // namespace mirvol
