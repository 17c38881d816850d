#include "FuzzChecks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <glib.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include "bookmarks/BookmarkHtml.h"
#include "history/HistoryFilter.h"
#include "navigation/UriReference.h"
#include "navigation/UrlNormalization.h"
#include "store/BookmarkFile.h"
#include "store/PlistData.h"
#include "store/UserDefaults.h"
#include "store/VeskStore.h"
#include "theme/ColorArchive.h"
#include "theme/Theme.h"
#include "theme/ThemeSettings.h"

namespace vesk::fuzz {
namespace {

namespace fs = std::filesystem;

CheckFailureHandler failureHandler = nullptr;

// The bytes of `text` for a message: printable ASCII as it is, the rest escaped, cut short.
std::string shown(std::string_view text) {
    constexpr std::size_t limit = 160;
    std::string result;
    for (std::size_t i = 0; i < text.size() && result.size() < limit; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            result += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            result += escaped;
        }
    }
    if (result.size() >= limit)
        result += "...";
    return "\"" + result + "\"";
}

[[noreturn]] void checkFailed(const char* condition, const std::string& detail, int line) {
    const std::string message =
        "FuzzChecks.cpp:" + std::to_string(line) + ": " + condition + ": " + detail;
    if (failureHandler != nullptr)
        failureHandler(message);
    std::fprintf(stderr, "fuzz check failed: %s\n", message.c_str());
    std::abort();
}

// The detail is built only when the check fails.
#define VESK_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            checkFailed(#condition, detail, __LINE__);                                             \
    } while (false)

PlistPtr parsed(std::string_view data) {
    plist_t root = nullptr;
    if (!data.empty())
        plist_from_memory(data.data(), static_cast<std::uint32_t>(data.size()), &root);
    return PlistPtr(root);
}

// Whether `text` is UTF-8 made only of characters XML 1.0 allows: no NUL, no other
// control character but tab and line breaks. Any reader of property lists takes it.
bool isXmlSafe(std::string_view text) {
    if (text.find('\0') != std::string_view::npos ||
        !g_utf8_validate_len(text.data(), text.size(), nullptr))
        return false;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            return false;
    }
    return true;
}

// What a property list holds, gathered for comparing a written file with what was read.
struct PlistContents {
    // Keys and string values, as stored.
    std::set<std::string> strings;
    // The keys of the root dictionary.
    std::set<std::string> rootKeys;
    std::set<std::string> data;
    std::size_t nonFiniteReals = 0;
    std::size_t duplicateKeys = 0;
};

std::string entitiesDecoded(std::string_view text) {
    static const std::pair<std::string_view, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string decoded;
    for (std::size_t at = 0; at < text.size();) {
        bool isEntity = false;
        for (const auto& [entity, c] : entities) {
            if (text.substr(at, entity.size()) == entity) {
                decoded += c;
                at += entity.size();
                isEntity = true;
                break;
            }
        }
        if (!isEntity)
            decoded += text[at++];
    }
    return decoded;
}

// Keys and strings are taken from libplist's own XML rendering, which writes them at
// their full length: asking libplist for a key that holds a NUL byte fails an assertion.
void gatherTexts(std::string_view xml, PlistContents& contents) {
    std::vector<std::set<std::string>> openDictionaries;
    for (std::size_t at = xml.find('<'); at != std::string_view::npos; at = xml.find('<', at)) {
        const std::size_t close = xml.find('>', at);
        if (close == std::string_view::npos)
            break;
        const std::string_view tag = xml.substr(at + 1, close - at - 1);
        at = close + 1;
        if (tag == "dict") {
            openDictionaries.emplace_back();
        } else if (tag == "/dict" && !openDictionaries.empty()) {
            openDictionaries.pop_back();
        } else if (tag == "key" || tag == "string") {
            const std::size_t end = xml.find('<', at);
            std::string text = entitiesDecoded(xml.substr(at, end - at));
            if (tag == "key" && !openDictionaries.empty()) {
                if (!openDictionaries.back().insert(text).second)
                    ++contents.duplicateKeys;
                if (openDictionaries.size() == 1)
                    contents.rootKeys.insert(text);
            }
            contents.strings.insert(std::move(text));
        }
    }
}

void gatherValues(plist_t node, PlistContents& contents) {
    switch (plist_get_node_type(node)) {
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        contents.data.emplace(bytes != nullptr ? std::string(bytes, length) : std::string());
        break;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        if (!std::isfinite(value))
            ++contents.nonFiniteReals;
        break;
    }
    case PLIST_ARRAY:
        for (std::uint32_t i = 0; i < plist_array_get_size(node); ++i)
            gatherValues(plist_array_get_item(node, i), contents);
        break;
    case PLIST_DICT: {
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        for (;;) {
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, nullptr, &value);
            if (value == nullptr)
                break;
            gatherValues(value, contents);
        }
        std::free(iter);
        break;
    }
    default:
        break;
    }
}

PlistContents contentsOf(plist_t root) {
    PlistContents contents;
    if (root != nullptr) {
        gatherTexts(plistToXml(root), contents);
        gatherValues(root, contents);
    }
    return contents;
}

// Whether `text` could have come from one of `sources`: with replacement characters
// taken out, what is left is the source with characters left out (bad bytes replaced,
// a user name removed, a long text cut). Heap bytes or another file's text never are.
bool isDerivedFrom(std::string_view text, const std::set<std::string>& sources) {
    if (sources.count(std::string(text)) != 0)
        return true;
    std::string kept;
    constexpr std::string_view replacement = "\xEF\xBF\xBD";
    for (std::size_t at = 0; at < text.size();) {
        if (text.substr(at, replacement.size()) == replacement) {
            at += replacement.size();
        } else {
            kept += text[at++];
        }
    }
    if (kept.empty())
        return true;
    for (const std::string& source : sources) {
        std::size_t matched = 0;
        for (std::size_t i = 0; i < source.size() && matched < kept.size(); ++i)
            if (source[i] == kept[matched])
                ++matched;
        if (matched == kept.size())
            return true;
    }
    return false;
}

// The folder each target's files live in: one per process, under the temporary
// folder, removed when the process ends normally.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vesk-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        root_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder `name`, created when missing and emptied.
    fs::path emptied(std::string_view name) const {
        const fs::path folder = root_ / name;
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            fs::remove_all(entry.path(), ignored);
        return folder;
    }

private:
    fs::path root_;
};

fs::path emptiedFolder(std::string_view name) {
    static const ScratchFolder scratch;
    return scratch.emptied(name);
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return (std::ostringstream() << in.rdbuf()).str();
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Whether a copy of `fileName` has been set aside in `folder` as damaged.
bool wasSetAside(const fs::path& folder, std::string_view fileName) {
    const std::string prefix = std::string(fileName) + ".corrupt";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().starts_with(prefix))
            return true;
    return false;
}

// Nothing of a stored dictionary is lost: the file went aside whole, or every item of
// it but those in `owned` is in `written`, the same to the last bit.
void checkKeptItems(const fs::path& file, std::string_view data, std::string_view written,
                    const std::set<std::string>& owned) {
    if (wasSetAside(file.parent_path(), file.filename().string())) {
        VESK_CHECK(readFile(file.string() + ".corrupt") == std::string(data),
                   file.filename().string() + " went aside changed: " + shown(data));
        return;
    }
    const PlistPtr before = parsePlistData(data);
    const PlistPtr after = parsePlistData(written);
    for (const auto& [key, value] : dictionaryItems(before.get())) {
        if (owned.count(key) != 0)
            continue;
        const plist_t kept = plist_dict_get_item(after.get(), key.c_str());
        VESK_CHECK(kept != nullptr && plistToXml(kept) == plistToXml(value) &&
                       plistToBinary(kept) == plistToBinary(value),
                   file.filename().string() + " changes the item " + shown(key) + " of " +
                       shown(data));
    }
}

// A set-aside copy may hold addresses or passwords: it stays the owner's alone.
void checkSetAsideCopies(const fs::path& folder) {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (!contains(name, ".corrupt"))
            continue;
        struct stat info {};
        VESK_CHECK(lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                       (info.st_mode & (S_IRWXG | S_IRWXO)) == 0,
                   name + " is not an owner-only file");
    }
}

// The strings a stored file held, as the store reads it: what the store writes again
// comes from them, also when it set a copy of the file aside (and kept the rest).
std::set<std::string> acceptedStrings(std::string_view data, std::set<std::string>* dataNodes) {
    const PlistPtr root = parsePlistData(data);
    PlistContents contents = contentsOf(root.get());
    if (dataNodes != nullptr)
        *dataNodes = std::move(contents.data);
    return std::move(contents.strings);
}

// A file the store wrote: readable by any property-list reader, nothing but text that
// XML allows, with root `rootType`, every string derived from `sources`.
PlistPtr checkWrittenFile(std::string_view name, std::string_view written, plist_type rootType,
                          const std::set<std::string>& sources) {
    PlistPtr root = parsed(written);
    VESK_CHECK(root != nullptr && plist_get_node_type(root.get()) == rootType,
               std::string(name) + " does not read back: " + shown(written));
    // The bytes of an XML file, the strings of a binary one (as XML, which has no
    // escape for what it forbids).
    const bool isBinary = written.starts_with("bplist00");
    VESK_CHECK(isXmlSafe(isBinary ? plistToXml(root.get()) : written),
               std::string(name) + " holds text XML forbids: " + shown(written));
    const PlistContents contents = contentsOf(root.get());
    VESK_CHECK(contents.duplicateKeys == 0,
               std::string(name) + " repeats a key: " + shown(written));
    for (const std::string& text : contents.strings)
        VESK_CHECK(isDerivedFrom(text, sources),
                   std::string(name) + " holds a string from nowhere: " + shown(text));
    return root;
}

void checkEntry(const HistoryEntry& entry, std::string_view when) {
    for (const auto& text : {entry.url, entry.title})
        VESK_CHECK(!text || isXmlSafe(*text),
                   "history entry " + std::string(when) + " holds " + shown(*text));
    VESK_CHECK(!entry.date || std::isfinite(*entry.date),
               "history entry " + std::string(when) + " has a date that is not finite");
}

constexpr std::string_view kSecret = "vault-secret-5b1e0c7a";
constexpr std::string_view kSavedUser = "saved-user";
constexpr std::string_view kSavedHost = "saved.example";
// The page added to history: its address carries a user name and password, which
// history never keeps, and its title a control character and a byte that is not UTF-8.
constexpr std::string_view kAddedUrl = "https://fuzz-user:fuzz-pass@added.example/page";
constexpr std::string_view kStoredUrl = "https://added.example/page";
constexpr std::string_view kAddedPassword = "fuzz-pass";
constexpr std::string_view kAddedTitle = "Added\x01 page \xFF";

const std::set<std::string> kHistoryKeys{"url", "title", "date"};

std::set<std::string> with(std::set<std::string> strings,
                           std::initializer_list<std::string_view> more) {
    for (std::string_view text : more)
        strings.emplace(text);
    return strings;
}

// A colour that no archive holds: its components are out of range.
const Color kUndecodable = Color::rgb(-1.0, -1.0, -1.0, -1.0);

// A colour read from stored data is either `fallback` or one that stores again and
// comes back equal, byte for byte the same archive the next time.
void checkDecodedColor(const Color& color, const Color& fallback, std::string_view what) {
    if (color == fallback)
        return;
    const auto archive = VeskArchiveColor(color);
    VESK_CHECK(archive.has_value(), std::string(what) + " decodes to a colour it cannot store");
    VESK_CHECK(VeskUnarchiveColor(archive, kUndecodable) == color,
               std::string(what) + " does not come back from its own archive");
    VESK_CHECK(VeskArchiveColor(VeskUnarchiveColor(archive, kUndecodable)) == archive,
               std::string(what) + " archives differently the second time");
}

std::string percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
            g_ascii_isxdigit(text[i + 2])) {
            decoded += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                         g_ascii_xdigit_value(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Length-prefixed fields from fuzz data: one byte of length, then that many bytes
// (fewer at the end of the data).
class FieldReader {
public:
    explicit FieldReader(std::string_view data) : rest_(data) {}

    bool atEnd() const { return rest_.empty(); }

    unsigned char byte() {
        if (rest_.empty())
            return 0;
        const auto value = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        return value;
    }

    std::string field() {
        const std::size_t length = std::min<std::size_t>(byte(), rest_.size());
        std::string text(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return text;
    }

private:
    std::string_view rest_;
};

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
}

std::string madeValid(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

// Text a label may show as it is: short, valid and free of control characters.
bool isPlainText(std::string_view text) {
    if (text.size() > 256 || !isXmlSafe(text))
        return false;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p))
        if (g_unichar_iscntrl(g_utf8_get_char(p)))
            return false;
    return true;
}

void checkShownText(std::string_view text, std::size_t maxChars, Ellipsis where) {
    constexpr std::string_view ellipsis = "…";
    const std::string result = shownText(text, maxChars, where);
    const std::string valid = madeValid(text);
    VESK_CHECK(g_utf8_validate_len(result.data(), result.size(), nullptr),
               "shown text is not UTF-8: " + shown(result));
    VESK_CHECK(characterCount(result) <= maxChars,
               "shown text is longer than " + std::to_string(maxChars) + ": " + shown(result));
    if (characterCount(valid) <= maxChars) {
        VESK_CHECK(result == valid, "text that fits is changed: " + shown(result));
        return;
    }
    if (maxChars == 0) {
        VESK_CHECK(result.empty(), "no room still shows " + shown(result));
        return;
    }
    // What is shown is the start and end of the text around one ellipsis, which may
    // be any of the ellipses shown when the text holds some itself.
    bool isCut = false;
    for (std::size_t at = result.find(ellipsis); at != std::string::npos && !isCut;
         at = result.find(ellipsis, at + 1)) {
        const std::string_view head = std::string_view(result).substr(0, at);
        const std::string_view tail = std::string_view(result).substr(at + ellipsis.size());
        isCut = valid.starts_with(head) && valid.ends_with(tail) &&
                head.size() + tail.size() < valid.size() &&
                (where == Ellipsis::Middle || tail.empty());
    }
    VESK_CHECK(isCut, "a cut text is not the text's start and end: " + shown(result));
}

} // namespace

void setCheckFailureHandler(CheckFailureHandler handler) {
    failureHandler = handler;
}

void checkHistoryFile(std::string_view data) {
    const AppPaths paths = AppPaths::under(emptiedFolder("history"));
    const fs::path folder = paths.data;
    VeskStore store(paths);
    // Saved first, so that its bytes lie in memory freed just before the history is
    // read: where a read past a buffer would find them.
    store.savePassword(kSavedUser, kSecret, kSavedHost);
    store.waitForWrites();
    const fs::path file = folder / VeskStore::historyFileName;
    writeFile(file, data);

    const std::vector<HistoryEntry> loaded = store.loadHistory();
    for (const HistoryEntry& entry : loaded)
        checkEntry(entry, "as read");

    store.addHistory(kAddedUrl, kAddedTitle);
    store.waitForWrites();
    const std::optional<std::string> written = readFile(file);
    VESK_CHECK(written.has_value(), "adding a page leaves no history file");
    VESK_CHECK(!contains(*written, kSecret) || contains(data, kSecret),
               "the vault's password is in history.plist: " + shown(*written));
    VESK_CHECK(!contains(*written, kAddedPassword) || contains(data, kAddedPassword),
               "an address keeps its password in history.plist: " + shown(*written));
    if (*written == data) {
        // Only a page that is already the newest leaves the file untouched.
        const bool newestIsAdded = !loaded.empty() && loaded.front().url == kStoredUrl;
        VESK_CHECK(newestIsAdded || contains(data, kStoredUrl), "adding a page wrote nothing");
    } else {
        const std::set<std::string> sources =
            with(acceptedStrings(data, nullptr), {"url", "title", "date", kStoredUrl, kAddedTitle});
        const PlistPtr root = checkWrittenFile("history.plist", *written, PLIST_ARRAY, sources);
        VESK_CHECK(plist_array_get_size(root.get()) <= VeskStore::historyLimit,
                   "history.plist holds more than the limit");
        VESK_CHECK(contentsOf(root.get()).nonFiniteReals == 0,
                   "history.plist holds a number that is not finite: " + shown(*written));
        const std::vector<HistoryEntry> reread = store.loadHistory();
        VESK_CHECK(!reread.empty() && reread.front().url == kStoredUrl,
                   "the added page is not the newest entry read back");
        for (const HistoryEntry& entry : reread)
            checkEntry(entry, "read back");
    }
    checkSetAsideCopies(folder);

    store.clearHistory();
    store.waitForWrites();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        VESK_CHECK(!name.starts_with(VeskStore::historyFileName),
                   "clearing history leaves " + name);
    }
}

void checkVaultFile(std::string_view data) {
    const AppPaths paths = AppPaths::under(emptiedFolder("vault"));
    const fs::path folder = paths.data;
    VeskStore store(paths);
    const fs::path file = folder / VeskStore::vaultFileName;
    writeFile(file, data);

    store.savePassword(kSavedUser, kSecret, kSavedHost);
    store.waitForWrites();
    const std::optional<std::string> written = readFile(file);
    VESK_CHECK(written.has_value(), "saving a password leaves no vault");
    const std::set<std::string> sources =
        with(acceptedStrings(data, nullptr), {"user", "pass", kSavedHost, kSavedUser, kSecret});
    const PlistPtr root = checkWrittenFile("vault.plist", *written, PLIST_DICT, sources);
    const std::string host(kSavedHost);
    const plist_t record = plist_dict_get_item(root.get(), host.c_str());
    VESK_CHECK(record != nullptr && plist_get_node_type(record) == PLIST_DICT,
               "the saved record is missing: " + shown(*written));
    VESK_CHECK(dictionaryString(record, "user") == std::string(kSavedUser) &&
                   dictionaryString(record, "pass") == std::string(kSecret),
               "the saved record holds another user or password: " + shown(*written));
    checkKeptItems(file, data, *written, {host});
    checkSetAsideCopies(folder);

    // History written after the vault was read holds nothing of it.
    store.addHistory(kAddedUrl, kAddedTitle);
    store.waitForWrites();
    const std::optional<std::string> history = readFile(folder / VeskStore::historyFileName);
    VESK_CHECK(history.has_value(), "adding a page leaves no history file");
    checkWrittenFile("history.plist after the vault", *history, PLIST_ARRAY,
                     with(kHistoryKeys, {kStoredUrl, kAddedTitle}));
}

void checkDefaultsFile(std::string_view data) {
    const fs::path folder = emptiedFolder("defaults");
    const fs::path file = folder / "defaults.plist";
    writeFile(file, data);

    const Color background = Color::rgb(0.1, 0.2, 0.3, 0.9);
    const Color accent = Color::named(NamedColor::SystemBlue).withAlpha(0.5);
    {
        UserDefaults defaults = UserDefaults::load(file);
        const StoredTheme stored = readStoredTheme(defaults);
        checkDecodedColor(stored.customBackground, defaultCustomBackground(),
                          "the stored background");
        checkDecodedColor(stored.customAccent, defaultCustomAccent(), "the stored accent");
        setStoredTheme(defaults, std::string(kCustomThemeName), background, accent);
        VESK_CHECK(defaults.save() == SaveOutcome::Saved,
                   "the theme cannot be saved over " + shown(data));
    }

    const UserDefaults reread = UserDefaults::load(file);
    const StoredTheme stored = readStoredTheme(reread);
    VESK_CHECK(stored.name == kCustomThemeName && stored.customBackground == background &&
                   stored.customAccent == accent,
               "the saved theme does not read back");

    const std::optional<std::string> written = readFile(file);
    VESK_CHECK(written.has_value(), "saving the theme leaves no file");
    std::set<std::string> inputData;
    const std::set<std::string> sources =
        with(acceptedStrings(data, &inputData), {VeskThemeModeKey, VeskThemeCustomBackgroundKey,
                                                 VeskThemeCustomAccentKey, kCustomThemeName});
    const PlistPtr root = checkWrittenFile("defaults.plist", *written, PLIST_DICT, sources);
    for (const auto& color : {background, accent})
        if (const auto archive = VeskArchiveColor(color))
            inputData.emplace(archive->begin(), archive->end());
    for (const std::string& bytes : contentsOf(root.get()).data)
        VESK_CHECK(inputData.count(bytes) != 0,
                   "defaults.plist holds data from nowhere: " + shown(bytes));

    // A file read as it was keeps every key this program does not own, as it was.
    checkKeptItems(file, data, *written,
                   {std::string(VeskThemeModeKey), std::string(VeskThemeCustomBackgroundKey),
                    std::string(VeskThemeCustomAccentKey)});
    checkSetAsideCopies(folder);
}

void checkColorArchive(std::string_view data) {
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    const Color decoded = VeskUnarchiveColor(bytes, kUndecodable);
    if (!(decoded == kUndecodable)) {
        VESK_CHECK(data.starts_with("bplist00"), "a colour decoded from text: " + shown(data));
        checkDecodedColor(decoded, kUndecodable, "the archive");
    }

    // A colour made of the raw bytes stores only when every part it uses is within
    // range, and then comes back exactly.
    constexpr std::size_t parts = 5;
    if (data.size() < 1 + parts * sizeof(double))
        return;
    double values[parts];
    std::memcpy(values, data.data() + 1, sizeof values);
    Color color;
    const auto selector = static_cast<unsigned char>(data[0]);
    color.space = static_cast<ColorSpace>(selector % 4);
    color.name = static_cast<NamedColor>(selector / 4 % 5);
    color.red = values[0];
    color.green = values[1];
    color.blue = values[2];
    color.white = values[3];
    color.alpha = values[4];
    const auto archive = VeskArchiveColor(color);
    if (archive) {
        VESK_CHECK(VeskUnarchiveColor(archive, kUndecodable) == color,
                   "a stored colour does not come back");
        return;
    }
    const auto inRange = [](double v) { return v >= 0.0 && v <= 1.0; };
    bool isStorable = inRange(color.alpha);
    if (color.space == ColorSpace::CalibratedRGB)
        isStorable =
            isStorable && inRange(color.red) && inRange(color.green) && inRange(color.blue);
    else if (color.space != ColorSpace::Named)
        isStorable = isStorable && inRange(color.white);
    VESK_CHECK(!isStorable, "a colour within range is not stored");
}

void checkAddressRules(std::string_view data) {
    const std::string_view trimmed = trimmedWhitespaceAndNewlines(data);
    VESK_CHECK(trimmed.data() >= data.data() &&
                   trimmed.data() + trimmed.size() <= data.data() + data.size(),
               "trimming reaches outside the text");
    VESK_CHECK(trimmedWhitespaceAndNewlines(trimmed) == trimmed,
               "trimming twice trims more: " + shown(trimmed));

    const std::optional<std::string> encoded = percentEncodedForQuery(trimmed);
    if (encoded) {
        for (const char c : *encoded)
            VESK_CHECK(g_ascii_isgraph(c) && c != '#' && c != ' ',
                       "an encoded query holds " + shown(*encoded));
        VESK_CHECK(percentDecoded(*encoded) == trimmed,
                   "an encoded query does not decode back: " + shown(*encoded));
    }

    const std::optional<std::string> url = normalizedURLFromInput(data);
    if (!url) {
        VESK_CHECK(trimmed.empty() || !encoded, "text that can be searched gives no address");
        return;
    }
    for (const char c : *url)
        VESK_CHECK(g_ascii_isgraph(c), "an address holds " + shown(*url));
    const auto reference = parseUriReference(*url);
    VESK_CHECK(reference && reference->hasScheme(), "an address does not parse: " + shown(*url));
    const bool isSearch = encoded && *url == std::string(kSearchAddressPrefix) + *encoded;
    VESK_CHECK(*url == trimmed || *url == "https://" + std::string(trimmed) || isSearch,
               "an address holds what the text does not: " + shown(*url));
    VESK_CHECK(normalizedURLFromInput(*url) == url,
               "an address typed again changes: " + shown(*url));
}

// Valid UTF-8 without control characters, of any length.
static bool isCleanText(std::string_view text) {
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr))
        return false;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end; p = g_utf8_next_char(p))
        if (g_unichar_iscntrl(g_utf8_get_char(p)))
            return false;
    return true;
}

void checkBookmarkFiles(std::string_view data) {
    const std::vector<Bookmark> read = bookmarkHtml::parse(data);
    VESK_CHECK(read.size() <= bookmarkHtml::maxBookmarks, "too many bookmarks read");
    for (const Bookmark& bookmark : read) {
        VESK_CHECK(!bookmark.url.empty() && bookmark.url.size() <= bookmarkHtml::urlMaxBytes,
                   "an address of no use: " + shown(bookmark.url));
        VESK_CHECK(bookmark.url.starts_with("http") || bookmark.url.starts_with("HTTP") ||
                       bookmark.url.find("://") != std::string::npos,
                   "an address without a scheme: " + shown(bookmark.url));
        VESK_CHECK(isCleanText(bookmark.url), "an address with control bytes");
        VESK_CHECK(!bookmark.title.empty() && isCleanText(bookmark.title) &&
                       g_utf8_strlen(bookmark.title.c_str(), -1) <=
                           static_cast<glong>(bookmarkHtml::titleMaxChars),
                   "a title that is not plain text: " + shown(bookmark.title));
    }
    VESK_CHECK(bookmarkHtml::parse(bookmarkHtml::write(read)) == read,
               "the HTML written does not read back");

    std::vector<Bookmark> xbel;
    if (!bookmarkFile::fromXbel(data, xbel))
        return;
    std::vector<Bookmark> again;
    VESK_CHECK(bookmarkFile::fromXbel(bookmarkFile::toXbel(xbel), again),
               "the XBEL written does not read");
    VESK_CHECK(again.size() == xbel.size(), "the XBEL written loses bookmarks");
    for (std::size_t i = 0; i < again.size() && i < xbel.size(); ++i) {
        VESK_CHECK(g_utf8_validate(xbel[i].title.c_str(), -1, nullptr),
                   "a title that is not UTF-8");
        VESK_CHECK(again[i].url == xbel[i].url && again[i].title == xbel[i].title,
                   "the XBEL written changes " + shown(xbel[i].url));
    }
}

void checkHistoryFilter(std::string_view data) {
    FieldReader reader(data);
    const std::size_t maxChars = reader.byte();
    const std::string search = reader.field();
    std::vector<HistoryEntry> entries;
    constexpr std::size_t maxEntries = 64;
    while (!reader.atEnd() && entries.size() < maxEntries) {
        const unsigned char kind = reader.byte();
        HistoryEntry entry;
        entry.isDictionary = (kind & 1) != 0;
        if ((kind & 2) != 0)
            entry.url = reader.field();
        if ((kind & 4) != 0)
            entry.title = reader.field();
        if ((kind & 8) != 0)
            entry.date = kind;
        entries.push_back(std::move(entry));
    }

    std::vector<const HistoryEntry*> listed;
    for (const HistoryEntry& entry : entries)
        if (entry.isDictionary)
            listed.push_back(&entry);
    const std::vector<HistoryRow> all = historyRowsOf(entries);
    VESK_CHECK(all.size() == listed.size(), "the rows are not one per dictionary");
    for (std::size_t i = 0; i < all.size(); ++i) {
        const HistoryEntry& entry = *listed[i];
        VESK_CHECK(all[i] == historyRowFor(entry), "a row is not its entry's");
        if (entry.url && isPlainText(*entry.url))
            VESK_CHECK(all[i].address == *entry.url, "a row changes " + shown(*entry.url));
        if (entry.title && isPlainText(*entry.title))
            VESK_CHECK(all[i].title == *entry.title, "a row changes " + shown(*entry.title));
    }

    const HistoryFilter filter(search);
    std::vector<HistoryRow> expected;
    for (const HistoryRow& row : all) {
        const bool isMatch = filter.matches(row);
        VESK_CHECK(isMatch == filter.matchesSearchText(searchTextOf(row)),
                   "a row's search text matches otherwise than the row");
        VESK_CHECK(!filter.isEmpty() || isMatch, "an empty filter hides a row");
        if (isMatch)
            expected.push_back(row);
    }
    VESK_CHECK(filter.rows(entries) == expected, "the filter's rows are not the matching rows");

    // What a row shows, typed into the search field, finds that row.
    for (std::size_t i = 0; i < all.size() && i < 8; ++i) {
        const HistoryRow& row = all[i];
        VESK_CHECK(HistoryFilter(row.title).matches(row),
                   "a title does not find its row: " + shown(row.title) + " " + shown(row.address));
        VESK_CHECK(HistoryFilter(row.address).matches(row),
                   "an address does not find its row: " + shown(row.address));
        for (const std::string& text : {row.title, row.address}) {
            const std::string folded = foldedForSearch(text);
            VESK_CHECK(g_utf8_validate_len(folded.data(), folded.size(), nullptr),
                       "folded text is not UTF-8: " + shown(folded));
            checkShownText(text, maxChars, Ellipsis::End);
            checkShownText(text, maxChars, Ellipsis::Middle);
        }
        if (const auto url = historyURL(row.address))
            VESK_CHECK(*url == row.address && isUriReference(*url),
                       "a row opens another address: " + shown(*url));
    }
    checkShownText(search, maxChars, Ellipsis::Middle);
}

const std::vector<FuzzTarget>& fuzzTargets() {
    static const std::vector<FuzzTarget> targets{
        {"history", checkHistoryFile},        {"vault", checkVaultFile},
        {"defaults", checkDefaultsFile},      {"color_archive", checkColorArchive},
        {"address_rules", checkAddressRules}, {"history_filter", checkHistoryFilter},
        {"bookmarks", checkBookmarkFiles},
    };
    return targets;
}

} // namespace vesk::fuzz
