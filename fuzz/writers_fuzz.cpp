// The writers that save, append and encode, against a file layer that
// fails: short writes, a full disk (ENOSPC), a refused file (EACCES).
//
// Input: the first bytes plan the faults, one byte per call of the file
// layer (0..3: the call works, 4: a write writes half, 5: ENOSPC,
// 6: EACCES, 7: EIO; the high bits are ignored), until the byte 0xFF; the
// rest is the text written (Windows-1251 lines).  Whatever fails, a writer
// that reports success has written exactly its text, and one that reports
// failure has left the old file as it was (an append may leave what it
// wrote after the old bytes, never less than them).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/codepage.h"
#include "fuzz/harness.h"
#include "scenario/encoder.h"
#include "scenario/entries.h"
#include "scenario/file_write.h"
#include "scenario/scenario_file.h"

using namespace mirvol;

namespace {

std::string_view g_plan;  // one byte per call still to come

// The fault planned for the next call: 0 none, else the errno (or -1 for a
// short write).
int NextFault() {
    if (g_plan.empty()) return 0;
    const int code = static_cast<unsigned char>(g_plan.front()) & 7;
    g_plan.remove_prefix(1);
    switch (code) {
    case 4: return -1;
    case 5: return ENOSPC;
    case 6: return EACCES;
    case 7: return EIO;
    default: return 0;
    }
}

int FaultyOpen(const char* path, int flags, mode_t mode) {
    const int fault = NextFault();
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return ::open(path, flags, mode);
}

ssize_t FaultyWrite(int fd, const void* data, size_t size) {
    const int fault = NextFault();
    if (fault == -1) return ::write(fd, data, size / 2);
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return ::write(fd, data, size);
}

int FaultyFsync(int fd) {
    const int fault = NextFault();
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return ::fsync(fd);
}

int FaultyRename(const char* from, const char* to) {
    const int fault = NextFault();
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return ::rename(from, to);
}

std::string Read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Nothing but the named files in the folder: no temporary file is left.
void CheckNoLeftovers() {
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().starts_with(".") && e.is_regular_file())
            fuzz::Fail("a temporary file was left behind");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir();
    FileWriteCalls() = {FaultyOpen, FaultyWrite, FaultyFsync, FaultyRename};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xff');
    g_plan = input.substr(0, split == std::string_view::npos ? 0 : split);
    const std::string text(split == std::string_view::npos ? input : input.substr(split + 1));
    const std::vector<std::string> lines = MemoLines(text);
    const std::string old = "#old\r\n";

    // Saving: the whole file or the old one.
    fuzz::WriteFile("save.scn", old);
    if (WriteScenarioLines("save.scn", lines)) {
        std::string expected;
        for (const std::string& l : lines) expected += WinToDos(l) + "\r\n";
        if (Read("save.scn") != expected) fuzz::Fail("a save reported done wrote something else");
    } else if (Read("save.scn") != old) {
        fuzz::Fail("a failed save changed the file");
    }

    // Appending an item entry: the old bytes always stay in front.
    fuzz::WriteFile("append.scn", old);
    ItemFields item;
    item.label = lines.empty() ? "x" : lines[0];
    item.description = lines;
    const AddResult added = AddItem("append.scn", item);
    const std::string appended = Read("append.scn");
    if (!appended.starts_with(old)) fuzz::Fail("an append lost the old text");
    if (added != AddResult::Added && added != AddResult::WriteFailed && added != AddResult::EmptyLabel)
        fuzz::Fail("an append answered oddly");

    // Encoding: the whole target or the old one.
    fuzz::WriteFile("source.scn", WinToDos(text));
    fuzz::WriteFile("out.scc", "old");
    const EncodeResult encoded = EncodeScenarioReport("source.scn", "out.scc");
    const std::string target = Read("out.scc");
    if (encoded.ok ? !IsEncoded(target) : target != "old")
        fuzz::Fail(encoded.ok ? "an encoding reported done wrote no encoded file"
                              : "a failed encoding changed the target");
    CheckNoLeftovers();
    g_plan = {};
    return 0;
}
