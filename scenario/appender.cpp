#include "engine/codepage.h"
#include "scenario/scenario_file.h"

namespace mirvol {

// Binary mode: every line end is written as CR LF here, whatever the system.
ScenarioAppender::ScenarioAppender(const std::string& path)
    : file_(path, std::ios::binary | std::ios::app) {}

bool ScenarioAppender::ok() const { return file_.is_open() && file_.good(); }

void ScenarioAppender::WriteRaw(char c) { file_.put(c); }

void ScenarioAppender::AppendText(std::string_view text, bool endLine) {
    const std::string dos = WinToDos(std::string(text));
    file_.write(dos.data(), static_cast<std::streamsize>(dos.size()));
    if (endLine) file_.write("\r\n", 2);
}

bool ScenarioAppender::Close() {
    if (!file_.is_open()) return false;
    file_.close();
    return !file_.fail();
}

}  // namespace mirvol
