/*
 * Runs CD lookups against an HTTP server on the loopback address, with a fake drive in place of a
 * real one. A test queues the answers, calls Query, and then checks the request bodies the server
 * recorded, the parsed entry and the cache file. A normal lookup makes two requests: a query that
 * finds the match, then a read that fetches its entry. Answers must therefore be queued in that
 * order before the call. The drive system and the match chooser are shared by the whole program,
 * so the fixture puts both back after a test. The first two tests check request building and entry
 * parsing without a server.
 */
#include "cd/lookup/CDDBConnect.h"

#include "cd/lookup/CDInfo.h"
#include "cd/lookup/FreeDBCache.h"
#include "cd/net/HttpException.h"
#include "foundation/Exceptions.h"
#include "foundation/Localizer.h"
#include "platform/cdaudio/CdDrive.h"
#include "support/loopback/LoopbackServers.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace {

// The disc of the worked example: id 1c02c903, tracks at 150, 14290 and 35635.
constexpr const char* kDiscId = "1c02c903";
// The fields after the id are the track count, the start frames and the playing time. 53670 frames
// at 75 a second are 715 whole seconds, less the 2 seconds before track 1 (150 frames), which
// gives 713.
constexpr const char* kQueryBody = "cmd=cddb+query+1c02c903+3+150+14290+35635+713&hello=";

// Content-Length is taken from the body, so this always builds a complete answer. A test that
// needs one cut short must write its own header.
std::string HttpAnswer(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The id in the text stays 1c02c903 whatever the category. The entry has an empty second title and
// a third title spread over two lines, where the blank at the end of the first part belongs to the
// title.
std::string ReadAnswer(const std::string& category) {
    return "210 " + category + " 1c02c903 CD database entry follows (until terminating `.')\r\n"
           "# xmcd\r\n"
           "DISCID=1c02c903\r\n"
           "DTITLE=Die Band / Das Album\r\n"
           "TTITLE0=Erster Titel\r\n"
           "TTITLE1=\r\n"
           "TTITLE2=Ein sehr langer Titel, \r\n"
           "TTITLE2=der weitergeht\r\n"
           ".\r\n";
}

// A fake drive with the disc, a loopback CDDB server and a clean cache.
class CDDBConnectTest : public ::testing::Test {
protected:
    // The cache file lives on between tests, so it is removed here; an entry left by an earlier
    // test would make Cached() true after a failed lookup. The server is a member and already has
    // its port when this runs.
    void SetUp() override {
        cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem({{"/dev/sr0", cdaudio::TocFromFrames({150, 14290, 35635}, 53670)}}));
        QFile::remove(FreeDBCache().FileName());
        connect.Server = "http://127.0.0.1:" + std::to_string(server.Port());
        connect.TimeLimit = 5000;
    }
    // A chooser may hold references to a test's local variables. Clearing it here also covers a
    // test that an ASSERT ended early.
    void TearDown() override {
        cdaudio::InstallDriveSystem(nullptr);
        SetCddbMatchChooser(nullptr);
    }
    // Opens the cache anew from its file, so it sees what a lookup really stored and not a state
    // kept in memory.
    bool Cached() {
        std::vector<std::string> lines;
        return FreeDBCache().Load(kDiscId, lines);
    }
    // Returns the message of the Exception that the action raises, or an empty string when it
    // raises none. Exceptions of other types pass through and fail the test.
    QString FailureOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const Exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Declared before the client, so it is destroyed after it and the client never outlives the
    // server it talks to.
    loopback::LoopbackHttpServer server;
    TCDDBConnect connect;
    TCDDBEntry entry;
};

}  // namespace

TEST(CDDBRequest, TheBodyCarriesTheCommandAndTheGreetingPercentEncoded) {
    TCDDBConnect connect;
    // Blanks and the ampersand are dropped because the name becomes one field of the greeting. A
    // name with nothing left becomes "Unknown", so the field is never empty.
    EXPECT_EQ(StripTitleForHello("My App & Co"), "MyAppCo");
    EXPECT_EQ(StripTitleForHello(" & "), "Unknown");
    connect.ClientName = StripTitleForHello("My App & Co");
    // User and host are not set yet, and both go out as "Unknown" to keep the greeting at four
    // fields.
    EXPECT_EQ(connect.BuildRequestBody("cddb+query+1c02c903+3"),
              "cmd=cddb+query+1c02c903+3&hello=Unknown+Unknown+MyAppCo+1.0&proto=4");
    // The plus sign separates fields, so one inside a value must become %2B and a blank %20. The
    // byte FC goes out as the single %FC, not as a UTF-8 pair. In the command the plus signs stay,
    // and only the ampersand, which would start a new form field, is encoded.
    connect.UserName = "Anna M\xFCller";
    connect.HostName = "a+b&c=d";
    EXPECT_EQ(connect.BuildRequestBody("cddb+read+rock&x+1c02c903"),
              "cmd=cddb+read+rock%26x+1c02c903&hello=Anna%20M%FCller+a%2Bb%26c%3Dd+MyAppCo+1.0&proto=4");
}

TEST(CDDBEntryParse, TitlesArtistsAndTracks) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::string artist, title;
        std::vector<std::string> tracks;
    };
    // The title splits at its first slash, with or without blanks around it: "AC/DC / Live / 1992"
    // gives "AC" and "DC / Live / 1992". Without a slash the text serves as both artist and title.
    // Repeated keys are joined before the split, and a missing TTITLE3 leaves an empty track 4 so
    // that later titles keep their numbers.
    const Case cases[] = {
        {"no slash", {"210 jazz 1c02c903", "DTITLE=Solo", "TTITLE0=A"}, "Solo", "Solo", {"A"}},
        {"two slashes, any letter case",
         {"210 rock 1c02c903", "dtitle= AC/DC / Live / 1992 ", "ttitle0=A", "TTitle1=B"},
         "AC",
         "DC / Live / 1992",
         {"A", "B"}},
        {"gaps keep their place",
         {"210 rock 1c02c903", "DTITLE=X / Y", "TTITLE0=A", "TTITLE1=B", "TTITLE2=", "TTITLE4=E", "."},
         "X",
         "Y",
         {"A", "B", "", "", "E"}},
        {"long values over several lines",
         {"210 rock 1c02c903", "DTITLE=Eine Band mit langem / ", "DTITLE=Namen", "TTITLE0=Teil ", "TTITLE0=eins",
          "# TTITLE1=comment", "EXTD=more"},
         "Eine Band mit langem",
         "Namen",
         {"Teil eins"}},
    };
    for (const Case& c : cases) {
        TCDDBEntry entry;
        entry.Parse(c.lines, kDiscId);
        EXPECT_EQ(entry.Artist, c.artist) << c.what;
        EXPECT_EQ(entry.Title, c.title) << c.what;
        EXPECT_EQ(entry.Tracks, c.tracks) << c.what;
        EXPECT_EQ(entry.DiscId, kDiscId);
    }
    TCDDBEntry entry;
    // The category is the second field of the status line, which is enough even when no other line
    // follows.
    entry.Parse({"210 classical 1c02c903"}, kDiscId);
    EXPECT_EQ(entry.Category, "classical");
    // Fields count from 0, and an index past the last one gives an empty string.
    EXPECT_EQ(SpaceField("210 rock 1c02c903 Title", 2), "1c02c903");
    EXPECT_EQ(SpaceField("a b", 1), "b");
    EXPECT_EQ(SpaceField("a b", 2), "");
}

TEST_F(CDDBConnectTest, OneMatchIsReadWithTheLocalIdParsedAndCached) {
    // The match names another id, 0badf00d, but the read below must ask for the id of the disc in
    // the drive.
    server.QueueAnswers({HttpAnswer("200 rock 0badf00d Die Band / Das Album\r\n"), HttpAnswer(ReadAnswer("rock"))});
    ASSERT_TRUE(connect.Query(entry));
    const std::vector<std::string> bodies = server.RequestBodies();
    ASSERT_EQ(bodies.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The greeting that follows is left out of the comparison.
    EXPECT_EQ(bodies[0].rfind(kQueryBody, 0), 0u) << bodies[0];
    EXPECT_EQ(bodies[1].rfind("cmd=cddb+read+rock+1c02c903&hello=", 0), 0u) << bodies[1];
    EXPECT_EQ(entry.Artist, "Die Band");
    EXPECT_EQ(entry.Title, "Das Album");
    EXPECT_EQ(entry.Tracks, (std::vector<std::string>{"Erster Titel", "", "Ein sehr langer Titel, der weitergeht"}));
    std::vector<std::string> cached;
    ASSERT_TRUE(FreeDBCache().Load(kDiscId, cached));
    // The cache keeps the lines of the answer, from the status line on, and not the parsed entry.
    EXPECT_EQ(cached, SplitAnswerLines(ReadAnswer("rock")));
}

TEST_F(CDDBConnectTest, SeveralMatchesAreChosenFromOrTheLookupEndsQuietly) {
    const std::string matches = "211 close matches found\r\nrock 1c02c903 A / B\r\njazz 1c02c904 C / D\r\nblues 1c02c905 E / F\r\n.\r\n";
    std::vector<std::string> shown;
    // The chooser gets the match lines without the status line and the closing dot, and returns an
    // index from 0. Here 1 picks the jazz line.
    SetCddbMatchChooser([&](const std::vector<std::string>& lines) {
        shown = lines;
        return 1;
    });
    server.QueueAnswers({HttpAnswer(matches), HttpAnswer(ReadAnswer("jazz"))});
    ASSERT_TRUE(connect.Query(entry));
    EXPECT_EQ(shown.size(), 3u);
    // Unlike a single match, a chosen one is read with its own id, 1c02c904.
    EXPECT_EQ(server.RequestBodies().back().rfind("cmd=cddb+read+jazz+1c02c904&", 0), 0u);

    // A negative index means the user cancelled. Query then returns false without raising and
    // leaves the entry as it was.
    SetCddbMatchChooser([](const std::vector<std::string>&) { return -1; });
    server.QueueAnswers({HttpAnswer(matches)});
    TCDDBEntry untouched;
    EXPECT_FALSE(connect.Query(untouched));
    // The count runs over the whole test: query and read of the first lookup, then one more query.
    EXPECT_EQ(server.RequestBodies().size(), 3u) << "no read after a cancelled choice";
    EXPECT_TRUE(untouched.Tracks.empty());
}

TEST_F(CDDBConnectTest, AnswersOutOfFormFailWithTheirMessageAndAreNotCached) {
    const QString unexpected = LocalizedText("IDS_CDINFO4");
    struct Case {
        const char* what;
        std::vector<std::string> answers;
        QString failure;
    };
    // The message is the localized text followed by the answer, its lines joined by a plain
    // newline and blank lines left out. A line of 12000 characters is cut to 100 and marked with
    // "...". A 202 has a text of its own without the answer. An entry that lacks the closing dot
    // counts as a failure, because it may be incomplete.
    const Case cases[] = {
        {"no match", {HttpAnswer("202 No match for disc ID 1c02c903.\r\n")}, LocalizedText("IDS_CDINFO3")},
        {"server error", {HttpAnswer("500 Command syntax error\r\n")}, unexpected + "500 Command syntax error"},
        {"no status", {HttpAnswer("abc\r\n")}, unexpected + "abc"},
        {"read refused", {HttpAnswer("200 rock 1c02c903 T\r\n"), HttpAnswer("401 rock 1c02c903 No such CD entry in database.\r\n")},
         unexpected + "401 rock 1c02c903 No such CD entry in database."},
        {"read without its closing line",
         {HttpAnswer("200 rock 1c02c903 T\r\n"), HttpAnswer("210 rock 1c02c903 entry follows\r\nDTITLE=A / B\r\nTTITLE0=x\r\n")},
         unexpected + "210 rock 1c02c903 entry follows\nDTITLE=A / B\nTTITLE0=x"},
        // A proxy's page or a huge answer: the message shows only its start.
        {"a long page",
         {HttpAnswer("<html>\r\n<head><title>Anmeldung</title></head>\r\n<body>\r\n" + std::string(12000, 'x') +
                     "\r\n" + std::string(20, '\n') + "</body>\r\n</html>\r\n")},
         unexpected + "<html>\n<head><title>Anmeldung</title></head>\n<body>\n" + QString(100, QLatin1Char('x')) +
             "...\n</body>\n</html>"},
    };
    for (const Case& c : cases) {
        server.QueueAnswers(c.answers);
        EXPECT_EQ(FailureOf([&] { connect.Query(entry); }), c.failure) << c.what;
        EXPECT_FALSE(Cached()) << c.what;
    }
}

TEST_F(CDDBConnectTest, HttpFailuresAndCutAnswersRaiseAndCacheNothing) {
    const std::string read = ReadAnswer("rock");
    // The first answer is whole, and only its status 500 makes it fail. The second announces the
    // full length but carries half of the entry, which must not pass for a shorter one.
    const std::vector<std::vector<std::string>> cases = {
        {"HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\nbody"},
        {HttpAnswer("200 rock 1c02c903 T\r\n"),
         "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(read.size()) + "\r\n\r\n" + read.substr(0, read.size() / 2)},
    };
    for (const auto& answers : cases) {
        server.QueueAnswers(answers);
        EXPECT_THROW(connect.Query(entry), EHttpException);
        EXPECT_FALSE(Cached());
    }
}

// A server that answers more than an entry can be, or a header without end,
// is cut off; one that sends the lookup to a secure address is not followed.
// The user is told why in the program's language.
TEST_F(CDDBConnectTest, AnswersTooLargeAndSecureAddressesAreToldInTheProgramsLanguage) {
    // 1000 fields, nearly 16000 bytes, and no blank line to end the header.
    std::string endlessHeader = "HTTP/1.0 200 OK\r\n";
    for (int i = 0; i < 1000; ++i) endlessHeader += "X-Padding: " + std::to_string(i) + "\r\n";
    const struct {
        const char* name;
        std::string answer;
        const char* key;
    } cases[] = {
        {"a body past the cap", HttpAnswer(std::string(kMaxCddbAnswerBytes + 10, 'x')), "IDS_CDDBTOOLARGE"},
        {"a header past its bounds", endlessHeader, "IDS_CDDBTOOLARGE"},
        {"a redirect to https", "HTTP/1.0 302 Found\r\nLocation: https://127.0.0.1/cddb\r\n\r\n", "IDS_CDDBSECURE"},
    };
    for (const auto& c : cases) {
        // The query succeeds, so it is the read that meets the bad answer.
        server.QueueAnswers({HttpAnswer("200 rock 1c02c903 T\r\n"), c.answer});
        // Stays empty when nothing is raised, and the comparison below then fails.
        QString message;
        try {
            connect.Query(entry);
        } catch (const EHttpException& e) {
            message = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(message, LocalizedText(c.key)) << c.name;
        EXPECT_FALSE(Cached()) << c.name;
    }
}

// A disc changed while the drive is open is the one looked up.
TEST_F(CDDBConnectTest, TheLookupReadsTheDiscInTheDriveNow) {
    const TCDInfo held;  // keeps the drive open, as the import dialog does
    EXPECT_EQ(held.GetDiscIdText(), kDiscId);
    // The new disc has the id 10021302: digit sums 2 + 14 = 16 (hex 10), 533 - 2 = 531 seconds
    // (hex 213) and 2 tracks.
    cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem({{"/dev/sr0", cdaudio::TocFromFrames({150, 20000}, 40000)}}));
    server.QueueAnswers({HttpAnswer("202 No match\r\n")});
    EXPECT_EQ(FailureOf([&] { connect.Query(entry); }), LocalizedText("IDS_CDINFO3"));
    // The object was made before the change, yet it gives the new id, so the id is computed from
    // the drive at the call.
    EXPECT_EQ(server.RequestBodies().front().rfind("cmd=cddb+query+" + held.GetDiscIdText() + "+2+150+20000+", 0), 0u)
        << server.RequestBodies().front();
    EXPECT_NE(held.GetDiscIdText(), kDiscId);
}

TEST_F(CDDBConnectTest, ACancelledLookupEndsQuietlyWithoutReading) {
    // Well above the 10 seconds allowed below, so a quick return can only come from Cancel and not
    // from the time limit.
    connect.TimeLimit = 20000;
    server.QueueAnswers({});
    connect.Server = "http://127.0.0.1:" + std::to_string(server.Port()) + "/silent";
    // Emptied so that nothing is added to the path already in Server.
    connect.CGIPath = "";
    // Cancelled once the server has the request, however long a loaded
    // machine takes to connect; the timer ends with the test.
    QTimer cancelWhenAsked;
    // The timer can fire only while Query lets events run as it waits. A Query that blocked the
    // thread would never be cancelled.
    QObject::connect(&cancelWhenAsked, &QTimer::timeout, [this] {
        if (server.Requests() > 0) connect.Cancel();
    });
    cancelWhenAsked.start(10);
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(connect.Query(entry));
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_TRUE(entry.Tracks.empty());
    // Only the query reached the server; no read followed the cancellation.
    EXPECT_EQ(server.Requests(), 1);
}

TEST_F(CDDBConnectTest, TheServerListIsAsked) {
    server.QueueAnswers({HttpAnswer("210 OK, site information follows\r\nexample.org http 80 /~cddb/cddb.cgi N0 W0 X\r\n.\r\n")});
    const std::vector<std::string>& lines = connect.GetSites();
    // The status line and the closing dot are kept, so one site makes three lines.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(connect.LastStatus(), 210);
    EXPECT_EQ(server.RequestBodies().back().rfind("cmd=sites&hello=", 0), 0u);
    // CGIPath was not set in this test, so the request goes to the default path.
    EXPECT_NE(server.LastRequest().find("POST /~cddb/cddb.cgi HTTP/1.0"), std::string::npos);
}
