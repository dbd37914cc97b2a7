/*
 * Resolves the file names of include lines and continuations to paths of existing regular files.
 * IsRegular uses the error_code overload, so an inaccessible path gives false instead of throwing.
 * FindContinuationFile first looks a name up as FindIncludeFile does, then retries it with the
 * extension ".scc".
 */
#include "engine/includes.h"

#include <system_error>

namespace mirvol {

namespace fs = std::filesystem;

namespace {

bool IsRegular(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

}  // namespace

std::optional<fs::path> FindIncludeFile(const std::string& name, const fs::path& folder,
                                        const fs::path& gameFolder) {
    if (name.empty()) return std::nullopt;
    const fs::path path(name);
    // For example, "lib.txt" with gameFolder "games/g" tries "games/g/lib.txt" first, then
    // `folder`/"lib.txt".
    const fs::path first = path.is_relative() && !gameFolder.empty() ? gameFolder / path : path;
    if (IsRegular(first)) return first;
    if (path.is_relative() && !folder.empty() && IsRegular(folder / path)) return folder / path;
    return std::nullopt;
}

std::optional<fs::path> FindContinuationFile(const std::string& name, const fs::path& folder,
                                             const fs::path& gameFolder) {
    if (std::optional<fs::path> found = FindIncludeFile(name, folder, gameFolder)) return found;
    if (name.empty()) return std::nullopt;
    fs::path encoded(name);
    // A name already ending in ".scc" would only be looked up again unchanged, so there is no
    // second lookup; "end.txt" becomes "end.scc".
    if (encoded.extension() == ".scc") return std::nullopt;
    encoded.replace_extension(".scc");
    return FindIncludeFile(encoded.string(), folder, gameFolder);
}

}  // namespace mirvol
