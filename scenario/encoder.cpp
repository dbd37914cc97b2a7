#include "scenario/encoder.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/encoding.h"
#include "engine/errors.h"
#include "engine/files.h"
#include "engine/includes.h"
#include "scenario/file_write.h"
#include "scenario/game_files.h"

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
    FileIdentity identity{};
};

// Reads a regular file; nothing when it cannot be read.
std::optional<Source> ReadSource(const std::string& name) {
    Source source;
    if (!ReadRegularFile(name, source.bytes, &source.identity)) return std::nullopt;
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

// The budget of an encoding is spent: the text says which.
struct BudgetSpent {
    std::string_view text;
};

// One encoding under way: the encoded bytes, the running counter, the files
// being encoded (outermost first) and those packed so far.
class Encoding {
public:
    explicit Encoding(std::uint8_t counter) : counter_(counter) {}

    // Encodes one source; false when it could not be read, is already being
    // encoded further out, or lies deeper than the player reads includes.
    // An included file whose last line has no line end gets one, as the
    // player reads it.  Throws BudgetSpent.
    bool Encode(const std::string& name) {
        if (!open_.empty() && ++openings_ > static_cast<std::size_t>(kMaxIncludeOpenings))
            throw BudgetSpent{ScriptErrorText(err::CannotInclude)};
        if (open_.size() >= static_cast<std::size_t>(kMaxIncludeDepth)) return false;
        std::optional<Source> source = ReadSource(name);
        if (!source) return false;
        for (const FileIdentity& open : open_)
            if (open == source->identity) return false;
        read_ += source->bytes.size();
        if (read_ > kMaxEncodedBytes) throw BudgetSpent{kEncodeTooLargeText};
        Packed(name, source->identity);
        std::string& bytes = source->bytes;
        if (!open_.empty() && !bytes.empty() && bytes.back() != '\n')
            bytes += bytes.back() == '\r' ? "\n" : "\r\n";
        open_.push_back(source->identity);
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

    const std::string& bytes() const { return out_; }
    const std::vector<std::string>& files() const { return packed_; }
    const std::vector<FileIdentity>& identities() const { return packedIds_; }

private:
    void Put(char c) {
        if (out_.size() >= kMaxEncodedBytes) throw BudgetSpent{kEncodeTooLargeText};
        out_ += counter_.Encode(c);
    }

    // Writes a chunk; each run of blanks in it becomes one blank.
    void WriteChunk(const std::string& chunk) {
        for (std::size_t i = 0; i < chunk.size(); ++i) {
            Put(chunk[i]);
            if (chunk[i] == ' ')
                while (i + 1 < chunk.size() && chunk[i + 1] == ' ') ++i;
        }
    }

    // Adds a file to the list of those packed, once.
    void Packed(const std::string& name, const FileIdentity& identity) {
        for (const FileIdentity& known : packedIds_)
            if (known == identity) return;
        packed_.push_back(name);
        packedIds_.push_back(identity);
    }

    std::string out_;
    EncodingCounter counter_;
    std::vector<FileIdentity> open_;      // the files being encoded, outermost first
    std::vector<std::string> packed_;     // the files packed, as named
    std::vector<FileIdentity> packedIds_; // and their identities
    std::size_t openings_ = 0;  // include files opened
    std::size_t read_ = 0;      // source bytes read
};

// Adds `name` and every file it includes, directly or not, to `files`, as
// deep as the encoder goes and within its budget of openings.
void CollectScenarioFiles(const std::string& name, std::vector<fs::path>& files, int& openings,
                          int depth = 0) {
    if (depth >= kMaxIncludeDepth || ++openings > kMaxIncludeOpenings) return;
    for (const fs::path& known : files)
        if (SameFile(known, name)) return;
    const std::optional<Source> source = ReadSource(name);
    if (!source) return;
    files.emplace_back(name);
    for (const std::string& include : IncludedFiles(name, *source))
        CollectScenarioFiles(include, files, openings, depth + 1);
}

EncodeResult Failure(std::string_view text) {
    return {false, "Error", std::string(text), {}, {}, {}};
}

// The success message: the files packed, then those outside the folder.
void Describe(EncodeResult& result) {
    constexpr std::string_view kPacked = "Закодировано файлов: "_cp;
    std::string text(kPacked);
    text += std::to_string(result.files.size());
    for (const std::string& file : result.files) text += "\n" + file;
    if (!result.outside.empty()) {
        text += "\n"_cp;
        text += "Вне папки сценария:"_cp;
        for (const std::string& file : result.outside) text += "\n" + file;
    }
    constexpr std::string_view kEncode = "Кодировать"_cp;
    result.caption = result.outside.empty() ? std::string(kEncode) : "Warning";
    result.message = text;
}

}  // namespace

bool EncodeTargetIsSource(const std::string& source, const std::string& target) {
    std::error_code ec;
    if (!fs::exists(target, ec)) return false;
    std::vector<fs::path> files;
    int openings = 0;
    CollectScenarioFiles(source, files, openings);
    for (const fs::path& file : files)
        if (SameFile(file, target)) return true;
    return false;
}

EncodedScenario EncodeInMemory(const std::string& source) {
    EncodedScenario result;
    if (!CanReadRegularFile(source)) {
        result.error = kEncodeNoSourceText;
        return result;
    }
    Encoding encoding(kEncodingSeed);
    try {
        encoding.Encode(source);
    } catch (const BudgetSpent& spent) {
        result.error = spent.text;
        return result;
    }
    result.bytes = std::string(kEncodedHeader) + encoding.bytes();
    result.files = encoding.files();
    result.identities = encoding.identities();
    return result;
}

namespace {

EncodeResult Encode(const std::string& source, const std::string& target, bool checkLoads,
                    bool writeProtected) {
    if (!CanReadRegularFile(source)) return Failure(kEncodeNoSourceText);
    if (const std::optional<LoadFailure> refused = checkLoads ? LoadFailureOf(source) : std::nullopt) {
        EncodeResult result = Failure(refused->text);
        result.caption = refused->caption;
        result.place = refused->place;
        return result;
    }
    EncodedScenario encoded = EncodeInMemory(source);
    if (!encoded.error.empty()) return Failure(encoded.error);
    const WriteRefusal refusal =
        CheckReplace(target, CollectGameFiles(source).Identities(), writeProtected);
    if (refusal == WriteRefusal::GameFile) return Failure(kEncodeTargetIsSourceText);
    if (refusal != WriteRefusal::None) return Failure(WriteRefusalText(refusal));
    if (!ReplaceFile(target, encoded.bytes)) return Failure(kEncodeFailedText);

    EncodeResult result{true, {}, {}, std::move(encoded.files), {}, {}};
    result.outside = FilesOutsideFolder(result.files, source);
    Describe(result);
    return result;
}

}  // namespace

EncodeResult EncodeScenarioReport(const std::string& source, const std::string& target,
                                  bool writeProtected) {
    return Encode(source, target, true, writeProtected);
}

EncodeResult EncodeCheckedScenario(const std::string& source, const std::string& target,
                                   bool writeProtected) {
    return Encode(source, target, false, writeProtected);
}

bool EncodeScenario(const std::string& source, const std::string& target) {
    return Encode(source, target, false, false).ok;
}

bool EncodeFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(target, ec);
    const std::uintmax_t written = (ec || size < kEncodedHeader.size()) ? 0 : size - kEncodedHeader.size();
    if (!CanReadRegularFile(source)) return false;
    Encoding encoding(EncodingCounterAt(written));
    bool read = false;
    try {
        read = encoding.Encode(source);
    } catch (const BudgetSpent&) {
        return false;
    }
    return AppendToFile(target, encoding.bytes()) && read;
}

}  // namespace mirvol
