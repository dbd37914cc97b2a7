/*
 * Captures and restores the parts of the game that play changes, in two forms. A GameSnapshot
 * copies the cursor as an offset into the text, the current location, each item's place and the
 * three flags, and shares one SourceMap per loaded text. PutBack scans the labels again when the
 * text differs, and GameAside uses the pair to run work on a game and leave the game as it found
 * it. StateKeys packs the same state into a short byte string: it keeps a copy of every text met,
 * with its tables and indexes, and a list of other places numbered in the order they are first
 * met, so a key can be put back only through the StateKeys that took it.
 */
#include "engine/snapshot.h"

#include <cstring>
#include <utility>

#include "engine/labels.h"
#include "engine/lookup.h"
#include "engine/reader.h"

namespace mirvol {

namespace {

// These are the item codes of a state key, one byte per item: 0 for an empty place, 1 to
// kTableSlots for a location's slot + 1, then the carried and destroyed places, then other places
// numbered from kFirstOther.
constexpr std::uint8_t kNoPlace = 0;
constexpr std::uint8_t kCarriedCode = 129;
constexpr std::uint8_t kDestroyedCode = 130;
constexpr std::uint8_t kFirstOther = 131;
constexpr std::uint8_t kLongOther = 255;   // followed by the number in two bytes
constexpr std::uint8_t kNotResting = 255;  // a location byte: position and label follow
// Others numbered 0 to 123 fit in one byte as 131 + n; from 124 on they take kLongOther and two
// more bytes. For example, n = 3 gives 134, and n = 130 gives 255, 130, 0.
constexpr int kShortOthers = kLongOther - kFirstOther;

// Bits of a key's flags byte.
constexpr std::uint8_t kGameOverFlag = 1;
constexpr std::uint8_t kHelpFlag = 2;
constexpr std::uint8_t kDropFlag = 4;

// The source map of the text loaded now, one copy shared by every snapshot
// of that text.  A new text is a new block, so the block names the map.
std::shared_ptr<const SourceMap> SharedSources() {
    static std::weak_ptr<void> mapped;  // the block; not weak_ptr<char[]>, which the web build lacks
    static std::shared_ptr<const SourceMap> map;
    // shared_ptr compares by address, so a freed or replaced block locks to something other than
    // the loaded text, and the map is copied afresh from g.Sources.
    if (!map || mapped.lock() != g.ScenarioText) {
        mapped = g.ScenarioText;
        map = std::make_shared<const SourceMap>(g.Sources);
    }
    return map;
}

int LocationSlot(const char* label) {
    // Answers -1 for an empty label, for no match, and for a match whose Name is not exactly the
    // label, since FindLabel goes by key alone.
    if (!label[0]) return -1;
    const int found = FindLabel(LabelKind::Location, MakeKey(label), false);
    if (!found || std::strcmp(g.LocationTable[found - 1].Name, label) != 0) return -1;
    return found - 1;
}

void PutField(char* field, int size, std::string_view text) {
    // At most size - 1 bytes are taken: size 4 with "abcdef" leaves "abc".
    const std::size_t n = text.size() < static_cast<std::size_t>(size - 1) ? text.size() : size - 1;
    if (n > 0) std::memcpy(field, text.data(), n);  // an empty text may have no data at all
    field[n] = '\0';
}

}  // namespace

int ItemCount() {
    // Counting stops at the first empty Name, so only the leading run of filled slots is counted.
    int n = 0;
    while (n < kTableSlots && g.ItemTable[n].Name[0]) ++n;
    return n;
}

std::string_view ItemPlace(int slot) { return g.ItemTable[slot].Place; }

bool IsCarried(int slot) { return PlaceIs(slot, kCarriedPlace); }

std::vector<int> CarriedItems() {
    std::vector<int> carried;
    for (int i = 0, n = ItemCount(); i < n; ++i)
        if (IsCarried(i)) carried.push_back(i);
    return carried;
}

std::string_view PlayerLocation() { return g.CurrentLocation; }

int PlayerLocationSlot() { return LocationSlot(g.CurrentLocation); }

const std::string& PlayingFile() { return g.ScenarioFile; }

// Keeps the output, observer and last error, then snapshots the game and sends output to `display`
// with no observer, so work done meanwhile neither reaches the game's own front end nor its
// observer.
GameAside::GameAside(Display& display)
    : out_(g.Out), observer_(g.Observer), errorPlace_(g.LastErrorPlace), errorCode_(g.LastErrorCode) {
    TakeSnapshot(game_);
    g.Out = &display;
    g.Observer = nullptr;
}

GameAside::~GameAside() {
    PutBack(game_);
    g.Out = out_;
    g.Observer = observer_;
    g.LastErrorPlace = errorPlace_;
    g.LastErrorCode = errorCode_;
}

void TakeSnapshot(GameSnapshot& s) {
    // With no text loaded, only the file name and lookup folder are kept, and PutBack of such a
    // snapshot unloads the game.
    if (!g.ScenarioText) {
        s = GameSnapshot{};
        s.playingFile = g.ScenarioFile;
        s.lookupFolder = g.LookupFolder;
        return;
    }
    // The source map is fetched only when the text changed, so repeated snapshots of one text keep
    // the same map.
    if (s.text != g.ScenarioText || !s.sources) {
        s.text = g.ScenarioText;
        s.sources = SharedSources();
    }
    s.playingFile = g.ScenarioFile;
    s.lookupFolder = g.LookupFolder;
    // The cursor is kept as an offset, which still holds after PutBack installs the same text
    // block again.
    s.position = g.ScanPos - g.ScenarioText.get();
    std::memcpy(s.location, g.CurrentLocation, sizeof s.location);
    s.items = ItemCount();
    // Only the places of the items that ItemCount counts are kept, and only those are compared and
    // restored.
    for (int i = 0; i < s.items; ++i) std::memcpy(s.places[i], g.ItemTable[i].Place, kLabelSize);
    s.gameOver = g.GameOver;
    s.helpAllowed = g.HelpAllowed;
    s.dropAllowed = g.DropAllowed;
}

bool InState(const GameSnapshot& s) {
    // The file name and lookup folder are not compared, and the location is compared only up to
    // kLocationSize bytes.
    if (s.text != g.ScenarioText || s.position != g.ScanPos - g.ScenarioText.get() ||
        s.gameOver != g.GameOver || s.helpAllowed != g.HelpAllowed ||
        s.dropAllowed != g.DropAllowed || s.items != ItemCount() ||
        std::strncmp(s.location, g.CurrentLocation, kLocationSize) != 0)
        return false;
    for (int i = 0; i < s.items; ++i)
        if (std::strncmp(s.places[i], g.ItemTable[i].Place, kLabelSize) != 0) return false;
    return true;
}

void PutBack(const GameSnapshot& s) {
    g.LookupFolder = s.lookupFolder;
    // A snapshot taken with no text clears the tables and sources and leaves the cursor on an
    // empty text.
    if (!s.text) {
        g.ScenarioText.reset();
        g.Sources.Clear();
        ClearTables();
        g.ScenarioFile = s.playingFile;
        g.ScanPos = "";
        return;
    }
    // For a different text, ScanPos stands at the text's start when ScanLabels runs, and the kept
    // places are written afterwards, over whatever the scan left in the item table.
    if (s.text != g.ScenarioText) {
        g.ScenarioText = s.text;
        if (s.sources) g.Sources = *s.sources;
        g.ScanPos = g.ScenarioText.get();
        ScanLabels();  // the text was scanned before: it scans again
    }
    g.ScenarioFile = s.playingFile;
    g.ScanPos = g.ScenarioText.get() + s.position;
    std::memcpy(g.CurrentLocation, s.location, sizeof s.location);
    for (int i = 0; i < s.items; ++i) std::memcpy(g.ItemTable[i].Place, s.places[i], kLabelSize);
    g.GameOver = s.gameOver;
    g.HelpAllowed = s.helpAllowed;
    g.DropAllowed = s.dropAllowed;
}

// One text the game has played: enough to make it the loaded one again.
struct StateKeys::File {
    std::shared_ptr<char[]> text;
    std::string name;
    SourceMap sources;
    EntryRow locations[kTableSlots];
    EntryRow actions[kTableSlots];
    ItemRow items[kTableSlots];
    LabelIndex locationIndex;
    LabelIndex actionIndex;
    LabelIndex itemIndex;
    std::shared_ptr<const ItemNameIndex> itemNames;  // as read by the lookups, once
    int itemCount;
    // The code of each item's place as last worked out, to skip the lookup
    // while the place stays the same.
    char known[kTableSlots][kLabelSize];
    std::uint8_t code[kTableSlots];
};

StateKeys::StateKeys() = default;
StateKeys::~StateKeys() = default;

const std::string& StateKeys::FileName(int file) const { return files_[file]->name; }
const char* StateKeys::FileText(int file) const { return files_[file]->text.get(); }
const SourceMap& StateKeys::FileSources(int file) const { return files_[file]->sources; }
int StateKeys::Files() const { return static_cast<int>(files_.size()); }

// Makes a kept file the loaded one, with its text, name, sources, the three tables and their
// indexes; the cursor, location and flags are left to the caller.
void StateKeys::Install(const File& file) {
    g.ScenarioText = file.text;
    g.ScenarioFile = file.name;
    g.Sources = file.sources;
    std::memcpy(g.LocationTable, file.locations, sizeof file.locations);
    std::memcpy(g.ActionTable, file.actions, sizeof file.actions);
    std::memcpy(g.ItemTable, file.items, sizeof file.items);
    g.LocationIndex = file.locationIndex;
    g.ActionIndex = file.actionIndex;
    g.ItemIndex = file.itemIndex;
    g.ItemNames = file.itemNames;
}

int StateKeys::FileNow() {
    // The file of the last call is tried first, then any kept file that shares the text block
    // itself.
    if (last_ >= 0 && files_[last_]->text == g.ScenarioText) return last_;
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i]->text == g.ScenarioText) return last_ = static_cast<int>(i);
    // A continuation loads its file afresh each time it is taken: a text met
    // before is the same file, and the game goes on in the copy kept.
    for (std::size_t i = 0; i < files_.size(); ++i) {
        const File& known = *files_[i];
        // Same name and same characters: the kept copy is installed, and the cursor offset and
        // item places of the game in progress are carried across to it.
        if (known.name != g.ScenarioFile || std::strcmp(known.text.get(), g.ScenarioText.get()) != 0)
            continue;
        char places[kTableSlots][kLabelSize];
        const int items = ItemCount();
        for (int k = 0; k < items; ++k) std::memcpy(places[k], g.ItemTable[k].Place, kLabelSize);
        const std::ptrdiff_t position = g.ScanPos - g.ScenarioText.get();
        Install(known);
        g.ScanPos = g.ScenarioText.get() + position;
        for (int k = 0; k < items; ++k) std::memcpy(g.ItemTable[k].Place, places[k], kLabelSize);
        return last_ = static_cast<int>(i);
    }
    auto file = std::make_unique<File>();
    file->text = g.ScenarioText;
    file->name = g.ScenarioFile;
    file->sources = g.Sources;
    std::memcpy(file->locations, g.LocationTable, sizeof file->locations);
    std::memcpy(file->actions, g.ActionTable, sizeof file->actions);
    std::memcpy(file->items, g.ItemTable, sizeof file->items);
    ReindexTables();  // the indexes cover every slot before they are kept
    file->locationIndex = g.LocationIndex;
    file->actionIndex = g.ActionIndex;
    file->itemIndex = g.ItemIndex;
    file->itemCount = ItemCount();
    // Nothing is worked out yet; Take fills known and code item by item.
    std::memset(file->known, 0, sizeof file->known);
    std::memset(file->code, 0, sizeof file->code);
    files_.push_back(std::move(file));
    return last_ = static_cast<int>(files_.size()) - 1;
}

std::uint8_t StateKeys::PlaceCode(const char* place) {
    // An empty place is kNoPlace, a location's exact label is its slot + 1, and a place that no
    // location labels answers kLongOther.
    if (!place[0]) return kNoPlace;
    if (place == kCarriedPlace) return kCarriedCode;
    if (place == kDestroyedPlace) return kDestroyedCode;
    const int slot = LocationSlot(place);
    if (slot >= 0) return static_cast<std::uint8_t>(slot + 1);
    return kLongOther;  // the caller writes the number
}

// The key holds the file number, the flags byte, then the location byte: the slot when the cursor
// rests on that location's Body, otherwise kNotResting, the cursor offset in four bytes low first
// (0x012345 gives 45 23 01 00) and the label with its NUL. After that comes one code per item of
// the file.
void StateKeys::Take(std::string& key) {
    const int f = FileNow();
    File& file = *files_[f];
    // The file keeps the newest item-name index, so Install brings it back along with the tables.
    if (g.ItemNames && file.itemNames != g.ItemNames) file.itemNames = g.ItemNames;
    key.clear();
    key += static_cast<char>(f);
    key += static_cast<char>((g.GameOver ? kGameOverFlag : 0) | (g.HelpAllowed ? kHelpFlag : 0) |
                             (g.DropAllowed ? kDropFlag : 0));
    const int here = PlayerLocationSlot();
    if (here >= 0 && g.ScanPos == g.LocationTable[here].Body) {
        key += static_cast<char>(here);
    } else {
        const auto position = static_cast<std::uint32_t>(g.ScanPos - g.ScenarioText.get());
        key += static_cast<char>(kNotResting);
        for (int b = 0; b < 4; ++b) key += static_cast<char>(position >> (8 * b));
        key.append(g.CurrentLocation, std::strlen(g.CurrentLocation) + 1);
    }
    for (int i = 0; i < file.itemCount; ++i) {
        const char* place = g.ItemTable[i].Place;
        // The code is worked out again when the place changed, or when it is kLongOther, whose
        // number in others_ is not cached.
        if (std::strncmp(place, file.known[i], kLabelSize) != 0 || file.code[i] == kLongOther) {
            std::memcpy(file.known[i], place, kLabelSize);
            file.code[i] = PlaceCode(place);
        }
        if (file.code[i] != kLongOther) {
            key += static_cast<char>(file.code[i]);
            continue;
        }
        std::size_t n = 0;
        while (n < others_.size() && others_[n] != place) ++n;
        if (n == others_.size()) others_.emplace_back(place);
        if (n < static_cast<std::size_t>(kShortOthers)) {
            key += static_cast<char>(kFirstOther + n);
        } else {
            key += static_cast<char>(kLongOther);
            key += static_cast<char>(n & 0xff);
            key += static_cast<char>(n >> 8);
        }
    }
}

void StateKeys::PutPlace(std::string_view key, std::size_t& at, int slot) {
    // Decodes one item code written by Take, moving `at` past it and past the two number bytes of
    // a long code.
    const auto code = static_cast<std::uint8_t>(key[at++]);
    char* place = g.ItemTable[slot].Place;
    if (code == kNoPlace) {
        place[0] = '\0';
    } else if (code == kCarriedCode) {
        PutField(place, kLabelSize, kCarriedPlace);
    } else if (code == kDestroyedCode) {
        PutField(place, kLabelSize, kDestroyedPlace);
    } else if (code <= kTableSlots) {
        // A location code copies that slot's whole Name into the place.
        std::memcpy(place, g.LocationTable[code - 1].Name, kLabelSize);
    } else {
        std::size_t n = code - kFirstOther;
        if (code == kLongOther) {
            n = static_cast<unsigned char>(key[at]) | static_cast<unsigned char>(key[at + 1]) << 8;
            at += 2;
        }
        PutField(place, kLabelSize, others_[n]);
    }
}

void StateKeys::PutBack(std::string_view key) {
    // The key's file is installed only when it is not already the loaded text.
    const File& file = *files_[FileOf(key)];
    if (file.text != g.ScenarioText) Install(file);
    const auto flags = static_cast<std::uint8_t>(key[1]);
    g.GameOver = flags & kGameOverFlag ? 1 : 0;
    g.HelpAllowed = (flags & kHelpFlag) != 0;
    g.DropAllowed = (flags & kDropFlag) != 0;
    std::size_t at = 2;
    const auto here = static_cast<std::uint8_t>(key[at++]);
    // When resting, the cursor goes to the location's Body; otherwise the four offset bytes and
    // the label up to its NUL are read back.
    if (here != kNotResting) {
        std::memcpy(g.CurrentLocation, g.LocationTable[here].Name, kLabelSize);
        g.ScanPos = g.LocationTable[here].Body;
    } else {
        std::uint32_t position = 0;
        for (int b = 0; b < 4; ++b) position |= std::uint32_t{static_cast<unsigned char>(key[at++])} << (8 * b);
        g.ScanPos = g.ScenarioText.get() + position;
        const std::size_t end = key.find('\0', at);
        PutField(g.CurrentLocation, kLocationSize, key.substr(at, end - at));
        at = end + 1;
    }
    // Items are read in order, one code each, for the item count the file had when it was first
    // kept.
    for (int i = 0; i < file.itemCount; ++i) PutPlace(key, at, i);
}

}  // namespace mirvol
