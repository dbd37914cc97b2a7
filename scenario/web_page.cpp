#include "scenario/web_page.h"

#include <algorithm>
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
    if (ReadFileBytes(path.string(), bytes, use) != ReadStatus::Read) return std::nullopt;
    return bytes;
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

std::vector<WebGameFile> CollectWebGame(const std::string& game, std::vector<std::string>& missing,
                                        std::string* error) {
    GameFiles collected = CollectGameFiles(game);
    missing = collected.missing;
    std::vector<WebGameFile> files;
    if (!collected.error.empty()) {
        if (error) *error = collected.error;
        return files;
    }
    // Which page entry holds a file's bytes, by its index in `collected`.
    std::vector<int> entry(collected.files.size(), -1);
    files.push_back({fs::path(game).filename().string(), std::move(collected.files[0].encoded), -1});
    entry[0] = 0;
    for (const auto& continuation : collected.continuations) {
        const std::string& name = continuation.first;
        const std::size_t at = continuation.second;
        const auto same = std::find_if(files.begin(), files.end(),
                                       [&name](const WebGameFile& f) { return f.name == name; });
        if (same != files.end()) {
            const int held = static_cast<int>(same - files.begin());
            if (entry[at] == held) continue;
            if (error) *error = std::string(kWebNameTwiceText) + " " + name;
            return {};
        }
        if (entry[at] >= 0) {
            files.push_back({name, {}, entry[at]});
        } else {
            entry[at] = static_cast<int>(files.size());
            files.push_back({name, std::move(collected.files[at].encoded), -1});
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
    // A file that another name already brought: [NAME, its index].
    for (const WebGameFile& file : files) {
        if (&file != &files.front()) game += ',';
        game += "[\"" + Base64(file.name) + "\",";
        game += file.sameAs >= 0 ? std::to_string(file.sameAs) : "\"" + Base64(file.bytes) + "\"";
        game += "]";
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
    const GameFiles collected = CollectGameFiles(game);
    std::vector<std::string> paths;
    for (const GameFile& file : collected.files) paths.push_back(file.path);
    result.outside = FilesOutsideFolder(paths, game);
    if (!result.outside.empty() && !options.allowOutside) {
        result.error = kWebOutsideText;
        return result;
    }
    const WriteRefusal refusal = CheckReplace(target, collected.Identities(), options.writeProtected);
    if (refusal != WriteRefusal::None) {
        result.error = WriteRefusalText(refusal);
        return result;
    }
    if (!ReplaceFile(target, WebPage(*page, files, options.use))) {
        result.error = kWebWriteFailedText;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace mirvol
