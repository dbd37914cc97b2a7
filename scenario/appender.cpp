#include <sys/stat.h>

#include <cerrno>

#include "engine/codepage.h"
#include "scenario/file_write.h"
#include "scenario/scenario_file.h"

namespace mirvol {

namespace {

// Whether `path` can take an append: a regular file, or no file yet.
bool Appendable(const std::string& path) {
    struct stat st {};
    if (path.empty()) return false;
    return ::stat(path.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
}

}  // namespace

// Every line end is written as CR LF here, whatever the system.
ScenarioAppender::ScenarioAppender(const std::string& path) : path_(path), ok_(Appendable(path)) {}

bool ScenarioAppender::ok() const { return ok_; }

void ScenarioAppender::WriteRaw(char c) { pending_ += c; }

void ScenarioAppender::AppendText(std::string_view text, bool endLine) {
    pending_ += WinToDos(std::string(text));
    if (endLine) pending_ += "\r\n";
}

bool ScenarioAppender::Close() {
    if (!ok_) return false;
    ok_ = false;  // once
    return AppendToFile(path_, pending_);
}

}  // namespace mirvol
