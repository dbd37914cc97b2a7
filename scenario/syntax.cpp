/*
 * Splits one scenario line into tokens with the engine's scanner and turns them into coloured
 * spans. TokenizeLine scans only the part before the first '^' and then adds the remainder as one
 * Include token. HeadOf and EndsScenario look only at the first token. ClassifyLine combines the
 * three: it gives a head line's first two tokens the Head and Label colours and leaves words,
 * delimiters and stray bytes uncoloured.
 */
#include "scenario/syntax.h"

#include "engine/chars.h"
#include "engine/keywords.h"
#include "engine/scanner.h"

namespace mirvol {

namespace {

bool IsHead(char c) { return chars::IsEntryHead(c); }

}  // namespace

std::vector<LineToken> TokenizeLine(std::string_view line) {
    std::vector<LineToken> tokens;
    const int size = static_cast<int>(line.size());
    // Only the first '^' counts, and the include token takes everything after it, further carets
    // included. Example: a caret at offset 7 of a 12-byte line gives limit 7 and an Include token
    // at 7 of length 5.
    const std::size_t caret = line.find('^');
    const int limit = caret == std::string_view::npos ? size : static_cast<int>(caret);
    const auto at = [&](int i) { return static_cast<unsigned char>(line[static_cast<std::size_t>(i)]); };
    const auto piece = [&](int from, int to) {
        return std::string(line.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
    };
    // Read as the game reads it, up to the include mark; a token's text is
    // taken whole from the line.
    const std::string text(line.substr(0, static_cast<std::size_t>(limit)));
    // The copy is a prefix of the line, so offsets from base are offsets in the line, and the
    // scanner never sees the caret or anything after it.
    const char* const base = text.c_str();
    Token read;
    for (const char* p = base;;) {
        const TokenSpan span = ScanToken(p, read, WordClasses::KeywordsOnly);
        const int start = static_cast<int>(span.start - base);
        if (start >= limit) break;
        LineToken token{start, span.length, LineTokenKind::Other, 0, {}};
        // A quote the caret cuts keeps the scanner's length; its text loses only the opening
        // quote.
        if (span.unclosed && limit < size) {
            // The include line goes on where the quote stands.
            token.kind = LineTokenKind::Quoted;
            token.text = piece(start + 1, start + span.length);
        } else if (span.unclosed) {
            token.kind = LineTokenKind::UnclosedQuote;
            // Without a caret, limit equals size, so this token runs to the line's end and the
            // loop stops right after it.
            token.length = size - start;
            token.text = piece(start + 1, size);
        } else if (read.Kind == TokenKind::Quoted) {
            token.kind = LineTokenKind::Quoted;
            token.text = piece(start + 1, start + span.length - 1);
        } else if (read.Kind == TokenKind::Number || read.Kind == TokenKind::Word ||
                   read.Kind == TokenKind::Keyword) {
            token.kind = read.Kind == TokenKind::Number    ? LineTokenKind::Number
                         : read.Kind == TokenKind::Keyword ? LineTokenKind::Keyword
                                                           : LineTokenKind::Word;
            token.code = read.Kind == TokenKind::Keyword ? read.Code : 0;
            token.text = piece(start, start + span.length);
            if (read.Kind != TokenKind::Number)
                for (char& ch : token.text) ch = chars::ToLowerChar(ch);
        } else if (read.Kind == TokenKind::Delimiter && read.Code == 0) {
            // Only delimiters read with code 0 become Delimiter tokens; any other falls to the
            // one-byte Other token below.
            token.kind = LineTokenKind::Delimiter;
            token.text = piece(start, start + 1);
        } else {
            // A character that starts no token, a line's end or a NUL inside
            // the line: one character of its own.
            token.length = 1;
            // Forcing a length of 1 makes an Other token move p on by one byte, so the scan cannot
            // stall on it.
            token.text = piece(start, start + 1);
        }
        const int end = start + token.length;
        tokens.push_back(std::move(token));
        if (end >= limit) break;
        p = base + end;
    }
    if (limit < size) {
        LineToken include{limit, size - limit, LineTokenKind::Include, 0, {}};
        // Blanks are dropped anywhere in the name, not only at its ends, and the '^' itself is
        // skipped.
        for (int i = limit + 1; i < size; ++i)
            if (!chars::IsBlank(at(i))) include.text += line[static_cast<std::size_t>(i)];
        tokens.push_back(std::move(include));
    }
    return tokens;
}

char HeadOf(const std::vector<LineToken>& tokens) {
    if (tokens.empty() || tokens[0].kind != LineTokenKind::Delimiter) return 0;
    // A Delimiter token's text is always its one character, so reading index 0 is safe here.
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
        // Head and Label replace the token's own kind, so a keyword standing as the label is
        // coloured Label.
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
            // Words, delimiters and Other tokens get no span, so the gaps between spans stay
            // uncoloured.
            default: continue;
            }
        }
        result.spans.push_back({t.start, t.length, kind});
    }
    return result;
}

}  // namespace mirvol
