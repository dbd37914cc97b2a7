// Whole-file writes and appends against a file layer that fails on purpose:
// the file ends as the old one or the new one, never a part, and no
// temporary file is left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "scenario/file_write.h"
#include "tests/support/files.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

// What the file layer does wrong in one case.
struct Fault {
    int openErrno = 0;      // refuse creating a new file with this error
    bool oneByteWrites = false;  // every write takes one byte only
    int writeErrnoAfter = -1;   // after this many bytes a write fails (ENOSPC)
    bool fsyncFails = false;
    bool renameFails = false;
};

Fault fault;
long written = 0;

int FaultyOpen(const char* path, int flags, mode_t mode) {
    if (fault.openErrno != 0 && (flags & O_CREAT) && (flags & O_EXCL)) {
        errno = fault.openErrno;
        return -1;
    }
    return ::open(path, flags, mode);
}

ssize_t FaultyWrite(int fd, const void* data, size_t size) {
    if (fault.writeErrnoAfter >= 0 && written >= fault.writeErrnoAfter) {
        errno = ENOSPC;
        return -1;
    }
    if (fault.oneByteWrites && size > 1) size = 1;
    if (fault.writeErrnoAfter >= 0 && written + static_cast<long>(size) > fault.writeErrnoAfter)
        size = static_cast<size_t>(fault.writeErrnoAfter - written);
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) written += n;
    return n;
}

int FaultyFsync(int fd) {
    if (fault.fsyncFails) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int FaultyRename(const char* from, const char* to) {
    if (fault.renameFails) {
        errno = EXDEV;
        return -1;
    }
    return ::rename(from, to);
}

struct WriteCase {
    const char* name;
    Fault fault;
    WriteResult replace;  // what WriteFileAtomically answers
    bool appended;        // whether AppendToFile succeeds
};

class FileWriteTest : public testing::EngineTest, public ::testing::WithParamInterface<WriteCase> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        fault = GetParam().fault;
        written = 0;
        FileWriteCalls() = {FaultyOpen, FaultyWrite, FaultyFsync, FaultyRename};
    }
    void TearDown() override {
        FileWriteCalls() = SystemWriteCalls();
        EngineTest::TearDown();
    }

    // The names in the folder besides the file itself.
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != "game.scn") names.push_back(entry.path().filename());
        return names;
    }
};

TEST_P(FileWriteTest, ReplaceLeavesTheOldFileOrTheNewOne) {
    const std::string file = WriteBytes("game.scn", "old text\r\n");
    const std::string text(5000, 'n');
    const WriteResult result = WriteFileAtomically(file, text);
    EXPECT_EQ(result, GetParam().replace);
    EXPECT_EQ(testing::FileBytes(file), result == WriteResult::Failed ? "old text\r\n" : text);
    EXPECT_TRUE(Others().empty());
}

TEST_P(FileWriteTest, AppendIsWholeOrNothing) {
    const std::string file = WriteBytes("game.scn", "#зал\r\n");
    const std::string entry = "#кухня\r\n ИМЯ \"Кухня\"\r\n";
    const bool appended = AppendToFile(file, entry);
    EXPECT_EQ(appended, GetParam().appended);
    EXPECT_EQ(testing::FileBytes(file), appended ? "#зал\r\n" + entry : "#зал\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileWriteTest,
    ::testing::Values(
        WriteCase{"none", {}, WriteResult::Replaced, true},
        WriteCase{"short_writes", {.oneByteWrites = true}, WriteResult::Replaced, true},
        // A folder that takes no new file: the whole text over the file itself.
        WriteCase{"folder_refuses_new_files", {.openErrno = EACCES}, WriteResult::InPlace, true},
        WriteCase{"no_room_for_a_new_file", {.openErrno = ENOSPC}, WriteResult::Failed, true},
        // Written in place, the disk full midway: the old text is put back.
        WriteCase{"in_place_then_disk_full", {.openErrno = EACCES, .writeErrnoAfter = 7},
                  WriteResult::Failed, false},
        WriteCase{"disk_full_midway", {.writeErrnoAfter = 7}, WriteResult::Failed, false},
        WriteCase{"flush_fails", {.fsyncFails = true}, WriteResult::Failed, false},
        WriteCase{"rename_fails", {.renameFails = true}, WriteResult::Failed, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mirvol
