#include "store/VeskStore.h"

#include "store/PlistData.h"
#include "store/PlistFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <plist/plist.h>

namespace vesk {

// One call that changed a file, kept until it is written.
struct VeskStore::PendingWrite {
    enum class Kind { Visit, Password, ClearHistory };
    Kind kind = Kind::Visit;
    // A visit: the entry as it will be stored.
    HistoryEntry visit;
    // A password: the record as it will be stored.
    std::string host;
    std::string user;
    std::string pass;
};

namespace {

namespace fs = std::filesystem;

// The dates a history entry may hold: the years 1 to 9999, in seconds since 1970.
constexpr double earliestDate = -62135596800.0;
constexpr double latestDate = 253402300799.0;

// How long the last write before the store goes away may wait for the lock.
constexpr std::chrono::milliseconds finalPatience{1000};

// The address without the user name and password of its authority, so they are never
// stored or shown: "http://alice:secret@host/" becomes "http://host/".
std::string withoutUserinfo(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !g_ascii_isalpha(address.front())) {
        return std::string(address);
    }
    for (char c : address.substr(0, colon)) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') {
            return std::string(address);
        }
    }
    if (address.substr(colon + 1, 2) != "//") {
        return std::string(address);
    }
    const std::size_t authority = colon + 3;
    // A backslash ends the authority too, as web addresses are parsed.
    const std::size_t authorityEnd =
        std::min(address.find_first_of("/?#\\", authority), address.size());
    const std::size_t at = address.substr(authority, authorityEnd - authority).rfind('@');
    if (at == std::string_view::npos) {
        return std::string(address);
    }
    return std::string(address.substr(0, authority)) +
           std::string(address.substr(authority + at + 1));
}

// The text under `key` when it is storable; nothing when the key is absent; false in
// `isUsable` when the key holds anything else.
std::optional<std::string> checkedText(plist_t dict, const char* key, bool& isUsable) {
    plist_t node = plist_dict_get_item(dict, key);
    if (node == nullptr) {
        return std::nullopt;
    }
    auto text = dictionaryString(dict, key);
    if (!text || !isStorableText(*text)) {
        isUsable = false;
    }
    return text;
}

// One element of a history file as it may be shown and written again, or nothing when
// it fails a check: entries from any file, older or foreign, go through here.
std::optional<HistoryEntry> checkedHistoryEntry(plist_t node) {
    if (plist_get_node_type(node) != PLIST_DICT) {
        return std::nullopt;
    }
    bool isUsable = true;
    HistoryEntry entry;
    entry.url = checkedText(node, "url", isUsable);
    entry.title = checkedText(node, "title", isUsable);
    if (!isUsable || !entry.url || entry.url->empty() ||
        entry.url->size() > VeskStore::textMaxBytes) {
        return std::nullopt;
    }
    if (plist_dict_get_item(node, "date") != nullptr) {
        // Other writers may store whole seconds as an integer.
        const auto wholeSeconds = dictionaryInteger(node, "date");
        entry.date =
            wholeSeconds ? std::optional(double(*wholeSeconds)) : dictionaryReal(node, "date");
        if (!entry.date || !(*entry.date >= earliestDate && *entry.date <= latestDate)) {
            return std::nullopt;
        }
    }
    // A title that merely repeats the address must not keep what the address loses.
    const std::string address = withoutUserinfo(*entry.url);
    if (entry.title == entry.url) {
        entry.title = address;
    }
    entry.url = address;
    if (entry.title) {
        entry.title = storableText(*entry.title, VeskStore::titleMaxChars);
    }
    return entry;
}

// The checked entries of a history file, newest first, at most historyLimit.
std::vector<HistoryEntry> checkedHistory(plist_t list) {
    std::vector<HistoryEntry> entries;
    for (plist_t node : arrayItems(list)) {
        if (entries.size() == VeskStore::historyLimit) {
            break;
        }
        if (auto entry = checkedHistoryEntry(node)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// Puts visits in front of the entries, each unless it repeats the newest address, and
// keeps the newest historyLimit. False when every visit was a repeat.
bool applyToHistory(std::vector<HistoryEntry>& entries, const std::vector<HistoryEntry>& visits) {
    bool isChanged = false;
    for (const HistoryEntry& visit : visits) {
        if (!entries.empty() && entries.front().url == visit.url) {
            continue;
        }
        entries.insert(entries.begin(), visit);
        isChanged = true;
    }
    if (entries.size() > VeskStore::historyLimit) {
        entries.resize(VeskStore::historyLimit);
    }
    return isChanged;
}

// Writes `root` as XML over `file`, but only what the store itself would read back.
void replaceFile(const fs::path& file, plist_t root, const FileLock& lock) {
    const std::string xml = plistToXml(root);
    if (xml.empty() || !isWithinPlistLimits(xml)) {
        return;
    }
    if (lock.isHeld()) {
        removeStaleTemporaries(file);
    }
    writeFileAtomically(file, xml);
}

PlistPtr historyPlist(const std::vector<HistoryEntry>& entries) {
    PlistPtr list(plist_new_array());
    for (const HistoryEntry& entry : entries) {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "url", plist_new_string(entry.url->c_str()));
        if (entry.title) {
            plist_dict_set_item(dict, "title", plist_new_string(entry.title->c_str()));
        }
        if (entry.date) {
            plist_dict_set_item(dict, "date", plist_new_real(*entry.date));
        }
        plist_array_append_item(list.get(), dict);
    }
    return list;
}

// The vault's records that pass their checks, made afresh: a storable host, once, with
// a storable user name and password.
PlistPtr checkedVault(plist_t vault) {
    PlistPtr checked(plist_new_dict());
    std::set<std::string, std::less<>> hosts;
    for (const auto& [host, record] : dictionaryItems(vault)) {
        bool isUsable = plist_get_node_type(record) == PLIST_DICT && isStorableText(host) &&
                        hosts.insert(host).second;
        const auto user = isUsable ? checkedText(record, "user", isUsable) : std::nullopt;
        const auto pass = isUsable ? checkedText(record, "pass", isUsable) : std::nullopt;
        if (!isUsable || !user || !pass) {
            continue;
        }
        plist_t copy = plist_new_dict();
        plist_dict_set_item(copy, "user", plist_new_string(user->c_str()));
        plist_dict_set_item(copy, "pass", plist_new_string(pass->c_str()));
        plist_dict_set_item(checked.get(), host.c_str(), copy);
    }
    return checked;
}

bool isStorableField(std::string_view text) {
    return text.size() <= VeskStore::textMaxBytes && isStorableText(text);
}

double secondsSince1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

} // namespace

VeskStore& VeskStore::shared() {
    static VeskStore store;
    return store;
}

VeskStore::VeskStore(std::optional<std::filesystem::path> baseOverride)
    : folderOverride(std::move(baseOverride)) {}

VeskStore::~VeskStore() {
    writePending(finalPatience);
    if (retrySource_ != 0) {
        g_source_remove(retrySource_);
    }
}

std::string VeskStore::folderPath() const {
    if (folderOverride) {
        return folderOverride->string();
    }
    // Looked up on every call rather than through GLib's cached user folders, so the
    // folder follows the environment as it is now.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && g_path_is_absolute(dataHome)) {
        return (fs::path(dataHome) / "Vesk").string();
    }
    const char* home = std::getenv("HOME");
    const fs::path homeFolder =
        home != nullptr && g_path_is_absolute(home) ? home : g_get_home_dir();
    return (homeFolder / ".local" / "share" / "Vesk").string();
}

std::string VeskStore::basePath() {
    const std::string folder = folderPath();
    // History and passwords are private: the folder is the owner's alone, also when an
    // earlier version left it open to others. A link in its place is not followed.
    constexpr mode_t ownerOnly = S_IRWXU;
    g_mkdir_with_parents(folder.c_str(), ownerOnly);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && fstat(fd, &info) == 0 && info.st_uid == geteuid() &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        fchmod(fd, info.st_mode & ownerOnly);
    }
    if (fd >= 0) {
        close(fd);
    }
    return folder;
}

std::string VeskStore::path(std::string_view fileName) {
    return (fs::path(basePath()) / fileName).string();
}

std::vector<HistoryEntry> VeskStore::loadHistory() {
    const LoadedPlistFile loaded = loadPlistFile(path(historyFileName), PLIST_ARRAY);
    std::vector<HistoryEntry> entries;
    if (loaded.state == PlistFileState::Loaded) {
        entries = checkedHistory(loaded.root.get());
    }
    // Writes still waiting for the lock show as if they were done.
    std::vector<HistoryEntry> visits;
    for (const PendingWrite& write : pending_) {
        if (write.kind == PendingWrite::Kind::ClearHistory) {
            entries.clear();
            visits.clear();
        } else if (write.kind == PendingWrite::Kind::Visit) {
            visits.push_back(write.visit);
        }
    }
    applyToHistory(entries, visits);
    return entries;
}

void VeskStore::clearHistory() {
    // Visits waiting for the lock are cleared with the rest.
    std::erase_if(pending_, [](const PendingWrite& write) {
        return write.kind != PendingWrite::Kind::Password;
    });
    pending_.push_back(PendingWrite{PendingWrite::Kind::ClearHistory, {}, {}, {}, {}});
    writePending(lockPatience);
}

void VeskStore::addHistory(std::optional<std::string_view> url,
                           std::optional<std::string_view> title) {
    // Measured before anything is done with it, so a huge address costs nothing.
    if (!url || url->empty() || url->size() > textMaxBytes) {
        return;
    }
    HistoryEntry visit;
    visit.url = withoutUserinfo(xmlSafeText(*url));
    if (visit.url->size() > textMaxBytes) {
        return;
    }
    visit.title = storableText(title ? *title : std::string_view(*visit.url), titleMaxChars);
    visit.date = secondsSince1970();
    pending_.push_back(PendingWrite{PendingWrite::Kind::Visit, std::move(visit), {}, {}, {}});
    writePending(lockPatience);
}

void VeskStore::savePassword(std::optional<std::string_view> user,
                             std::optional<std::string_view> pass,
                             std::optional<std::string_view> host) {
    if (!host || host->empty()) {
        return;
    }
    const std::string_view userText = user.value_or(std::string_view());
    const std::string_view passText = pass.value_or(std::string_view());
    // A password is stored exactly or not at all: a changed one would be of no use.
    if (!isStorableField(*host) || !isStorableField(userText) || !isStorableField(passText)) {
        return;
    }
    pending_.push_back(PendingWrite{PendingWrite::Kind::Password,
                                    {},
                                    std::string(*host),
                                    std::string(userText),
                                    std::string(passText)});
    writePending(lockPatience);
}

bool VeskStore::writePending(std::chrono::milliseconds patience) {
    if (pending_.empty()) {
        return true;
    }
    const fs::path folder = basePath();
    FileLock lock(folder / ".lock", patience);
    if (lock.isBusy()) {
        if (retrySource_ == 0) {
            retrySource_ = g_timeout_add(static_cast<guint>(retryInterval.count()),
                                         &VeskStore::retryPending, this);
        }
        return false;
    }
    // Only the lock decides what waits: a write that fails otherwise (a full disk, a
    // read-only folder) would fail again, and the old file stays as it was.
    std::vector<PendingWrite> writes = std::move(pending_);
    pending_.clear();
    applyWrites(std::move(writes), lock);
    if (retrySource_ != 0) {
        g_source_remove(retrySource_);
        retrySource_ = 0;
    }
    return true;
}

int VeskStore::retryPending(void* store) {
    auto* self = static_cast<VeskStore*>(store);
    // This source ends here; a write that still finds the lock busy starts a new one.
    self->retrySource_ = 0;
    self->writePending(lockPatience);
    return G_SOURCE_REMOVE;
}

void VeskStore::applyWrites(std::vector<PendingWrite> writes, const FileLock& held) {
    const fs::path folder = basePath();
    const fs::path history = folder / historyFileName;
    const fs::path vault = folder / vaultFileName;
    std::vector<HistoryEntry> visits;
    auto writeVisits = [&] {
        if (visits.empty()) {
            return;
        }
        PlistPtr list = loadPlistForUpdate(history, PLIST_ARRAY);
        if (list) {
            // A repeat of the newest entry leaves the file as it is.
            std::vector<HistoryEntry> entries = checkedHistory(list.get());
            if (applyToHistory(entries, visits)) {
                replaceFile(history, historyPlist(entries).get(), held);
            }
        }
        visits.clear();
    };
    for (PendingWrite& write : writes) {
        if (write.kind == PendingWrite::Kind::Visit) {
            visits.push_back(std::move(write.visit));
            continue;
        }
        writeVisits();
        if (write.kind == PendingWrite::Kind::ClearHistory) {
            unlink(history.c_str());
            removeSetAsideCopies(history);
            if (held.isHeld()) {
                removeStaleTemporaries(history);
            }
            continue;
        }
        PlistPtr stored = loadPlistForUpdate(vault, PLIST_DICT);
        if (!stored) {
            continue;
        }
        PlistPtr records = checkedVault(stored.get());
        plist_t record = plist_new_dict();
        plist_dict_set_item(record, "user", plist_new_string(write.user.c_str()));
        plist_dict_set_item(record, "pass", plist_new_string(write.pass.c_str()));
        plist_dict_set_item(records.get(), write.host.c_str(), record);
        replaceFile(vault, records.get(), held);
    }
    writeVisits();
}

} // namespace vesk
