#include "store/VeskStore.h"

#include "store/PlistData.h"
#include "store/PlistFile.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>
#include <plist/plist.h>

namespace vesk {

// One call that changed a file, kept until it is written.
struct StoreWrite {
    enum class Kind { Visit, ClearHistory, Password, RemovePassword, RemoveAllPasswords };
    Kind kind = Kind::Visit;
    // A visit: the entry as it will be stored.
    HistoryEntry visit;
    // A password, or the host whose record goes: the record as it will be stored.
    SavedPassword record;

    bool isVaultWrite() const { return kind >= Kind::Password; }
};

namespace {

namespace fs = std::filesystem;

// The dates a history entry may hold: the years 1 to 9999, in seconds since 1970.
constexpr double earliestDate = -62135596800.0;
constexpr double latestDate = 253402300799.0;

// How long the last write before the store goes away may wait for the lock.
constexpr std::chrono::milliseconds finalPatience{1000};
// How long the writer waits for the lock at a time; it is never the UI thread.
constexpr std::chrono::milliseconds writerPatience{1000};
// How long the writer lets writes gather before it starts.
constexpr std::chrono::milliseconds gatherDelay{50};
// The writer thread's nice value: well behind the UI thread.
constexpr int writerNice = 10;
// How long a quit waits for the writes still queued.
constexpr std::chrono::milliseconds quitPatience{3000};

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
bool replaceFile(const fs::path& file, plist_t root, const FileLock& lock) {
    const std::string xml = plistToXml(root);
    if (xml.empty() || !isWithinPlistLimits(xml)) {
        return false;
    }
    if (lock.isHeld()) {
        removeStaleTemporaries(file);
    }
    return writeFileAtomically(file, xml);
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

using VaultRecords = std::map<std::string, SavedPassword, std::less<>>;

// How a file looked when it was read or written. Anyone's change since shows in it: a
// file replaced whole has a new inode, one changed in place a new size or time.
struct FileStamp {
    // False until the file is looked at, and after a write that may have left it unlike
    // what we meant: it is read again.
    bool isKnown = false;
    bool isPresent = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& other) const {
        return isKnown && other.isKnown && isPresent == other.isPresent && device == other.device &&
               inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

FileStamp stampOf(const fs::path& file) {
    FileStamp stamp;
    stamp.isKnown = true;
    struct stat info {};
    if (lstat(file.c_str(), &info) == 0) {
        stamp = {true, true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    }
    return stamp;
}

// The history file as a batch left it.
struct HistoryFile {
    std::vector<HistoryEntry> entries;
    FileStamp stamp;
};

// The vault and its companion file as a batch left them.
struct VaultFiles {
    VaultRecords records;
    FileStamp vaultStamp;
    FileStamp securityStamp;
};

// What a batch of writes left on disk, for the caches: nothing for a file it did not touch.
struct WrittenFiles {
    std::optional<HistoryFile> history;
    std::optional<VaultFiles> vault;
};

// The hosts the companion file marks as typed on an https page: those holding true.
std::set<std::string, std::less<>> secureHosts(plist_t security) {
    std::set<std::string, std::less<>> hosts;
    for (const auto& [host, mark] : dictionaryItems(security)) {
        std::uint8_t isSecure = 0;
        if (plist_get_node_type(mark) == PLIST_BOOLEAN) {
            plist_get_bool_val(mark, &isSecure);
        }
        if (isSecure != 0) {
            hosts.insert(host);
        }
    }
    return hosts;
}

// The vault's records that pass their checks, made afresh: a storable host, once, with a
// storable user name and password. Their security comes from the companion file, which
// may be null: a record it does not mark is Insecure.
VaultRecords vaultRecords(plist_t vault, plist_t security) {
    const auto secure =
        security != nullptr ? secureHosts(security) : std::set<std::string, std::less<>>();
    VaultRecords records;
    std::set<std::string, std::less<>> hosts;
    for (const auto& [host, record] : dictionaryItems(vault)) {
        bool isUsable = plist_get_node_type(record) == PLIST_DICT && isStorableText(host) &&
                        hosts.insert(host).second;
        const auto user = isUsable ? checkedText(record, "user", isUsable) : std::nullopt;
        const auto pass = isUsable ? checkedText(record, "pass", isUsable) : std::nullopt;
        if (!isUsable || !user || !pass) {
            continue;
        }
        records.emplace(host, SavedPassword{host, *user, *pass,
                                            secure.contains(host) ? PageSecurity::Secure
                                                                  : PageSecurity::Insecure});
    }
    return records;
}

PlistPtr vaultPlist(const VaultRecords& records) {
    PlistPtr dict(plist_new_dict());
    for (const auto& [host, record] : records) {
        plist_t entry = plist_new_dict();
        plist_dict_set_item(entry, "user", plist_new_string(record.user.c_str()));
        plist_dict_set_item(entry, "pass", plist_new_string(record.password.c_str()));
        plist_dict_set_item(dict.get(), host.c_str(), entry);
    }
    return dict;
}

PlistPtr securityPlist(const std::set<std::string, std::less<>>& hosts) {
    PlistPtr dict(plist_new_dict());
    for (const std::string& host : hosts) {
        plist_dict_set_item(dict.get(), host.c_str(), plist_new_bool(1));
    }
    return dict;
}

std::set<std::string, std::less<>> secureHostsOf(const VaultRecords& records) {
    std::set<std::string, std::less<>> hosts;
    for (const auto& [host, record] : records) {
        if (record.security == PageSecurity::Secure) {
            hosts.insert(host);
        }
    }
    return hosts;
}

bool isStorableField(std::string_view text) {
    return text.size() <= VeskStore::textMaxBytes && isStorableText(text);
}

double secondsSince1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

void applyToVault(VaultRecords& records, const StoreWrite& write) {
    switch (write.kind) {
    case StoreWrite::Kind::Password:
        records.insert_or_assign(write.record.host, write.record);
        break;
    case StoreWrite::Kind::RemovePassword:
        records.erase(write.record.host);
        break;
    case StoreWrite::Kind::RemoveAllPasswords:
        records.clear();
        break;
    default:
        break;
    }
}

// Applies the vault's writes to the vault and its companion file; the records as the
// files now hold them.
VaultFiles writeVault(const fs::path& folder, const std::vector<StoreWrite>& writes,
                      const FileLock& held) {
    const fs::path vault = folder / VeskStore::vaultFileName;
    const fs::path security = folder / VeskStore::vaultSecurityFileName;
    PlistPtr storedVault = loadPlistForUpdate(vault, PLIST_DICT);
    PlistPtr storedSecurity = loadPlistForUpdate(security, PLIST_DICT);
    if (!storedVault) {
        return {};
    }
    VaultRecords records = vaultRecords(storedVault.get(), storedSecurity.get());
    for (const StoreWrite& write : writes) {
        applyToVault(records, write);
    }
    const auto wasSecure =
        storedSecurity ? secureHosts(storedSecurity.get()) : std::set<std::string, std::less<>>();
    const auto isSecure = secureHostsOf(records);
    // A record never reads as Secure when it is not: marks that go leave the companion
    // file before the vault changes, new marks join it after.
    std::set<std::string, std::less<>> kept;
    std::ranges::set_intersection(wasSecure, isSecure, std::inserter(kept, kept.end()));
    bool isWritten = true;
    if (storedSecurity && kept != wasSecure) {
        isWritten = replaceFile(security, securityPlist(kept).get(), held);
    }
    isWritten = isWritten && replaceFile(vault, vaultPlist(records).get(), held);
    if (isWritten && storedSecurity && isSecure != kept) {
        isWritten = replaceFile(security, securityPlist(isSecure).get(), held);
    }
    if (!isWritten || !storedSecurity) {
        // The files are not what we meant them to be: they are read again when needed.
        return {};
    }
    return {std::move(records), stampOf(vault), stampOf(security)};
}

// The history as it is once `writes` are done. A visit the entries already hold (the
// same address at the same moment, which the file keeps to the last bit) reached the
// file while it was read: it is not added again.
void applyQueuedWrites(std::vector<HistoryEntry>& entries, const std::vector<StoreWrite>& writes) {
    for (const StoreWrite& write : writes) {
        if (write.kind == StoreWrite::Kind::ClearHistory) {
            entries.clear();
        } else if (write.kind == StoreWrite::Kind::Visit &&
                   std::ranges::none_of(entries, [&](const HistoryEntry& entry) {
                       return entry.date == write.visit.date && entry.url == write.visit.url;
                   })) {
            applyToHistory(entries, {write.visit});
        }
    }
}

// Makes `folder` when it is missing and keeps it the owner's alone.
void prepareFolder(const std::string& folder) {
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
}

// Writes one batch under the lock: the history's writes in order, then the vault's.
// `lastHistory` is the history file as the previous batch left it, and is kept up to date.
WrittenFiles writeBatch(const fs::path& folder, const std::vector<StoreWrite>& writes,
                        const FileLock& held, HistoryFile& lastHistory) {
    const fs::path history = folder / VeskStore::historyFileName;
    WrittenFiles written;
    std::vector<HistoryEntry> visits;
    std::vector<StoreWrite> vaultWrites;
    for (const StoreWrite& write : writes) {
        if (write.kind == StoreWrite::Kind::Visit) {
            visits.push_back(write.visit);
        } else if (write.kind == StoreWrite::Kind::ClearHistory) {
            // Visits before a clear would go at once: they are never written.
            visits.clear();
            unlink(history.c_str());
            removeSetAsideCopies(history);
            if (held.isHeld()) {
                removeStaleTemporaries(history);
            }
            // A file that would not go is read again when needed.
            const FileStamp stamp = stampOf(history);
            written.history = HistoryFile{{}, stamp.isPresent ? FileStamp{} : stamp};
        } else {
            vaultWrites.push_back(write);
        }
    }
    if (!visits.empty()) {
        written.history = HistoryFile{};
        // At most one read and one write for every visit of the batch, and no read when
        // nobody changed the file since our last write.
        std::optional<std::vector<HistoryEntry>> stored;
        if (stampOf(history) == lastHistory.stamp) {
            stored = lastHistory.entries;
        } else if (PlistPtr list = loadPlistForUpdate(history, PLIST_ARRAY)) {
            stored = checkedHistory(list.get());
        }
        if (stored) {
            std::vector<HistoryEntry>& entries = *stored;
            // A repeat of the newest entry leaves the file as it is.
            const bool isWritten = !applyToHistory(entries, visits) ||
                                   replaceFile(history, historyPlist(entries).get(), held);
            if (isWritten) {
                written.history = HistoryFile{std::move(entries), stampOf(history)};
            }
        }
    }
    if (written.history) {
        lastHistory = *written.history;
    }
    if (!vaultWrites.empty()) {
        written.vault = writeVault(folder, vaultWrites, held);
    }
    return written;
}

} // namespace

// The writer thread and what the UI side knows of the files. The mutex guards every
// member; the writer never holds it while it touches a file.
struct StoreState {
    std::mutex mutex;
    // Wakes the writer: writes were queued, or the store is going.
    std::condition_variable wake;
    // Wakes those waiting for writes: a batch is on disk.
    std::condition_variable written;
    // Writes not yet taken by the writer, in the order they were made.
    std::vector<StoreWrite> queued;
    // The batch the writer is on; only the writer changes it.
    std::vector<StoreWrite> writing;
    // The folder the writes go to, as the caller's thread found it.
    std::string folder;
    bool isStopping = false;
    // How many callers wait for the writes: the writer then starts at once.
    int waiting = 0;
    std::thread writer;

    // The history file as the writer last left it; only the writing thread uses it.
    HistoryFile lastWritten;

    // The history as last read or written, and how the file looked then.
    std::vector<HistoryEntry> history;
    FileStamp historyStamp;
    // The vault the same way.
    VaultRecords vault;
    FileStamp vaultStamp;
    FileStamp securityStamp;
};

VeskStore& VeskStore::shared() {
    static VeskStore store;
    return store;
}

VeskStore::VeskStore(std::optional<std::filesystem::path> baseOverride)
    : folderOverride(std::move(baseOverride)), state_(std::make_unique<StoreState>()) {}

VeskStore::~VeskStore() {
    StoreState& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        s.isStopping = true;
    }
    s.wake.notify_all();
    if (s.writer.joinable()) {
        s.writer.join();
    }
    // Without a writer thread the writes are done here.
    writeQueued(finalPatience);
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
    prepareFolder(folder);
    return folder;
}

std::string VeskStore::path(std::string_view fileName) {
    return (fs::path(basePath()) / fileName).string();
}

std::vector<HistoryEntry> VeskStore::loadHistory() {
    const fs::path file = path(historyFileName);
    StoreState& s = *state_;
    std::lock_guard lock(s.mutex);
    // The file is read only when someone changed it since: another copy of the program,
    // or our writer between its write and its report.
    const FileStamp stamp = stampOf(file);
    if (!(stamp == s.historyStamp)) {
        const LoadedPlistFile loaded = loadPlistFile(file, PLIST_ARRAY);
        s.history = loaded.state == PlistFileState::Loaded ? checkedHistory(loaded.root.get())
                                                           : std::vector<HistoryEntry>();
        // Replaced while it was read: read again next time.
        s.historyStamp = stampOf(file) == stamp ? stamp : FileStamp{};
    }
    // Writes not yet on disk show as if they were done.
    std::vector<HistoryEntry> entries = s.history;
    applyQueuedWrites(entries, s.writing);
    applyQueuedWrites(entries, s.queued);
    return entries;
}

void VeskStore::clearHistory() {
    {
        // Visits still queued are cleared with the rest, never written.
        std::lock_guard lock(state_->mutex);
        std::erase_if(state_->queued,
                      [](const StoreWrite& write) { return !write.isVaultWrite(); });
    }
    enqueue(StoreWrite{StoreWrite::Kind::ClearHistory, {}, {}});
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
    enqueue(StoreWrite{StoreWrite::Kind::Visit, std::move(visit), {}});
}

void VeskStore::savePassword(std::optional<std::string_view> user,
                             std::optional<std::string_view> pass,
                             std::optional<std::string_view> host) {
    savePassword(user, pass, host, PageSecurity::Insecure);
}

void VeskStore::savePassword(std::optional<std::string_view> user,
                             std::optional<std::string_view> pass,
                             std::optional<std::string_view> host, PageSecurity security) {
    if (!host || host->empty()) {
        return;
    }
    const std::string_view userText = user.value_or(std::string_view());
    const std::string_view passText = pass.value_or(std::string_view());
    // A password is stored exactly or not at all: a changed one would be of no use.
    if (!isStorableField(*host) || !isStorableField(userText) || !isStorableField(passText)) {
        return;
    }
    StoreWrite write{StoreWrite::Kind::Password, {}, {}};
    write.record =
        SavedPassword{std::string(*host), std::string(userText), std::string(passText), security};
    enqueue(std::move(write));
}

std::vector<SavedPassword> VeskStore::loadPasswords() {
    const fs::path folder = basePath();
    const fs::path vaultFile = folder / vaultFileName;
    const fs::path securityFile = folder / vaultSecurityFileName;
    StoreState& s = *state_;
    std::lock_guard lock(s.mutex);
    const FileStamp vaultStamp = stampOf(vaultFile);
    const FileStamp securityStamp = stampOf(securityFile);
    if (!(vaultStamp == s.vaultStamp) || !(securityStamp == s.securityStamp)) {
        const LoadedPlistFile vault = loadPlistFile(vaultFile, PLIST_DICT);
        const LoadedPlistFile security = loadPlistFile(securityFile, PLIST_DICT);
        s.vault = vault.state == PlistFileState::Loaded
                      ? vaultRecords(vault.root.get(), security.state == PlistFileState::Loaded
                                                           ? security.root.get()
                                                           : nullptr)
                      : VaultRecords();
        const bool isSteady =
            stampOf(vaultFile) == vaultStamp && stampOf(securityFile) == securityStamp;
        s.vaultStamp = isSteady ? vaultStamp : FileStamp{};
        s.securityStamp = isSteady ? securityStamp : FileStamp{};
    }
    VaultRecords records = s.vault;
    for (const auto* writes : {&s.writing, &s.queued}) {
        for (const StoreWrite& write : *writes) {
            applyToVault(records, write);
        }
    }
    std::vector<SavedPassword> passwords;
    passwords.reserve(records.size());
    for (auto& [host, record] : records) {
        passwords.push_back(std::move(record));
    }
    return passwords;
}

std::optional<SavedPassword> VeskStore::savedPasswordFor(std::string_view host) {
    for (SavedPassword& record : loadPasswords()) {
        if (record.host == host) {
            return std::move(record);
        }
    }
    return std::nullopt;
}

void VeskStore::removePassword(std::string_view host) {
    StoreWrite write{StoreWrite::Kind::RemovePassword, {}, {}};
    write.record.host = std::string(host);
    enqueue(std::move(write));
}

void VeskStore::removeAllPasswords() {
    enqueue(StoreWrite{StoreWrite::Kind::RemoveAllPasswords, {}, {}});
}

bool VeskStore::writePending(std::chrono::milliseconds patience) {
    StoreState& s = *state_;
    std::unique_lock lock(s.mutex);
    if (!s.writer.joinable()) {
        lock.unlock();
        return writeQueued(patience);
    }
    ++s.waiting;
    s.wake.notify_all();
    const bool isDone =
        s.written.wait_for(lock, patience, [&] { return s.queued.empty() && s.writing.empty(); });
    --s.waiting;
    return isDone;
}

void VeskStore::waitForWrites() {
    writePending(quitPatience);
}

void VeskStore::enqueue(StoreWrite write) {
    StoreState& s = *state_;
    bool hasWriter = true;
    {
        std::lock_guard lock(s.mutex);
        s.folder = folderPath();
        s.queued.push_back(std::move(write));
        if (!s.writer.joinable() && !s.isStopping) {
            try {
                s.writer = std::thread(&VeskStore::runWriter, this);
            } catch (const std::system_error&) {
                // No thread to be had: the write is done here, as it always was.
            }
        }
        hasWriter = s.writer.joinable();
    }
    s.wake.notify_one();
    if (!hasWriter) {
        writeQueued(lockPatience);
    }
}

void VeskStore::runWriter() {
    // The writer gives way to the UI thread: woken by a page that finished, it must not
    // take the processor from the frame that page is still drawing. A batch thread never
    // preempts on waking, and a nice of 10 keeps its share small while both are busy.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), writerNice);
    StoreState& s = *state_;
    for (;;) {
        bool isLast = false;
        {
            std::unique_lock lock(s.mutex);
            s.wake.wait(lock, [&] { return !s.queued.empty() || s.isStopping; });
            if (s.queued.empty()) {
                return;
            }
            // Writes a moment apart go together, and the writer's work falls after the
            // frame of the page that finished rather than into it.
            s.wake.wait_for(lock, gatherDelay, [&] { return s.isStopping || s.waiting > 0; });
            isLast = s.isStopping;
        }
        if (writeQueued(isLast ? finalPatience : writerPatience)) {
            continue;
        }
        // Another copy of the program keeps the lock: try again a little later, or give
        // up when the store is going and has waited its last.
        std::unique_lock lock(s.mutex);
        if (isLast) {
            s.queued.clear();
            s.written.notify_all();
            return;
        }
        s.wake.wait_for(lock, retryInterval, [&] { return s.isStopping; });
    }
}

bool VeskStore::writeQueued(std::chrono::milliseconds patience) {
    StoreState& s = *state_;
    std::string folderName;
    {
        std::lock_guard lock(s.mutex);
        if (s.queued.empty()) {
            return true;
        }
        folderName = s.folder;
    }
    prepareFolder(folderName);
    const fs::path folder = folderName;
    const FileLock held(folder / ".lock", patience);
    if (held.isBusy()) {
        return false;
    }
    // Everything queued by now goes in this one batch. Only the lock decides what waits:
    // a write that fails otherwise (a full disk, a read-only folder) would fail again,
    // and the old file stays as it was.
    {
        std::lock_guard lock(s.mutex);
        s.writing = std::move(s.queued);
        s.queued.clear();
    }
    WrittenFiles written = writeBatch(folder, s.writing, held, s.lastWritten);
    {
        std::lock_guard lock(s.mutex);
        if (written.history) {
            s.history = std::move(written.history->entries);
            s.historyStamp = written.history->stamp;
        }
        if (written.vault) {
            s.vault = std::move(written.vault->records);
            s.vaultStamp = written.vault->vaultStamp;
            s.securityStamp = written.vault->securityStamp;
        }
        s.writing.clear();
    }
    s.written.notify_all();
    return true;
}

} // namespace vesk
