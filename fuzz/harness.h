// What the fuzz targets share: a private working folder, the files that
// include lines may name, and the checks made after every input.
//
// File access stays inside the working folder: the targets turn every '/'
// of a scenario into '_' before writing it, so an include line or a
// continuation can only name a file in the folder (or the folder itself).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/codepage.h"
#include "engine/cp1251.h"
#include "engine/loader.h"
#include "engine/lookup.h"
#include "engine/recorder.h"
#include "engine/state.h"

namespace mirvol::fuzz {

inline std::filesystem::path& WorkDir() {
    static std::filesystem::path dir;
    return dir;
}

inline void WriteFile(const std::string& name, std::string_view bytes) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

// Encodes plain bytes as the encoded form does.
inline std::string Encoded(std::string_view plain) { return EncodeBytes(plain); }

// Keeps file names inside the working folder.
inline std::string Confined(std::string_view bytes) {
    std::string s(bytes);
    for (char& c : s)
        if (c == '/') c = '_';
    return s;
}

// Keeps every name inside the scratch folder: ".." becomes "._", and a '/'
// that would start a name (after '^' or '"', blanks aside) becomes '_'.
inline std::string Contained(std::string_view bytes) {
    std::string s(bytes);
    char opener = 0;  // '^' or '"' seen, only blanks since
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '.' && i + 1 < s.size() && s[i + 1] == '.') s[i + 1] = '_';
        if (s[i] == '/' && opener) s[i] = '_';
        if (s[i] == '^' || s[i] == '"') opener = s[i];
        else if (s[i] != ' ' && s[i] != '\t') opener = 0;
    }
    return s;
}

// A fresh folder to work in, with the files the seeds' include lines and
// continuations name: "inc" (plain), "enc" (encoded), "loop" (includes
// itself), "next.scn" (a second game) and "dir" (a folder).
inline void EnterWorkDir() {
    char pattern[] = "/tmp/mirvol-fuzz-XXXXXX";
    if (!::mkdtemp(pattern)) std::abort();
    WorkDir() = pattern;
    std::filesystem::current_path(WorkDir());
    // Scenario files hold code page 866.
    auto dos = [](std::string_view win) { return WinToDos(std::string(win)); };
    WriteFile("inc", dos("$лампа\r\n имя \"фонарь\"\r\n поднимается\r\n расположение зал\r\n"_cp));
    WriteFile("enc", Encoded(dos("#подвал\r\n север зал\r\n"_cp)));
    WriteFile("loop", "^loop\r\n");
    WriteFile("next.scn", dos("#финал\r\n выход\r\n"_cp));
    std::filesystem::create_directory("dir");
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(WorkDir(), ec);
    });
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "mirvol fuzz: %s\n", what);
    std::abort();
}

inline bool Terminated(const char* field, std::size_t size) {
    return ::strnlen(field, size) < size;
}

// The state every command must leave behind: fields terminated, nothing
// nested any more, the cursor inside the text.
inline void CheckFields() {
    if (!Terminated(g.CurrentToken.Text, kTokenSize)) Fail("token text overran");
    if (!Terminated(g.CurrentLocation, kLocationSize)) Fail("CurrentLocation overran");
    if (g.IncludeDepth != 0) Fail("include depth not back to 0");
    if (g.RunDepth != 0) Fail("action nesting not back to 0");
    for (int i = 0; i < kTableSlots; ++i) {
        if (!Terminated(g.LocationTable[i].Name, kLabelSize) ||
            !Terminated(g.ActionTable[i].Name, kLabelSize) ||
            !Terminated(g.ItemTable[i].Name, kLabelSize) ||
            !Terminated(g.ItemTable[i].Place, kLabelSize))
            Fail("a table field overran");
    }
    if (HasScenarioText()) {
        const char* text = g.ScenarioText.get();
        const std::size_t length = ::strnlen(text, kTextSize);
        if (length >= static_cast<std::size_t>(kTextSize)) Fail("the text is not terminated");
        if (g.ScanPos < text || g.ScanPos > text + length) Fail("the cursor left the text");
    }
}

// The label indexes answer as the plain searches do.
inline void CheckIndexes() {
    struct Table {
        LabelKind kind;
        const char* (*name)(int);
    };
    const Table tables[] = {
        {LabelKind::Location, [](int i) -> const char* { return g.LocationTable[i].Name; }},
        {LabelKind::Action, [](int i) -> const char* { return g.ActionTable[i].Name; }},
        {LabelKind::Item, [](int i) -> const char* { return g.ItemTable[i].Name; }},
    };
    for (const Table& t : tables) {
        for (int i = 0; i < kTableSlots; ++i) {
            const char* name = t.name(i);
            for (bool firstRunOnly : {false, true})
                if (FindLabel(t.kind, MakeKey(name), firstRunOnly) !=
                    linear::FindLabel(t.kind, name, firstRunOnly))
                    Fail("a label index is out of step with its table");
        }
    }
}

// Everything an input must leave behind.
inline void CheckState() {
    CheckFields();
    CheckIndexes();
}

}  // namespace mirvol::fuzz
