#include "scenario/encoder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/encoding.h"
#include "engine/includes.h"

namespace mirvol {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunkBytes = 255;  // one chunk: at most 255 bytes of a line

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// A source as the player reads it: its plain bytes, and whether its '^'
// marks begin include lines (not so in an encoded file, which is decoded).
struct Source {
    std::string bytes;
    bool includes = true;
};

// Reads a regular file; nothing when it cannot be read.
std::optional<Source> ReadSource(const std::string& name) {
    std::error_code ec;
    if (name.empty() || !fs::is_regular_file(name, ec)) return std::nullopt;
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    Source source{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    if (in.bad()) return std::nullopt;
    if (IsEncoded(source.bytes)) {
        source.bytes = DecodeBytes(source.bytes);
        source.includes = false;
    }
    return source;
}

// The file named by the include line whose '^' is at bytes[pos - 1], found
// as the player finds it; `pos` moves past the line.  Empty when the name
// names no file.
std::string ReadInclude(const std::string& bytes, std::size_t& pos, const std::string& includer) {
    IncludeNameReader reader;
    while (pos < bytes.size() && reader.Feed(bytes[pos++])) {
    }
    const std::optional<std::string> name = reader.Name();
    if (!name) return {};
    const std::optional<fs::path> file = FindIncludeFile(*name, fs::path(includer).parent_path());
    return file ? file->string() : std::string();
}

// The files that a source's include lines name, in order.
std::vector<std::string> IncludedFiles(const std::string& name, const Source& source) {
    std::vector<std::string> files;
    if (!source.includes) return files;
    const std::string& bytes = source.bytes;
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (bytes[pos++] == '^') files.push_back(ReadInclude(bytes, pos, name));
    }
    return files;
}

// One encoding under way: the open target, the running counter and the
// files being encoded, outermost first.
class Encoding {
public:
    Encoding(std::ofstream& out, std::uint8_t counter) : out_(out), counter_(counter) {}

    // Encodes one source into the target; false when it could not be read,
    // is already being encoded further out, or lies deeper than the player
    // reads includes.  An included file whose last line has no line end gets
    // one, as the player reads it.
    bool Encode(const std::string& name) {
        if (open_.size() >= static_cast<std::size_t>(kMaxIncludeDepth)) return false;
        for (const fs::path& open : open_)
            if (SameFile(open, name)) return false;
        std::optional<Source> source = ReadSource(name);
        if (!source) return false;
        std::string& bytes = source->bytes;
        if (!open_.empty() && !bytes.empty() && bytes.back() != '\n')
            bytes += bytes.back() == '\r' ? "\n" : "\r\n";
        open_.emplace_back(name);
        std::string chunk;
        for (std::size_t pos = 0; pos < bytes.size();) {
            chunk.clear();
            while (pos < bytes.size() && chunk.size() < kChunkBytes) {
                const char c = bytes[pos++];
                if (c == '^' && source->includes) {
                    Encode(ReadInclude(bytes, pos, name));
                    chunk += ' ';
                } else {
                    chunk += c;
                }
                if (chunk.back() == '\n') break;
            }
            WriteChunk(chunk);
        }
        open_.pop_back();
        return true;
    }

private:
    void Put(char c) { out_.put(counter_.Encode(c)); }

    // Writes a chunk; each run of blanks in it becomes one blank.
    void WriteChunk(const std::string& chunk) {
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            Put(chunk[i]);
            if (chunk[i] == ' ')
                while (i + 1 < chunk.size() && chunk[i + 1] == ' ') ++i;
        }
    }

    std::ofstream& out_;
    EncodingCounter counter_;
    std::vector<fs::path> open_;
};

bool Finish(std::ofstream& out) {
    out.close();
    return !out.fail();
}

// Adds `name` and every file it includes, directly or not, to `files`, as
// deep as the encoder goes.
void CollectScenarioFiles(const std::string& name, std::vector<fs::path>& files, int depth = 0) {
    if (depth >= kMaxIncludeDepth) return;
    for (const fs::path& known : files)
        if (SameFile(known, name)) return;
    const std::optional<Source> source = ReadSource(name);
    if (!source) return;
    files.emplace_back(name);
    for (const std::string& include : IncludedFiles(name, *source))
        CollectScenarioFiles(include, files, depth + 1);
}

}  // namespace

bool EncodeTargetIsSource(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return false;
    std::vector<fs::path> files;
    CollectScenarioFiles(source, files);
    for (const fs::path& file : files)
        if (SameFile(file, target)) return true;
    return false;
}

bool EncodeScenario(const std::string& source, const std::string& target) {
    if (EncodeTargetIsSource(source, target)) return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(kEncodedHeader.data(), static_cast<std::streamsize>(kEncodedHeader.size()));
    Encoding(out, kEncodingSeed).Encode(source);
    return Finish(out);
}

bool EncodeFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(target, ec);
    const std::uintmax_t written = (ec || size < kEncodedHeader.size()) ? 0 : size - kEncodedHeader.size();
    if (!ReadSource(source)) return false;
    std::ofstream out(target, std::ios::binary | std::ios::app);
    if (!out) return false;
    const bool read = Encoding(out, EncodingCounterAt(written)).Encode(source);
    return Finish(out) && read;
}

}  // namespace mirvol
