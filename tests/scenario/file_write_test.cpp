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

#include "engine/files.h"
#include "scenario/file_write.h"
#include "tests/support/files.h"
#include "tests/support/hostile.h"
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

TEST_P(FileWriteTest, AnEmptyAppendMakesAMissingFileAndLeavesAnotherAsItIs) {
    EXPECT_TRUE(AppendToFile((dir / "new.scn").string(), {}));
    EXPECT_EQ(testing::FileBytes((dir / "new.scn").string()), "");
    const std::string file = WriteBytes("game.scn", "#зал\r\n");
    EXPECT_TRUE(AppendToFile(file, {}));
    EXPECT_EQ(testing::FileBytes(file), "#зал\r\n");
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

// One rule of what may be replaced: a file of the game by any of its
// names, a link to one, anything but a regular file, and (for an
// unprivileged user) a file without write permission are refused.
class ReplaceRuleTest : public testing::EngineTest {};

TEST_F(ReplaceRuleTest, RefusesGameFilesByIdentityAndFilesNotToWrite) {
    WriteBytes("game.scn", "#a\r\n");
    WriteBytes("other.txt", "x");
    fs::create_directory("sub");
    fs::create_symlink("game.scn", "link.scn");
    fs::create_hard_link("game.scn", "sub/hard.scn");
    fs::create_directory("folder");
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    FileIdentity game;
    ASSERT_TRUE(IdentityOf("game.scn", game));
    struct Case {
        const char* path;
        WriteRefusal refusal;
    };
    for (const Case& c : {Case{"new.sav", WriteRefusal::None}, Case{"other.txt", WriteRefusal::None},
                          Case{"game.scn", WriteRefusal::GameFile},
                          Case{"./sub/../game.scn", WriteRefusal::GameFile},
                          Case{"link.scn", WriteRefusal::GameFile},
                          Case{"sub/hard.scn", WriteRefusal::GameFile},
                          Case{"folder", WriteRefusal::NotRegular},
                          Case{"pipe", WriteRefusal::NotRegular}})
        EXPECT_EQ(CheckReplace(c.path, {game}), c.refusal) << c.path;
}

TEST_F(ReplaceRuleTest, WritePermissionAsAnUnprivilegedUser) {
    struct Case {
        const char* path;
        mode_t mode;
        bool asked;  // the author said to replace it all the same
        WriteRefusal refusal;
    };
    const Case cases[] = {{"open.sav", 0666, false, WriteRefusal::None},
                          {"read-only.sav", 0444, false, WriteRefusal::NotWritable},
                          {"no-access.sav", 0000, false, WriteRefusal::NotWritable},
                          {"read-only-asked.sav", 0444, true, WriteRefusal::None}};
    fs::permissions(dir, fs::perms::all);  // the folder is the unprivileged user's to use
    for (const Case& c : cases) {
        WriteBytes(c.path, "old");
        ASSERT_EQ(::chmod(c.path, c.mode), 0);
        const int status = testing::AsUnprivileged([&] {
            return static_cast<int>(CheckReplace(c.path, {}, c.asked));
        });
        EXPECT_EQ(status, static_cast<int>(c.refusal)) << c.path;
    }
    // A link is written through: the file it names is replaced, the link stays.
    WriteBytes("target.sav", "old");
    fs::create_symlink("target.sav", "link.sav");
    ASSERT_TRUE(ReplaceFile("link.sav", "new"));
    EXPECT_TRUE(fs::is_symlink("link.sav"));
    EXPECT_EQ(testing::FileBytes("target.sav"), "new");
}

}  // namespace
}  // namespace mirvol
