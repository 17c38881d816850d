#include "store/HistoryFile.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include <unistd.h>

#include <glib.h>

#include "store/PlistData.h"
#include "store/PlistFile.h"
#include "store/VeskStore.h"

namespace vesk {

namespace {

namespace fs = std::filesystem;

// The dates a history entry may hold: the years 1 to 9999, in seconds since 1970.
constexpr double earliestDate = -62135596800.0;
constexpr double latestDate = 253402300799.0;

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

// One element of a history file as it may be shown and written again, or nothing when
// it fails a check: entries from any file, older or foreign, go through here.
std::optional<HistoryEntry> checkedHistoryEntry(plist_t node) {
    if (plist_get_node_type(node) != PLIST_DICT) {
        return std::nullopt;
    }
    bool isUsable = true;
    HistoryEntry entry;
    entry.url = checkedDictionaryText(node, "url", isUsable);
    entry.title = checkedDictionaryText(node, "title", isUsable);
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
// Drops the entries made at or after `since`; an entry without a date stays, as its
// moment is unknown.
void removeVisitsSince(std::vector<HistoryEntry>& entries, double since) {
    std::erase_if(
        entries, [since](const HistoryEntry& entry) { return entry.date && *entry.date >= since; });
}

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

double secondsSince1970() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

} // namespace

std::optional<HistoryEntry> HistoryFile::visit(std::optional<std::string_view> url,
                                               std::optional<std::string_view> title) {
    // Measured before anything is done with it, so a huge address costs nothing.
    if (!url || url->empty() || url->size() > VeskStore::textMaxBytes) {
        return std::nullopt;
    }
    HistoryEntry visit;
    visit.url = withoutUserinfo(xmlSafeText(*url));
    if (visit.url->size() > VeskStore::textMaxBytes) {
        return std::nullopt;
    }
    visit.title =
        storableText(title ? *title : std::string_view(*visit.url), VeskStore::titleMaxChars);
    visit.date = secondsSince1970();
    return visit;
}

void HistoryFile::refresh(const fs::path& file) {
    // The file is read only when someone changed it since: another copy of the program,
    // or our writer between its write and its report.
    const FileStamp now = FileStamp::of(file);
    if (now == stamp) {
        return;
    }
    const LoadedPlistFile loaded = loadPlistFile(file, PLIST_ARRAY);
    entries = loaded.state == PlistFileState::Loaded ? checkedHistory(loaded.root.get())
                                                     : std::vector<HistoryEntry>();
    // Replaced while it was read: read again next time.
    stamp = FileStamp::of(file) == now ? now : FileStamp{};
}

void HistoryFile::applyPending(std::vector<HistoryEntry>& entries,
                               const std::vector<StoreWrite>& writes) {
    for (const StoreWrite& write : writes) {
        if (write.kind == StoreWrite::Kind::ClearHistory) {
            entries.clear();
        } else if (write.kind == StoreWrite::Kind::ClearVisitsSince) {
            removeVisitsSince(entries, write.since);
        } else if (write.kind == StoreWrite::Kind::Visit &&
                   std::ranges::none_of(entries, [&](const HistoryEntry& entry) {
                       return entry.date == write.visit.date && entry.url == write.visit.url;
                   })) {
            applyToHistory(entries, {write.visit});
        }
    }
}

FileWriteOutcome HistoryFile::write(const fs::path& file, const std::vector<StoreWrite>& batch,
                                    const FileLock& held) {
    std::optional<HistoryFile> written;
    std::vector<HistoryEntry> visits;
    // The earliest moment from which the stored entries go; none while infinite.
    constexpr double noClear = std::numeric_limits<double>::infinity();
    double clearedSince = noClear;
    bool isFailed = false;
    for (const StoreWrite& write : batch) {
        if (write.kind == StoreWrite::Kind::Visit) {
            visits.push_back(write.visit);
        } else if (write.kind == StoreWrite::Kind::ClearVisitsSince) {
            removeVisitsSince(visits, write.since);
            clearedSince = std::min(clearedSince, write.since);
        } else if (write.kind == StoreWrite::Kind::ClearHistory) {
            // Visits before a clear would go at once: they are never written.
            visits.clear();
            unlink(file.c_str());
            removeSetAsideCopies(file);
            if (held.isHeld()) {
                removeStaleTemporaries(file);
            }
            // A file that would not go is read again when needed.
            const FileStamp left = FileStamp::of(file);
            written = HistoryFile{{}, left.isPresent ? FileStamp{} : left};
            clearedSince = noClear;
        }
    }
    if (!visits.empty() || clearedSince != noClear) {
        isFailed = true;
        // At most one read and one write for every visit of the batch, and no read when
        // nobody changed the file since our last write.
        std::optional<std::vector<HistoryEntry>> stored;
        if (FileStamp::of(file) == stamp) {
            stored = entries;
        } else if (PlistPtr list = loadPlistForUpdate(file, PLIST_ARRAY)) {
            stored = checkedHistory(list.get());
        }
        if (stored) {
            const std::size_t storedCount = stored->size();
            removeVisitsSince(*stored, clearedSince);
            const bool isChanged = stored->size() != storedCount;
            // A repeat of the newest entry leaves the file as it is.
            const bool isWritten = (!applyToHistory(*stored, visits) && !isChanged) ||
                                   replacePlistFile(file, historyPlist(*stored).get(), held);
            if (isWritten) {
                written = HistoryFile{std::move(*stored), FileStamp::of(file)};
                isFailed = false;
            }
        }
    }
    if (isFailed) {
        return FileWriteOutcome::Failed;
    }
    if (!written) {
        return FileWriteOutcome::NothingToWrite;
    }
    *this = std::move(*written);
    return FileWriteOutcome::Written;
}

} // namespace vesk
