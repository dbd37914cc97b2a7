// Reading and writing scenario files as the editor does: code page 866 on
// disk, CR LF line ends, and a save that never loses the old file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scenario/scenario_file.h"
#include "tests/support/support.h"

namespace mirvol {
namespace {

namespace fs = std::filesystem;

// The fixture's helpers compare exact bytes on disk, so each case checks both the code page and
// the line ends. The writer is given Windows-1251 lines, and the reader's output is converted to
// UTF-8 so the cases can be written as UTF-8 literals.
class ScenarioFileTest : public testing::EngineTest {
protected:
    // The file is read in binary so CR bytes come back unchanged. A missing file leaves the stream
    // failed, and the empty iterator range then gives an empty string.
    static std::string Bytes(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The lines read, in UTF-8.
    std::vector<std::string> Read(const std::string& name) {
        std::vector<std::string> lines;
        // Each call also records a failure when reading does not succeed, so a case cannot pass on
        // a read that failed.
        EXPECT_TRUE(ReadScenarioLines(name, lines));
        return Utf8Lines(lines);
    }

    // WriteScenarioLines takes Windows-1251 lines, so the UTF-8 expectations are converted before
    // writing.
    static std::vector<std::string> Win(const std::vector<std::string>& utf8) {
        std::vector<std::string> lines;
        for (const std::string& line : utf8) lines.push_back(WinFromUtf8(line));
        return lines;
    }

    // Files in the working folder other than `keep`.
    std::vector<std::string> OtherFiles(const std::string& keep) const {
        std::vector<std::string> names;
        // Anything else left beside the kept file shows that a save left an intermediate file
        // behind.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename() != keep) names.push_back(entry.path().filename());
        return names;
    }
};

TEST_F(ScenarioFileTest, ReadsLinesAsTheEditorShowsThem) {
    struct Case {
        const char* id;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(600, 'x');
    // Only LF ends a line, a CR is dropped only when it comes just before LF, and a final line end
    // adds no line. For example, "\r\n\r\na\r\n\r\n" gives the four lines "", "", "a" and "".
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"bare LF", "a\nb\n", {"a", "b"}},
        {"no final line end", "a\r\nb", {"a", "b"}},
        {"final line end adds no line", "a\r\n", {"a"}},
        {"empty lines count", "\r\n\r\na\r\n\r\n", {"", "", "a", ""}},
        {"lone CR stays in the line", "a\rb\r\n", {"a\rb"}},
        {"code page 866", WinToDos(WinFromUtf8("Привет, Ёж\r\n")), {"Привет, Ёж"}},
        {"a long line is kept whole", longLine + "\r\nb", {longLine, "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Every case rewrites the same name, so each read sees only that case's bytes.
        WriteBytes("in.scn", c.bytes);
        EXPECT_EQ(Read("in.scn"), c.lines);
    }
}

TEST_F(ScenarioFileTest, WritesCodePage866WithCrLf) {
    struct Case {
        const char* id;
        std::vector<std::string> lines;
        std::string bytes;
    };
    const std::string longLine(2000, 'y');
    const Case cases[] = {
        {"no lines give an empty file", {}, ""},
        {"every line ends CR LF", {"a", "", "b"}, "a\r\n\r\nb\r\n"},
        {"Cyrillic", {"Север"}, WinToDos(WinFromUtf8("Север\r\n"))},
        {"a long line is written whole", {longLine}, longLine + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each case starts from an existing file. This checks replacement, including the case with
        // no lines, which must turn the old text into an empty file.
        WriteBytes("out.scn", "old text\r\n");
        ASSERT_TRUE(WriteScenarioLines("out.scn", Win(c.lines)));
        EXPECT_EQ(Bytes("out.scn"), c.bytes);
        EXPECT_EQ(Read("out.scn"), c.lines);
        // A save leaves no other file in the folder.
        EXPECT_TRUE(OtherFiles("out.scn").empty());
    }
}

TEST_F(ScenarioFileTest, WriteCreatesAMissingFile) {
    // No file of that name existed, so the save creates one holding the single line and its CR LF.
    ASSERT_TRUE(WriteScenarioLines("new.scn", {"a"}));
    EXPECT_EQ(Bytes("new.scn"), "a\r\n");
}

TEST_F(ScenarioFileTest, WriteKeepsPermissionsAndFollowsALink) {
    WriteBytes("real.scn", "old\r\n");
    fs::permissions("real.scn", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read);
    // Saving through the link must keep the link and change the file it points to. The owner
    // read-write, group read bits set above must survive the save.
    fs::create_symlink("real.scn", "link.scn");
    ASSERT_TRUE(WriteScenarioLines("link.scn", {"new"}));
    EXPECT_TRUE(fs::is_symlink("link.scn"));
    EXPECT_EQ(Bytes("real.scn"), "new\r\n");
    EXPECT_EQ(fs::status("real.scn").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ScenarioFileTest, ReadFailsOnWhatIsNoFile) {
    fs::create_directory("folder.scn");
    // The vector is filled in advance to show that a failed read leaves it untouched.
    std::vector<std::string> lines{"kept"};
    EXPECT_FALSE(ReadScenarioLines("missing.scn", lines));
    EXPECT_FALSE(ReadScenarioLines("folder.scn", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"kept"});
}

TEST_F(ScenarioFileTest, FailedWriteLeavesWhatWasThere) {
    // A folder where the file should be, and a folder that does not exist.
    fs::create_directory("folder.scn");
    // A file inside the folder shows that the failed save removed or replaced nothing there.
    WriteBytes("folder.scn/inside", "x");
    EXPECT_FALSE(WriteScenarioLines("folder.scn", {"a"}));
    EXPECT_TRUE(fs::is_directory("folder.scn"));
    EXPECT_EQ(Bytes("folder.scn/inside"), "x");
    EXPECT_FALSE(WriteScenarioLines("nowhere/x.scn", {"a"}));
    // Neither failed save leaves an intermediate file in the working folder.
    EXPECT_EQ(OtherFiles("folder.scn"), std::vector<std::string>{});
}

TEST_F(ScenarioFileTest, FullDiskLeavesTheOldFile) {
    // The file size limit makes the write fail part way, as a full disk
    // would; it applies to every user, the superuser too.
    WriteBytes("story.scn", "old text\r\n");
    // With SIGXFSZ ignored, writing past the limit fails the write call instead of ending the test
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // The 1000-byte limit is below the 5002 bytes the line and its CR LF need, so the save fails
    // part way.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteScenarioLines("story.scn", {std::string(5000, 'z')});
    // The limit and the signal are restored right after the save, so the checks and any later
    // tests run without them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    // After the failure the old text is still whole, and no partial file is left beside it.
    EXPECT_EQ(Bytes("story.scn"), "old text\r\n");
    EXPECT_TRUE(OtherFiles("story.scn").empty());
}

}  // namespace
}  // namespace mirvol
