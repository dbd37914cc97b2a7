#include "scenario/web_page.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/codepage.h"
#include "engine/encoding.h"
#include "engine/files.h"
#include "engine/keywords.h"
#include "engine/lookup.h"
#include "engine/reader.h"
#include "engine/state.h"
#include "scenario/encoder.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

// A whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& path, FileUse use) {
    std::string bytes;
    if (ReadFileBytes(path.string(), bytes, use) != ReadStatus::Read) return std::nullopt;
    return bytes;
}

// The scenario encoded with its includes, as the encoder writes it.
std::optional<std::string> Encoded(const fs::path& source) {
    std::error_code ec;
    if (!fs::is_regular_file(source, ec)) return std::nullopt;
    std::string pattern = (fs::temp_directory_path(ec) / "mirvol-page-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::nullopt;
    ::close(fd);
    std::optional<std::string> bytes;
    if (EncodeScenario(source.string(), pattern)) bytes = ReadFile(pattern, FileUse::Scenario);
    fs::remove(pattern, ec);
    return bytes;
}

// Ends a word or a number as the scenario reader ends one.
bool EndsRun(char c) {
    static constexpr std::string_view kEnds{" ;#$@[],+-<>/*%^=()\t\r\0", 22};
    return kEnds.find(c) != std::string_view::npos;
}

bool StartsWord(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
}

// The file names that follow a continuation keyword in an encoded scenario,
// read as the player's reader reads the token there: a quoted text as it
// stands, a word folded to small letters, each cut to a token's length.
std::vector<std::string> ContinuationNames(const std::string& encoded) {
    const std::string text = DosToWin(DecodeBytes(encoded));
    std::vector<std::string> names;
    bool afterKeyword = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        std::string token;
        bool keyword = false;
        if (c == '"') {
            const std::size_t end = text.find_first_of(std::string_view("\"\r\0", 3), i + 1);
            token = text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1);
            i = end == std::string::npos ? text.size() : end + 1;
        } else if (StartsWord(static_cast<unsigned char>(c)) || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < text.size() && !EndsRun(text[i])) ++i;
            token = text.substr(start, i - start);
            if (StartsWord(static_cast<unsigned char>(c))) {
                ToLower(token.data());
                keyword = KeywordCode(MakeKey(token.c_str())) == kw::Continuation;
            }
        } else {
            ++i;  // a line end, a delimiter or a character no token begins with
        }
        if (afterKeyword && !token.empty())
            names.push_back(token.substr(0, kTokenSize - 1));
        afterKeyword = keyword;
    }
    return names;
}

// A byte string as a JSON string of base64 text.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(n >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::vector<WebGameFile> CollectWebGame(const std::string& game, std::vector<std::string>& missing) {
    std::vector<WebGameFile> files;
    std::optional<std::string> first = Encoded(game);
    if (!first) return files;
    files.push_back({fs::path(game).filename().string(), std::move(*first)});
    std::vector<fs::path> folders{fs::path(game).parent_path()};
    for (std::size_t f = 0; f < files.size(); ++f) {
        for (const std::string& name : ContinuationNames(files[f].bytes)) {
            bool known = false;
            for (const WebGameFile& file : files) known = known || file.name == name;
            for (const std::string& gone : missing) known = known || gone == name;
            if (known) continue;
            fs::path path = name;
            std::optional<std::string> bytes = Encoded(path);
            if (!bytes && path.is_relative() && !folders[f].empty()) {
                path = folders[f] / name;
                bytes = Encoded(path);
            }
            if (!bytes) {
                missing.push_back(name);
                continue;
            }
            files.push_back({name, std::move(*bytes)});
            folders.push_back(path.parent_path());
        }
    }
    return files;
}

std::string WebPage(std::string_view runtimePage, const std::vector<WebGameFile>& files,
                    WebPageUse use) {
    // {"files":[["NAME","BYTES"],...]}: both in base64, so that nothing in
    // them can end the page's script element; then "tests":true in a page
    // for tests.
    std::string game = "{\"files\":[";
    for (const WebGameFile& file : files) {
        if (&file != &files.front()) game += ',';
        game += "[\"" + Base64(file.name) + "\",\"" + Base64(file.bytes) + "\"]";
    }
    game += ']';
    if (use == WebPageUse::Tests) game += ",\"tests\":true";
    game += '}';
    std::string page(runtimePage);
    const std::size_t mark = page.find(kWebGameMark);
    if (mark != std::string::npos) page.replace(mark, kWebGameMark.size(), game);
    return page;
}

std::string FindWebRuntime(const std::string& installedDir) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(program.parent_path().parent_path() / "share/mirvol/web");
    if (!installedDir.empty()) candidates.emplace_back(installedDir);
    for (const fs::path& dir : candidates) {
        const fs::path page = dir / kWebRuntimeName;
        if (fs::is_regular_file(page, ec)) return page.string();
    }
    return {};
}

WebExport ExportWebPage(const std::string& game, const std::string& runtime,
                        const std::string& target, WebPageUse use) {
    WebExport result;
    const std::optional<std::string> page = runtime.empty() ? std::nullopt : ReadFile(runtime, FileUse::Page);
    if (!page) {
        result.error = kWebNoRuntimeText;
        return result;
    }
    if (page->find(kWebGameMark) == std::string::npos) {
        result.error = kWebBadRuntimeText;
        return result;
    }
    const std::vector<WebGameFile> files = CollectWebGame(game, result.missing);
    if (files.empty()) {
        result.error = kWebNoGameText;
        return result;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    const std::string html = WebPage(*page, files, use);
    out.write(html.data(), static_cast<std::streamsize>(html.size()));
    out.close();
    if (out.fail()) {
        result.error = kWebWriteFailedText;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace mirvol
