/*
 * Packs a scenario and the scenarios its continuations reach into a player page and writes that
 * page. CollectWebGame turns the collected files into named entries and stores each file's bytes
 * once. WebPage base64-encodes the entries into a JSON object, hashes the files array into the
 * saves key and puts the object at the runtime page's mark. ExportWebPage runs every refusal check
 * first and writes only at the end; FindWebRuntime locates the runtime page to give it.
 */
#include "scenario/web_page.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/files.h"
#include "scenario/file_write.h"
#include "scenario/game_files.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

// A whole file, or nothing when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& path, FileUse use) {
    std::string bytes;
    // Any status other than Read, not only a missing file, gives nothing.
    if (ReadFileBytes(path.string(), bytes, use) != ReadStatus::Read) return std::nullopt;
    return bytes;
}

// A byte string as a JSON string of base64 text.
std::string Base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Each full group of three bytes gives four digits, taken from the high six bits down.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(n >> shift) & 63];
    }
    // One byte left gives two digits and "=="; two bytes give three digits and "=". Example: 4
    // input bytes give 4 + 4 = 8 characters.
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

// The name of a game's saves in the browser: a 64-bit hash of the packed
// files' text (two 32-bit multiplicative hashes mixed), as 16 hexadecimal
// digits.  Pages published before computed it in the browser, over the
// same text: it must not change, or their players' saves are not found.
std::string SavesKey(std::string_view text) {
    std::uint32_t h1 = 0xdeadbeefu;
    std::uint32_t h2 = 0x41c6ce57u;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        h1 = (h1 ^ c) * 2654435761u;
        h2 = (h2 ^ c) * 1597334677u;
    }
    // The mix of h2 uses h1 after h1 has already been mixed, so these two lines must keep their
    // order.
    h1 = ((h1 ^ (h1 >> 16)) * 2246822507u) ^ ((h2 ^ (h2 >> 13)) * 3266489909u);
    h2 = ((h2 ^ (h2 >> 16)) * 2246822507u) ^ ((h1 ^ (h1 >> 13)) * 3266489909u);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key;
    // h2 is written first, and each half is 8 digits from its highest nibble, 16 in all.
    for (const std::uint32_t h : {h2, h1})
        for (int shift = 28; shift >= 0; shift -= 4) key += kDigits[(h >> shift) & 15];
    return key;
}

}  // namespace

std::vector<WebGameFile> CollectWebGame(const std::string& game, std::vector<std::string>& missing,
                                        std::string* error) {
    GameFiles collected = CollectGameFiles(game);
    // missing is filled even when the game cannot be read.
    missing = collected.missing;
    std::vector<WebGameFile> files;
    if (!collected.error.empty()) {
        if (error) *error = collected.error;
        return files;
    }
    // Which page entry holds a file's bytes, by its index in `collected`.
    std::vector<int> entry(collected.files.size(), -1);
    // The game's own file is always the first entry, named by its file name without its folder.
    files.push_back({fs::path(game).filename().string(), std::move(collected.files[0].encoded), -1});
    entry[0] = 0;
    for (const auto& continuation : collected.continuations) {
        const std::string& name = continuation.first;
        const std::size_t at = continuation.second;
        const auto same = std::find_if(files.begin(), files.end(),
                                       [&name](const WebGameFile& f) { return f.name == name; });
        if (same != files.end()) {
            const int held = static_cast<int>(same - files.begin());
            // The same name finding the same file again adds nothing; a name finding a different
            // file refuses the whole game. Example: continuations ("b",1), ("c",1), ("b",2) give b
            // with the bytes, then c with sameAs 1, then the error naming b.
            if (entry[at] == held) continue;
            if (error) *error = std::string(kWebNameTwiceText) + " " + name;
            return {};
        }
        if (entry[at] >= 0) {
            // A file already packed under another name is referred to by that entry's index, so
            // its bytes are stored once.
            files.push_back({name, {}, entry[at]});
        } else {
            entry[at] = static_cast<int>(files.size());
            // entry[at] is set before the move, so the emptied bytes in collected are never read
            // again.
            files.push_back({name, std::move(collected.files[at].encoded), -1});
        }
    }
    return files;
}

std::string WebPage(std::string_view runtimePage, const std::vector<WebGameFile>& files,
                    WebPageUse use, std::string_view firstBlock) {
    // {"files":[["NAME","BYTES"],...],"key":"KEY"}: both in base64, so
    // that nothing in them can end the page's script element, and the name
    // of the game's saves; then "first":"BLOCK" (base64) when the page
    // draws its start before its runtime is ready, and "tests":true in a
    // page for tests.
    std::string packed = "[";
    // A file that another name already brought: [NAME, its index].
    for (const WebGameFile& file : files) {
        if (&file != &files.front()) packed += ',';
        packed += "[\"" + Base64(file.name) + "\",";
        packed += file.sameAs >= 0 ? std::to_string(file.sameAs) : "\"" + Base64(file.bytes) + "\"";
        packed += "]";
    }
    packed += ']';
    // The key is hashed over the packed files array only, so the first block and the tests flag do
    // not change where saves are kept.
    std::string game = "{\"files\":" + packed + ",\"key\":\"" + SavesKey(packed) + "\"";
    if (!firstBlock.empty()) game += ",\"first\":\"" + Base64(firstBlock) + "\"";
    if (use == WebPageUse::Tests) game += ",\"tests\":true";
    game += '}';
    std::string page(runtimePage);
    const std::size_t mark = page.find(kWebGameMark);
    // Only the first mark is replaced; a page without one comes back unchanged.
    if (mark != std::string::npos) page.replace(mark, kWebGameMark.size(), game);
    return page;
}

std::string FindWebRuntime(const std::string& installedDir) {
    std::error_code ec;
    // When the program's path cannot be read from /proc/self/exe, only installedDir is tried.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) candidates.push_back(program.parent_path().parent_path() / "share/mirvol/web");
    if (!installedDir.empty()) candidates.emplace_back(installedDir);
    for (const fs::path& dir : candidates) {
        const fs::path page = dir / kWebRuntimeName;
        // The first candidate that holds a regular runtime file wins, so the one beside the
        // program comes before installedDir.
        if (fs::is_regular_file(page, ec)) return page.string();
    }
    return {};
}

WebExport ExportWebPage(const std::string& game, const std::string& runtime,
                        const std::string& target, const WebExportOptions& options) {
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
    if (!CanReadRegularFile(game)) {
        result.error = kWebNoGameText;
        return result;
    }
    // With loadChecked set, the load is skipped and refused stays empty.
    if (const std::optional<LoadFailure> refused =
            options.loadChecked ? std::nullopt : LoadFailureOf(game)) {
        result.error = refused->text;
        result.place = refused->place;
        return result;
    }
    std::string error;
    const std::vector<WebGameFile> files = CollectWebGame(game, result.missing, &error);
    if (files.empty()) {
        result.error = error.empty() ? std::string(kWebNoGameText) : error;
        return result;
    }
    // The game is collected again here for the paths and identities of its files.
    const GameFiles collected = CollectGameFiles(game);
    std::vector<std::string> paths;
    for (const GameFile& file : collected.files) paths.push_back(file.path);
    // outside is filled even when allowOutside lets the export go on.
    result.outside = FilesOutsideFolder(paths, game);
    if (!result.outside.empty() && !options.allowOutside) {
        result.error = kWebOutsideText;
        return result;
    }
    // This is the last check before writing, so every refusal leaves the target untouched.
    const WriteRefusal refusal = CheckReplace(target, collected.Identities(), options.writeProtected);
    if (refusal != WriteRefusal::None) {
        result.error = WriteRefusalText(refusal);
        return result;
    }
    // The page is built only once every check has passed; a failed ReplaceFile leaves written
    // false.
    if (!ReplaceFile(target, WebPage(*page, files, options.use, options.firstBlock))) {
        result.error = kWebWriteFailedText;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace mirvol
