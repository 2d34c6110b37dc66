/*
 * Checks what the CD lookup keeps on disk: the cache of entries, the server and proxy settings,
 * and the saved list of servers. Cache tests work on files in temporary folders, and the settings
 * test switches the program to a settings file of its own. Values are written first and then read
 * back through the code that the lookup uses, so that both directions must agree.
 */
#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CddbSettings.h"
#include "cd/lookup/FreeDBCache.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads the bytes unchanged, line ends included. A file that can't be opened gives the same empty
// string as an empty one.
std::string ReadFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Settings in a file of their own for one test.
struct OwnSettings {
    OwnSettings() { UseSettingsFile(dir.filePath(QStringLiteral("registry.dat"))); }
    // This body runs before the folder member is removed, so the program has left registry.dat by
    // the time the file disappears.
    ~OwnSettings() { UseSettingsFile(dir.filePath(QStringLiteral("unused.dat"))); }
    QTemporaryDir dir;
};

}  // namespace

TEST(FreeDBCache, StoresReplacesAndLoadsByDiscId) {
    QTemporaryDir dir;
    TFreeDBCache cache(dir.filePath(QStringLiteral("FreeDBCache.dat")));
    std::vector<std::string> lines = {"unchanged"};
    // A miss must leave the caller's lines alone, which is why they start with a value to compare.
    EXPECT_FALSE(cache.Load("1c02c903", lines));
    EXPECT_EQ(lines, std::vector<std::string>{"unchanged"});

    cache.Store("1c02c903", {"210 rock 1c02c903", "DTITLE=A / B", "."});
    cache.Store("a70de90c", {"210 jazz a70de90c", "."});
    // A second Store under the same id replaces the first entry and leaves the other disc's alone.
    // The bytes C4 and DC are not valid UTF-8 here and must come back unchanged.
    cache.Store("1c02c903", {"210 blues 1c02c903", "DTITLE=\xC4rger / \xDC", "."});
    ASSERT_TRUE(cache.Load("1c02c903", lines));
    EXPECT_EQ(lines, (std::vector<std::string>{"210 blues 1c02c903", "DTITLE=\xC4rger / \xDC", "."}));
    EXPECT_TRUE(cache.Load("a70de90c", lines));
    EXPECT_FALSE(cache.Load("00000000", lines));
    // Only disc ids name entries.
    cache.Store("..\\x", {"bad"});
    EXPECT_FALSE(cache.Load("..\\x", lines));
}

TEST(FreeDBCache, ADamagedOrUnwritableCacheIsPassedOverQuietly) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("FreeDBCache.dat"));
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'x'));
    }
    TFreeDBCache damaged(name);
    std::vector<std::string> lines;
    EXPECT_FALSE(damaged.Load("1c02c903", lines));
    // The result is not checked; what counts is that no exception leaves Store.
    damaged.Store("1c02c903", {"210 rock 1c02c903", "."});

    // Root is not held back by folder permissions, so the rest would prove nothing. The skip
    // leaves the test here, after the damaged file has been checked.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir readOnly;
    ::chmod(readOnly.path().toLocal8Bit().constData(), 0500);
    TFreeDBCache unwritable(readOnly.filePath(QStringLiteral("FreeDBCache.dat")));
    unwritable.Store("1c02c903", {"210 rock 1c02c903", "."});
    // The folder gets its write permission back after this, so that the temporary folder can be
    // removed.
    EXPECT_FALSE(unwritable.Load("1c02c903", lines));
    ::chmod(readOnly.path().toLocal8Bit().constData(), 0700);
}

TEST(CddbSettings, ProxyPasswordsRoundTripAndBadOnesReadEmpty) {
    // Covers an empty password, control and non-ASCII bytes, and a long one.
    for (const std::string password : {std::string(), std::string("geheim"), std::string("\x01\x02\x0F\xFF p\xE4ss", 9),
                                       std::string(300, 'z')}) {
        const std::string stored = EncodeProxyPassword(password);
        EXPECT_EQ(stored.size(), 2 * password.size());
        EXPECT_EQ(DecodeProxyPassword(stored), password);
    }
    // Every scrambled byte is two digits, also those below 16.
    bool small = false;
    // Looks for a byte whose scrambled value is below 16. Its text must start with 0, or the pairs
    // after it would shift on decoding.
    for (int c = 0; c < 256 && !small; ++c) small = EncodeProxyPassword(std::string(1, static_cast<char>(c)))[0] == '0';
    EXPECT_TRUE(small);
    // An odd length and characters that are not hex digits both give an empty password, not a
    // partly decoded one.
    EXPECT_EQ(DecodeProxyPassword("abc"), "");
    EXPECT_EQ(DecodeProxyPassword("zz11"), "");
}

TEST(CddbSettings, TheClientTakesServerPortPathAndProxyFromTheSettings) {
    OwnSettings own;
    // Taken after the switch above, so the writes go to the test's own file.
    TZRRegIniFile& s = Settings();
    struct Case {
        const char* line;
        bool useProxy;
        const char* port;
        std::string server, path, proxy;
        int32_t proxyPort;
    };
    // A server line of only four fields is too short, and both defaults stand. Port 80 is left out
    // of the address, while 8880 is kept. Without UseProxy the stored proxy values are ignored and
    // the port stays 80. A proxy port outside 1 to 65535 falls back to 80, but leading zeros are
    // allowed, so "0081" is 81.
    const Case cases[] = {
        {"", false, "", kDefaultCddbServer, kDefaultCddbPath, "", 80},
        {"short http 80 /cgi", true, "abc", kDefaultCddbServer, kDefaultCddbPath, "proxy.local", 80},
        {"cddb.example.org http 8880 /cddb/cddb.cgi N0 W0 Somewhere far", true, "3128", "http://cddb.example.org:8880",
         "/cddb/cddb.cgi", "proxy.local", 3128},
        {"cddb.example.org http 80 /~cddb/cddb.cgi N0 W0 X", false, "3128", "http://cddb.example.org", "/~cddb/cddb.cgi", "", 80},
        // A port is the whole text, and a port: "8o80" is no port 8.
        {"", true, "8o80", kDefaultCddbServer, kDefaultCddbPath, "proxy.local", 80},
        {"", true, "70000", kDefaultCddbServer, kDefaultCddbPath, "proxy.local", 80},
        {"", true, "0", kDefaultCddbServer, kDefaultCddbPath, "proxy.local", 80},
        {"", true, "0081", kDefaultCddbServer, kDefaultCddbPath, "proxy.local", 81},
    };
    for (const Case& c : cases) {
        // The cases share one settings file, so all six values are written again for each case and
        // none is carried over.
        s.WriteString(kCddbSection, "Server", c.line);
        s.WriteBool(kCddbSection, "UseProxy", c.useProxy);
        s.WriteString(kCddbSection, "Proxyserver", "proxy.local");
        s.WriteString(kCddbSection, "Proxyport", c.port);
        s.WriteString(kCddbSection, "ProxyUser", "anna");
        s.WriteString(kCddbSection, "ProxyPWD", EncodeProxyPassword("pw"));
        TCDDBConnect connect;
        connect.LoadSettings();
        EXPECT_EQ(connect.Server, c.server) << c.line;
        EXPECT_EQ(connect.CGIPath, c.path) << c.line;
        EXPECT_EQ(connect.ProxyServer, c.proxy) << c.line;
        EXPECT_EQ(connect.ProxyPort, c.proxyPort) << c.line << " " << c.port;
        EXPECT_EQ(connect.ProxyPassword, c.useProxy ? "pw" : "") << c.line;
    }
}

TEST(CddbSettings, SiteListsKeepTheirHttpServersAndAreSavedWhole) {
    const std::vector<std::string> answer = {
        "210 OK, site information follows (until terminating `.')",
        "a.example.org cddbp 8880 - N0 W0 A",
        "b.example.org HTTP 80 /~cddb/cddb.cgi N0 W0 Random B server",
        "c.example.org http 8080 /cgi N0 W0 C",
        ".",
    };
    // The second field decides, in any letter case, so "HTTP" is kept and "cddbp" dropped along
    // with the status line and the dot.
    EXPECT_EQ(HttpServerLines(answer), (std::vector<std::string>{answer[2], answer[3]}));
    EXPECT_TRUE(HttpServerLines({answer[0], answer[1], "."}).empty());
    ASSERT_TRUE(SaveSiteList(answer));
    EXPECT_TRUE(SiteListFileName().startsWith(GetDataFolder()));
    // The saved file keeps the status line too, and its lines end in CR LF, hence the 2 added to
    // the length.
    EXPECT_EQ(ReadFile(SiteListFileName()).substr(0, answer[0].size() + 2), answer[0] + "\r\n");

    // The caption is the host and the words from the seventh field on, each followed by a blank,
    // which explains the one at the end. A line too short to have a description is shown whole.
    EXPECT_EQ(ServerLineCaption(answer[2]), "b.example.org Random B server ");
    EXPECT_EQ(ServerLineCaption("x http 80"), "x http 80");
    EXPECT_EQ(DefaultServerLine().rfind(std::string(kDefaultCddbHost) + " http 80 " + kDefaultCddbPath + " ", 0), 0u);
}
