#include "scenario/game_files.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "engine/codepage.h"
#include "engine/encoding.h"
#include "engine/errors.h"
#include "engine/includes.h"
#include "engine/keywords.h"
#include "engine/loader.h"
#include "engine/output.h"
#include "engine/scanner.h"
#include "engine/recorder.h"
#include "engine/snapshot.h"
#include "engine/state.h"
#include "scenario/encoder.h"
#include "scenario/file_kind.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

// The index of the file with this identity in `files`, or files.size().
std::size_t IndexOf(const std::vector<GameFile>& files, const FileIdentity& identity) {
    std::size_t i = 0;
    while (i < files.size() && !(files[i].identity == identity)) ++i;
    return i;
}

// Adds the files of one encoded scenario to the game; the index of the
// scenario's own file.  False in `fits` when the budget is spent.
std::size_t AddScenario(GameFiles& game, EncodedScenario&& encoded, std::size_t& spent) {
    spent += encoded.bytes.size();
    std::size_t own = game.files.size();
    for (std::size_t i = 0; i < encoded.files.size(); ++i) {
        const std::size_t at = IndexOf(game.files, encoded.identities[i]);
        if (at == game.files.size()) game.files.push_back({encoded.files[i], encoded.identities[i], {}});
        if (i == 0) own = at;
    }
    game.files[own].encoded = std::move(encoded.bytes);
    return own;
}

// A source file's kind when the player cannot take it for a scenario.
std::optional<LoadFailure> NoScenarioText(const std::string& file) {
    std::string bytes;
    if (ReadFileBytes(file, bytes) != ReadStatus::Read) return std::nullopt;
    const FileCheck check = CheckScenarioBytes(bytes);
    std::string_view text;
    if (check.kind == FileKind::Utf8 || (check.kind == FileKind::Unmappable && check.unicode))
        text = "Файл в кодировке UTF-8, а сценарий пишется в кодировке 866"_cp;
    else if (check.kind == FileKind::Binary)
        text = "Двоичный файл, а не сценарий"_cp;
    else
        return std::nullopt;
    SourcePlace place{file, static_cast<int>(check.at.line ? check.at.line : 1),
                      static_cast<int>(check.at.column ? check.at.column : 1), {}};
    return LoadFailure{std::string(text), "Error", std::move(place)};
}

}  // namespace

// The file names that follow a continuation keyword in an encoded scenario,
// read as the player's reader reads the token there: a quoted text as it
// stands, a word folded to small letters, each cut to a token's length.
std::vector<std::string> ContinuationNames(const std::string& encoded) {
    const std::string text = DosToWin(DecodeBytes(encoded));
    const char* const end = text.c_str() + text.size();
    std::vector<std::string> names;
    bool afterKeyword = false;
    Token token;
    for (const char* p = text.c_str();;) {
        const TokenSpan span = ScanToken(p, token, WordClasses::KeywordsOnly);
        if (span.start >= end) break;
        const bool named = token.Kind == TokenKind::Quoted || token.Kind == TokenKind::Number ||
                           token.Kind == TokenKind::Word || token.Kind == TokenKind::Keyword;
        if (afterKeyword && named && token.Text[0]) names.emplace_back(token.Text);
        afterKeyword = token.Kind == TokenKind::Keyword && token.Code == kw::Continuation;
        // A character no token begins with (a NUL inside the text too) is passed by.
        p = span.length ? span.next() : span.start + 1;
    }
    return names;
}

std::vector<FileIdentity> GameFiles::Identities() const {
    std::vector<FileIdentity> ids;
    ids.reserve(files.size());
    for (const GameFile& file : files) ids.push_back(file.identity);
    return ids;
}

GameFiles CollectGameFiles(const std::string& scenario) {
    GameFiles game;
    EncodedScenario first = EncodeInMemory(scenario);
    if (!first.error.empty()) {
        game.error = std::move(first.error);
        return game;
    }
    std::size_t spent = 0;
    AddScenario(game, std::move(first), spent);
    // The scenarios in the order met; each one's continuations are looked
    // up from its own folder, as the player does when it plays it.
    std::vector<std::size_t> scenarios{0};
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
        const GameFile& playing = game.files[scenarios[s]];
        const fs::path folder = fs::path(playing.path).parent_path();
        for (const std::string& name : ContinuationNames(playing.encoded)) {
            const std::optional<fs::path> found = FindContinuationFile(name, folder);
            FileIdentity identity;
            if (!found || !IdentityOf(found->string(), identity)) {
                bool known = false;
                for (const std::string& gone : game.missing) known = known || gone == name;
                if (!known) game.missing.push_back(name);
                continue;
            }
            std::size_t at = IndexOf(game.files, identity);
            if (at == game.files.size() || game.files[at].encoded.empty()) {
                EncodedScenario next = EncodeInMemory(found->string());
                if (!next.error.empty()) {
                    game.error = std::move(next.error);
                    return game;
                }
                if (spent + next.bytes.size() > kMaxGameEncodedBytes) {
                    game.error = kEncodeTooLargeText;
                    return game;
                }
                at = AddScenario(game, std::move(next), spent);
                scenarios.push_back(at);
            }
            bool known = false;
            for (const auto& [said, file] : game.continuations) known = known || (said == name && file == at);
            if (!known) game.continuations.emplace_back(name, at);
        }
    }
    return game;
}

std::vector<std::string> FilesOutsideFolder(const std::vector<std::string>& files,
                                            const std::string& scenario) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(scenario, ec), ec).parent_path();
    std::vector<std::string> outside;
    for (const std::string& file : files) {
        const fs::path where = fs::weakly_canonical(fs::absolute(file, ec), ec);
        const fs::path relative = where.lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..") outside.push_back(file);
    }
    return outside;
}

std::optional<LoadFailure> LoadFailureOf(const std::string& scenario) {
    RecordingDisplay shown;
    Display* const display = g.Out;
    GameSnapshot game;
    const bool playing = HasScenarioText();
    if (playing) TakeSnapshot(game);
    SetDisplay(&shown);
    bool loaded = false;
    std::vector<std::string> sources;
    try {
        loaded = LoadScenario(scenario.c_str());
        sources = g.Sources.files;
    } catch (const ScriptFailure&) {
        loaded = false;  // its box says why
    } catch (const std::exception&) {
        loaded = false;
    }
    if (playing)
        PutBack(game);
    else
        ReleaseScenarioText();
    SetDisplay(display);
    if (!loaded) {
        LoadFailure failure{std::string(FailureText()), "Error", {}};
        // The last box is the one that ended the load (a note on a text
        // cut short may come before it).
        if (!shown.boxes.empty()) {
            failure.text = shown.boxes.back().text;
            failure.caption = shown.boxes.back().caption;
            if (shown.places.size() == shown.boxes.size()) failure.place = shown.places.back();
        }
        return failure;
    }
    for (const std::string& file : sources)
        if (std::optional<LoadFailure> failure = NoScenarioText(file)) return failure;
    return std::nullopt;
}

}  // namespace mirvol
