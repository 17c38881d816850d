#include "store/VeskStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <set>
#include <tuple>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <glib.h>

#include "TempFolder.h"
#include "store/PlistData.h"
#include "store/SessionFile.h"
#include "store/UserDefaults.h"

namespace {
using namespace vesk;

namespace fs = std::filesystem;

// Waits for a forked child; true when it ran to its end.
bool finished(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string siteUrl(int n) {
    return "https://site" + std::to_string(n) + ".example/";
}

// An XML history of `count` entries, site0 newest.
std::string historyXml(int count) {
    std::string body = "<array>";
    for (int i = 0; i < count; ++i)
        body += "<dict><key>url</key><string>" + siteUrl(i) + "</string></dict>";
    return TempFolder::plist(body + "</array>");
}

std::vector<std::string> urlsOf(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> urls;
    for (const auto& entry : entries)
        urls.push_back(entry.url.value_or("<none>"));
    return urls;
}

// The long-term history's database and its companions, kept beside the history file.
bool isVisitDatabase(const fs::path& file) {
    return file.filename().string().starts_with(VisitDatabase::fileName);
}

constexpr fs::perms kOwnerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

class VeskStoreTest : public TempFolder {
protected:
    const AppPaths paths = AppPaths::under(temp);
    const fs::path folder = paths.data, history = folder / "history.plist";
    VeskStore store{paths};
};

TEST_F(VeskStoreTest, FilesAreOwnerOnlyAlsoWhenTheyWereWiderBefore) {
    store.addHistory(std::nullopt, "No address");
    store.savePassword("user", "pass", "");
    EXPECT_FALSE(fs::exists(folder)) << "nothing to store touches nothing";
    writeFile(history, "");
    fs::permissions(folder, fs::perms(0755));
    fs::permissions(history, fs::perms(0644));
    store.addHistory("https://a.example/", "A");
    store.savePassword("u", "p", "a.example");
    store.waitForWrites();
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(history).permissions(), kOwnerOnlyFile);
    EXPECT_EQ(fs::status(folder / "vault.plist").permissions(), kOwnerOnlyFile);
}

TEST_F(VeskStoreTest, OnlyTheNewestEntryCountsAsARepeatAndCaseMatters) {
    store.addHistory("https://a/", "A");
    store.waitForWrites();
    const std::string once = readFile(history);
    store.addHistory("https://a/", "Again");
    store.waitForWrites();
    EXPECT_EQ(readFile(history), once) << "a repeat of the newest writes nothing";
    for (const char* url : {"https://b/", "https://a/", "https://A/"})
        store.addHistory(url, "A");
    const std::vector<std::string> expected{"https://A/", "https://a/", "https://b/", "https://a/"};
    EXPECT_EQ(urlsOf(store.loadHistory()), expected);
}

TEST_F(VeskStoreTest, KeepsTheNewestTwoHundred) {
    for (int before : {199, 200, 250}) {
        writeFile(history, historyXml(before));
        store.addHistory("https://new.example/", "New");
        store.waitForWrites();
        const auto urls = urlsOf(store.loadHistory());
        ASSERT_EQ(int(urls.size()), std::min(before + 1, 200)) << before;
        EXPECT_EQ(urls.front(), "https://new.example/");
        EXPECT_EQ(urls.back(), siteUrl(int(urls.size()) - 2));
    }
}

TEST_F(VeskStoreTest, EntriesFailingTheirChecksAreDroppedAndTheRestWrittenAfresh) {
    writeFile(history, plist("<array><string>loose</string>"
                             "<dict><key>url</key><integer>5</integer></dict>"
                             "<dict><key>url</key><string>https://c.example/</string>"
                             "<key>title</key><string>bell&#7;</string></dict>"
                             "<dict><key>url</key><string>https://n.example/</string>"
                             "<key>date</key><real>nan</real></dict>"
                             "<dict><key>url</key><string>https://bob:pw@w.example/</string>"
                             "<key>date</key><integer>-5</integer><key>extra</key><true/>"
                             "</dict></array>"));
    const auto read = store.loadHistory();
    ASSERT_EQ(urlsOf(read), std::vector<std::string>{"https://w.example/"});
    EXPECT_EQ(read[0].date, -5.0) << "whole seconds written by other tools count";
    store.addHistory("https://new.example/", std::nullopt);
    store.waitForWrites();
    EXPECT_EQ(store.loadHistory().size(), 2u);
    for (const char* dropped : {"extra", "bob", "bell", "loose"})
        EXPECT_EQ(readFile(history).find(dropped), std::string::npos) << dropped;
}

// A NUL inside a string once made libplist copy it past its end, writing heap memory
// (a password saved just before among it) into the history.
TEST_F(VeskStoreTest, ANulInsideAnEntryLeavesNoSecretAndNoForeignBytes) {
    store.savePassword("alice", "s3cret-pass-word", "bank.example");
    writeFile(history, plist("<array><dict><key>url</key><string>https://nul.example/</string>"
                             "<key>title</key><string>a" +
                             std::string(1, '\0') + std::string(4000, 'x') +
                             "</string></dict><dict><key>url</key>"
                             "<string>https://kept.example/</string></dict></array>"));
    store.addHistory("https://new.example/", "New");
    store.waitForWrites();
    const std::string written = readFile(history);
    EXPECT_EQ(written.find("s3cret"), std::string::npos);
    EXPECT_TRUE(isStorableText(written)) << "no NUL, no broken UTF-8, no control bytes";
    EXPECT_EQ(urlsOf(store.loadHistory()),
              (std::vector<std::string>{"https://new.example/", "https://kept.example/"}));
}

TEST_F(VeskStoreTest, TitlesAreCutAtACharacterAndHugeAddressesNotRecorded) {
    std::string title;
    title.reserve(10'000'000);
    while (title.size() < 10'000'000)
        title += "é";
    store.addHistory("https://big.example/", title);
    store.addHistory("https://long.example/" + std::string(8192, 'a'), "Long");
    store.waitForWrites();
    const auto entries = store.loadHistory();
    ASSERT_EQ(urlsOf(entries), std::vector<std::string>{"https://big.example/"});
    EXPECT_EQ(entries[0].title, title.substr(0, 2 * VeskStore::titleMaxChars));
    EXPECT_LT(fs::file_size(history), 4096u);
}

class StoredAddress
    : public VeskStoreTest,
      public ::testing::WithParamInterface<std::tuple<const char*, const char*, const char*>> {};

TEST_P(StoredAddress, LosesItsUserNameAndPassword) {
    store.addHistory(std::get<1>(GetParam()), std::nullopt);
    const auto entries = store.loadHistory();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].url, std::get<2>(GetParam()));
    EXPECT_EQ(entries[0].title, std::get<2>(GetParam())) << "an absent title stores the address";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, StoredAddress,
    ::testing::Values(
        std::tuple("UserAndPassword", "http://alice:secret@host.example/", "http://host.example/"),
        std::tuple("UserBeforePort", "https://u@h.example:8080/p?q=a@b#c@d",
                   "https://h.example:8080/p?q=a@b#c@d"),
        std::tuple("LastAtSignEndsTheUser", "ftp://a@b:c@host/", "ftp://host/"),
        std::tuple("BackslashEndsTheAuthority", "http://host\\x@y/", "http://host\\x@y/"),
        std::tuple("NoAuthority", "mailto:alice@host.example", "mailto:alice@host.example")),
    [](const auto& row) { return std::string(std::get<0>(row.param)); });

TEST_F(VeskStoreTest, AHeldLockNeitherBlocksNorLosesAnEntry) {
    fs::create_directories(folder);
    const int holder = open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const auto started = std::chrono::steady_clock::now();
    store.addHistory("https://held.example/", "Held");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(fs::exists(history));
    const std::vector<std::string> held{"https://held.example/"};
    EXPECT_EQ(urlsOf(store.loadHistory()), held) << "shown while it waits";
    for (int i = 0; i < 50; ++i)
        store.addHistory(siteUrl(i), std::nullopt);
    close(holder);
    EXPECT_TRUE(store.writePending(std::chrono::seconds(5)));
    EXPECT_NE(readFile(history).find("held.example"), std::string::npos);
    EXPECT_EQ(urlsOf(VeskStore(paths).loadHistory()), urlsOf(store.loadHistory()));
    EXPECT_EQ(urlsOf(store.loadHistory()).back(), held.front());
}

TEST_F(VeskStoreTest, AFileThatIsNoRegularFileIsSetAsideNeverFollowed) {
    const fs::path outside = temp / "outside.plist";
    writeFile(outside, historyXml(1));
    fs::permissions(outside, fs::perms(0644));
    fs::create_directories(folder);
    fs::create_symlink(outside, history);
    EXPECT_TRUE(store.loadHistory().empty());
    store.addHistory("https://a.example/", "A");
    store.waitForWrites();
    EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644));
    EXPECT_EQ(readFile(outside), historyXml(1));
    EXPECT_TRUE(fs::is_symlink(folder / "history.plist.corrupt"));
    fs::remove(history);
    fs::create_directory(history);
    store.addHistory("https://b.example/", "B");
    store.waitForWrites();
    EXPECT_TRUE(fs::is_directory(folder / "history.plist.corrupt.1"));
    EXPECT_EQ(urlsOf(store.loadHistory()), std::vector<std::string>{"https://b.example/"});
}

TEST_F(VeskStoreTest, ClearingRemovesHistorysSetAsideCopiesButNoneOfTheVaults) {
    for (const char* name : {"history.plist.corrupt", "history.plist.corrupt.7",
                             "history.plist.corrupt-notes", "vault.plist.corrupt"})
        writeFile(folder / name, "x");
    store.addHistory("https://a.example/", "A");
    store.clearHistory();
    store.waitForWrites();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!isVisitDatabase(entry.path()))
            left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{".lock", "history.plist.corrupt-notes",
                                           "vault.plist.corrupt"}));
}

TEST_F(VeskStoreTest, ClearingSinceATimeKeepsOlderAndUndatedEntries) {
    const double now = double(g_get_real_time()) / G_USEC_PER_SEC;
    auto entry = [](int n, std::optional<double> date) {
        std::string xml = "<dict><key>url</key><string>" + siteUrl(n) + "</string>";
        if (date)
            xml += "<key>date</key><real>" + std::to_string(*date) + "</real>";
        return xml + "</dict>";
    };
    writeFile(history, plist("<array>" + entry(0, now - 60) + entry(1, std::nullopt) +
                             entry(2, now - 7200) + "</array>"));
    store.addHistory(siteUrl(3), "queued before the clear");
    store.clearHistorySince(now - 3600);
    store.addHistory(siteUrl(4), "after the clear");
    EXPECT_EQ(urlsOf(store.loadHistory()), (std::vector{siteUrl(4), siteUrl(1), siteUrl(2)}))
        << "as the history reads before the writer is done";
    store.waitForWrites();
    EXPECT_EQ(urlsOf(VeskStore(paths).loadHistory()),
              (std::vector{siteUrl(4), siteUrl(1), siteUrl(2)}));
}

TEST_F(VeskStoreTest, VaultRecordsKeepTheirSecurityBesideAVaultOfUserAndPassOnly) {
    store.savePassword("ann", "p1", "b.example", PageSecurity::Secure);
    store.savePassword("bob", "p2", "a.example");
    store.savePassword("cat", "p3", "c.example", PageSecurity::Secure);
    store.savePassword("cat", "p4", "c.example", PageSecurity::Insecure);
    store.waitForWrites();
    const auto records = VeskStore(paths).loadPasswords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].host, "a.example") << "ordered by host";
    EXPECT_EQ(records[0].security, PageSecurity::Insecure);
    EXPECT_EQ(records[1].user, "ann");
    EXPECT_EQ(records[1].password, "p1");
    EXPECT_EQ(records[1].security, PageSecurity::Secure);
    EXPECT_EQ(records[2].password, "p4");
    EXPECT_EQ(records[2].security, PageSecurity::Insecure) << "a later insecure save wins";
    // The vault stays in its format: host -> {user, pass} and nothing else.
    const PlistPtr vault = parsePlistData(readFile(folder / "vault.plist"));
    std::vector<std::string> layout;
    for (const auto& [host, record] : dictionaryItems(vault.get()))
        for (const auto& [key, value] : dictionaryItems(record))
            layout.push_back(host + "/" + key + "=" +
                             dictionaryString(record, key.c_str()).value());
    EXPECT_EQ(layout, (std::vector<std::string>{"a.example/user=bob", "a.example/pass=p2",
                                                "b.example/user=ann", "b.example/pass=p1",
                                                "c.example/user=cat", "c.example/pass=p4"}));
    EXPECT_EQ(fs::status(folder / "vault-security.plist").permissions(), kOwnerOnlyFile);

    store.removePassword("b.example");
    EXPECT_FALSE(store.savedPasswordFor("b.example"));
    store.savePassword("ann", "p1", "b.example");
    EXPECT_EQ(store.savedPasswordFor("b.example")->security, PageSecurity::Insecure)
        << "removal took the security mark with it";
    store.removeAllPasswords();
    EXPECT_TRUE(store.loadPasswords().empty());
    store.waitForWrites();
    EXPECT_TRUE(dictionaryItems(parsePlistData(readFile(folder / "vault.plist")).get()).empty());
}

TEST_F(VeskStoreTest, AMissingOrDamagedSecurityFileLeavesRecordsInsecure) {
    for (const char* companion :
         {"", "damaged", "<dict><key>a.example</key><string>yes</string>"}) {
        writeFile(folder / "vault.plist", plist("<dict><key>a.example</key><dict><key>user</key>"
                                                "<string>u</string><key>pass</key><string>p"
                                                "</string></dict></dict>"));
        writeFile(folder / "vault-security.plist", *companion ? plist(companion) : "");
        EXPECT_EQ(store.savedPasswordFor("a.example")->security, PageSecurity::Insecure)
            << companion;
    }
    store.savePassword("u", "p", "b.example", PageSecurity::Secure);
    EXPECT_EQ(store.savedPasswordFor("b.example")->security, PageSecurity::Secure);
    EXPECT_EQ(store.savedPasswordFor("a.example")->security, PageSecurity::Insecure);
}

TEST_F(VeskStoreTest, RecordsKeepTheOriginTheyWereTypedOnAndOlderMarksStayReadable) {
    writeFile(folder / "vault.plist", plist("<dict><key>a.example</key><dict><key>user</key>"
                                            "<string>u</string><key>pass</key><string>p"
                                            "</string></dict></dict>"));
    writeFile(folder / "vault-security.plist", plist("<dict><key>a.example</key><true/></dict>"));
    const auto older = store.savedPasswordFor("a.example");
    EXPECT_EQ(older->security, PageSecurity::Secure) << "a mark as older files hold it";
    EXPECT_EQ(older->origin, "") << "typed on no known origin";

    store.savePassword("u", "p", "b.example", PageSecurity::Insecure, "http://b.example:8000");
    store.waitForWrites();
    VeskStore reread(paths);
    EXPECT_EQ(reread.savedPasswordFor("b.example")->origin, "http://b.example:8000");
    EXPECT_EQ(reread.savedPasswordFor("a.example")->security, PageSecurity::Secure);
    store.savePassword("u", "p", "b.example", PageSecurity::Insecure);
    store.waitForWrites();
    EXPECT_EQ(VeskStore(paths).savedPasswordFor("b.example")->origin, "")
        << "a save without an origin leaves none behind";
}

TEST_F(VeskStoreTest, AdditionsWhileTheWriterIsBusyAllLandInOrder) {
    std::vector<std::string> added;
    for (int i = 0; i < 150; ++i) {
        added.insert(added.begin(), siteUrl(i));
        store.addHistory(siteUrl(i), std::nullopt);
        if (i % 10 == 0) {
            EXPECT_EQ(urlsOf(store.loadHistory()), added) << "shown before it is written";
        }
    }
    store.waitForWrites();
    EXPECT_EQ(urlsOf(VeskStore(paths).loadHistory()), added);
}

TEST_F(VeskStoreTest, AStoreThatGoesRightAfterAnAdditionLeavesItOnDisk) {
    VeskStore(paths).addHistory("https://gone.example/", "Gone");
    EXPECT_EQ(urlsOf(store.loadHistory()), std::vector<std::string>{"https://gone.example/"});
}

TEST_F(VeskStoreTest, ChangesMadeByAnotherCopyShowInTheNextLoad) {
    store.addHistory("https://mine.example/", "Mine");
    store.savePassword("u", "p", "mine.example");
    store.waitForWrites();
    ASSERT_EQ(store.loadHistory().size(), 1u);
    VeskStore other(paths);
    other.addHistory("https://other.example/", "Other");
    other.removePassword("mine.example");
    other.waitForWrites();
    EXPECT_EQ(urlsOf(store.loadHistory()),
              (std::vector<std::string>{"https://other.example/", "https://mine.example/"}));
    EXPECT_TRUE(store.loadPasswords().empty());
    // Also a file rewritten in place, keeping its inode.
    std::ofstream(history, std::ios::binary | std::ios::trunc) << historyXml(3);
    EXPECT_EQ(store.loadHistory().size(), 3u);
}

TEST_F(VeskStoreTest, EachFileLandsInTheFolderItsPathsGive) {
    store.addHistory("https://a.example/", "A");
    store.writeSession(SessionState{{{"https://a.example/", ""}}, {}, 0, false});
    UserDefaults defaults = UserDefaults::changesFor(store.defaultsFile());
    defaults.setString("Key", "value");
    store.saveDefaults(std::move(defaults));
    store.waitForWrites();
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(temp))
        if (entry.is_regular_file() && !isVisitDatabase(entry.path()))
            files.insert(fs::relative(entry.path(), temp));
    EXPECT_EQ(files, (std::set<std::string>{"data/Vesk/.lock", "data/Vesk/history.plist",
                                            "data/Vesk/session.plist", "config/Vesk/defaults.plist",
                                            "config/Vesk/defaults.plist.lock"}));
    EXPECT_EQ(fs::status(store.sessionFile()).permissions(), kOwnerOnlyFile);
    EXPECT_EQ(UserDefaults::load(paths.config / "defaults.plist").stringForKey("Key"), "value");
}

TEST_F(VeskStoreTest, SessionWritesLandInOrderAndTheLastOneCounts) {
    const SessionState first{{{"https://1.example/", ""}}, {}, 0, false};
    const SessionState second{{{"https://2.example/", ""}}, {}, 0, true};
    store.writeSession(first);
    store.removeSession();
    store.waitForWrites();
    EXPECT_FALSE(fs::exists(store.sessionFile())) << "a write then a removal leaves no file";
    store.writeSession(first);
    store.waitForWrites();
    store.removeSession();
    store.writeSession(second);
    store.waitForWrites();
    EXPECT_EQ(readSession(store.sessionFile()), second);
}

TEST_F(VeskStoreTest, ADefaultsSaveWaitsForAnotherCopysLockWithoutBlocking) {
    const fs::path file = store.defaultsFile();
    fs::create_directories(file.parent_path());
    const int holder = open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const auto started = std::chrono::steady_clock::now();
    UserDefaults defaults = UserDefaults::changesFor(file);
    defaults.setString("Key", "value");
    store.saveDefaults(std::move(defaults));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_FALSE(store.writePending(std::chrono::milliseconds(300)));
    EXPECT_FALSE(fs::exists(file));
    close(holder);
    EXPECT_TRUE(store.writePending(std::chrono::seconds(5)));
    EXPECT_EQ(UserDefaults::load(file).stringForKey("Key"), "value");
}

TEST_F(VeskStoreTest, TemporariesAKilledWriterLeftGoWithTheNextWrite) {
    for (const char* name : {"history.plist.Ab12Cd", ".history.plist.Ab12Cd"})
        writeFile(folder / name, "half");
    store.addHistory("https://a.example/", "A");
    store.waitForWrites();
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        if (!isVisitDatabase(entry.path()))
            left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{".lock", "history.plist"}));
}

std::string nestedArraysXml(int depth) {
    std::string open, close;
    for (; depth > 0; --depth)
        open += "<array>", close += "</array>";
    return TempFolder::plist(open + close);
}

class DamagedHistory : public VeskStoreTest,
                       public ::testing::WithParamInterface<std::pair<const char*, std::string>> {};

TEST_P(DamagedHistory, ReadsAsEmptyAndIsSetAsideBeforeTheNextWrite) {
    const std::string& damaged = GetParam().second;
    writeFile(history, damaged);
    EXPECT_TRUE(store.loadHistory().empty());
    EXPECT_EQ(readFile(history), damaged) << "loading must not change the file";
    store.addHistory("https://a.example/", "A");
    EXPECT_EQ(store.loadHistory().size(), 1u);
    store.waitForWrites();
    // A second damaged file never replaces the first one set aside.
    writeFile(history, "second");
    store.addHistory("https://a.example/", "A");
    store.waitForWrites();
    EXPECT_EQ(readFile(folder / "history.plist.corrupt"), damaged);
    EXPECT_EQ(readFile(folder / "history.plist.corrupt.1"), "second");
    EXPECT_EQ(fs::status(folder / "history.plist.corrupt").permissions(), kOwnerOnlyFile);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedHistory,
    ::testing::Values(
        std::pair("Truncated", historyXml(3).substr(0, 150)),
        std::pair("ForeignRoot",
                  TempFolder::plist("<dict><key>url</key><string>x</string></dict>")),
        std::pair("NestedTooDeeplyXml", nestedArraysXml(200000)),
        std::pair("NestedTooDeeplyBinary", TempFolder::binaryArrayChain(200000, 1, false)),
        std::pair("BinaryReferenceCycle", TempFolder::binaryArrayChain(2, 1, true)),
        std::pair("BinarySharedObjectsExplode", TempFolder::binaryArrayChain(64, 2, false)),
        // libplist converts dates to 32-bit seconds without a range check.
        std::pair("BinaryInfiniteDate",
                  TempFolder::binaryPlist({"\xA1" + TempFolder::bigEndian(1, 4),
                                           "\x33\x7F\xF0" + std::string(6, '\0')})),
        std::pair("XmlDateOutOfRange",
                  TempFolder::plist("<array><date>9999-01-01T00:00:00Z</date></array>")),
        std::pair("TooManyObjects", historyXml(40000))),
    [](const auto& row) { return std::string(row.param.first); });

TEST_F(VeskStoreTest, WriteFailingPartWayLeavesTheOldFileWhole) {
    writeFile(history, historyXml(200));
    const std::string before = readFile(history);
    // As root, permission bits do not stop a write; a file-size limit does.
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        store.addHistory("https://new.example/", "New");
        store.writePending(std::chrono::milliseconds(300));
        _exit(0);
    }
    ASSERT_TRUE(finished(child)) << "the child should have seen EFBIG, not died";
    EXPECT_EQ(readFile(history), before);
    EXPECT_EQ(std::count_if(fs::directory_iterator(folder), fs::directory_iterator(),
                            [](const auto& entry) { return !isVisitDatabase(entry.path()); }),
              2)
        << "only the file and the lock: no temporary is left behind";
}

// A file-size limit refuses the writes as a full disk would; raising it makes room.
TEST_F(VeskStoreTest, VisitsAFullDiskRefusedAreWrittenOnceThereIsRoomAndTheUserIsToldOnce) {
    constexpr int kStored = 100, kRefused = 15;
    writeFile(history, historyXml(kStored));
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t room = limit.rlim_cur;
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &limit);
        VeskStore full(paths);
        int told = 0;
        full.onSavingFailed([&] { ++told; });
        const auto tellMainLoop = [] {
            while (g_main_context_pending(nullptr))
                g_main_context_iteration(nullptr, FALSE);
        };
        for (int i = 0; i < kRefused; ++i)
            full.addHistory(siteUrl(1000 + i), std::nullopt);
        const bool isRefused = !full.writePending(std::chrono::milliseconds(300));
        full.addHistory(siteUrl(2000), std::nullopt);
        const bool isStillRefused = !full.writePending(std::chrono::milliseconds(300));
        tellMainLoop();
        const bool isToldOnce = full.isSavingFailing() && told == 1;
        limit.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &limit);
        full.addHistory(siteUrl(3000), std::nullopt);
        const bool isWritten = full.writePending(std::chrono::seconds(5));
        tellMainLoop();
        _exit(!isRefused                            ? 1
              : !isStillRefused                     ? 2
              : !isToldOnce                         ? 3
              : !isWritten                          ? 4
              : full.isSavingFailing() || told != 1 ? 5
                                                    : 0);
    }
    ASSERT_TRUE(finished(child)) << "refused, refused again, told once, written, told no more";
    const auto urls = urlsOf(store.loadHistory());
    ASSERT_EQ(int(urls.size()), kStored + kRefused + 2);
    EXPECT_EQ(urls[0], siteUrl(3000));
    EXPECT_EQ(urls[1], siteUrl(2000));
    EXPECT_EQ(urls[kRefused + 1], siteUrl(1000));
}

TEST_F(VeskStoreTest, TwoProcessesAddingAtOnceLoseNothing) {
    // Each addition reads, rewrites and flushes the file, so the two runs overlap throughout.
    const pid_t child = fork();
    for (int i = 0; i < 100; ++i)
        store.addHistory(siteUrl(child == 0 ? 1000 + i : i), std::nullopt);
    if (child == 0) {
        // Additions that found the lock taken wait in memory until the child writes them.
        store.writePending(std::chrono::seconds(10));
        _exit(0);
    }
    EXPECT_TRUE(finished(child));
    const auto urls = urlsOf(store.loadHistory());
    EXPECT_EQ(std::set<std::string>(urls.begin(), urls.end()).size(), 200u);
}

// libplist reads and writes reals through the C library, which follows the locale.
TEST_F(VeskStoreTest, FractionalDatesSurviveALocaleWithADecimalComma) {
    // A locale of our own, built into the temporary folder, so no locale package is needed;
    // localedef warns and exits with 1 even when it has built it.
    writeFile(temp / "comma.def", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\n"
                                  "grouping -1\nEND LC_NUMERIC\n");
    const std::string localedef = "localedef --no-archive -c -f ANSI_X3.4-1968 -i comma.def comma";
    std::system(("cd " + temp.string() + " && " + localedef + " >/dev/null 2>&1").c_str());
    writeFile(history, plist("<array><dict><key>url</key><string>u</string><key>date</key>"
                             "<real>1712345678.25</real></dict></array>"));
    // The whole process's locale, as the store writes on a thread of its own.
    setenv("LOCPATH", temp.c_str(), 1);
    const bool isSet = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    unsetenv("LOCPATH");
    ASSERT_TRUE(isSet) << "localedef (libc-bin) could not build a test locale";
    store.addHistory("https://a.example/", "A");
    store.waitForWrites();
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(store.loadHistory().at(1).date, 1712345678.25);
}

} // namespace
