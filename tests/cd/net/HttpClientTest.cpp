/*
 * Runs the HTTP client against a server on the loopback address and checks both the bytes it sends
 * and how it reads the answers. A test sets the client's fields and calls Request or Answer, which
 * wait for the end and turn a failure into its message. The body arrives in the response stream,
 * while status, header lines and failure kind are read from the client afterwards. Request paths
 * such as /hold, /flood or /silent select how the server behaves, and /raw returns bytes set
 * beforehand. Later tests cover limits on time and size, cancelling, redirects and proxies.
 */
#include "cd/net/HttpClient.h"
#include "cd/net/NetText.h"

#include "NetTestSupport.h"
#include "support/loopback/LoopbackServers.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <string>
#include <vector>

namespace {

// Takes the stream's whole contents whatever its current position, so it can be read right after
// the client has written.
std::string Text(const TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), stream.Bytes().size());
}

// A client with a response stream, against the loopback server.
class HttpClientTest : public ::testing::Test {
protected:
    // The pointer is set in the constructor's body, when the stream, declared after the client,
    // has already been built.
    HttpClientTest() { client.ResponseStream = &response; }

    // Runs a request; the message of its EHttpException, or "" when it succeeded.
    std::string Request(THttpRequest kind, const std::string& path) {
        client.URL = server.Url(path);
        try {
            client.RequestAndWait(kind);
        } catch (const EHttpException& e) {
            // Checked for each failure that passes through here: the exception's code and the
            // client's StatusCode must agree.
            EXPECT_EQ(e.ErrorCode(), client.StatusCode());
            return e.Message();
        }
        return "";
    }
    // The raw bytes go out as they are, including broken headers. Neither this nor Request empties
    // the response stream, so a test that checks several bodies clears it in between.
    std::string Answer(const std::string& raw) {
        server.SetRawResponse(raw);
        return Request(THttpRequest::hrGet, "/raw");
    }
    std::string Body() const { return Text(response); }

    loopback::LoopbackHttpServer server;
    THttpClient client;
    TMemoryStream response;
};

TEST_F(HttpClientTest, AGetWritesAnHttp10RequestWithHostAndDefaultFields) {
    EXPECT_EQ(Request(THttpRequest::hrGet, ""), "Not Found");  // the server's answer for /
    // The whole text is compared, so the order of the fields and the absence of further ones are
    // part of the check.
    EXPECT_EQ(server.LastRequest(),
              "GET / HTTP/1.0\r\n"
              "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
              "User-Agent: Mozilla/3.0 (compatible)\r\n"
              "Host: 127.0.0.1\r\n"
              "\r\n");
    // The URL ends in a slash and so names no document, and the client falls back to this default
    // name.
    EXPECT_EQ(client.DocumentName(), "document.htm");
}

TEST_F(HttpClientTest, CredentialsInTheUrlAndTheProxyShapeTheRequest) {
    client.URL = "http://me:pw@127.0.0.1:" + std::to_string(server.Port()) + "/length/5?x=1";
    client.RequestAndWait(THttpRequest::hrGet);
    EXPECT_EQ(Body(), "abcde");
    std::string request = server.LastRequest();
    // The user name and password are taken out of the URL. The request line has only path and
    // query, and the credentials travel in the Authorization field.
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /length/5?x=1 HTTP/1.0");
    EXPECT_NE(request.find("\r\nAuthorization: Basic bWU6cHc=\r\n"), std::string::npos);
    EXPECT_EQ(client.DocumentName(), "5");

    // Through a proxy (the same server answers as one): the absolute URL, without the credentials.
    client.Proxy = "127.0.0.1:" + std::to_string(server.Port());
    // This host need not exist. The client connects to the proxy and leaves the target's name to
    // it, otherwise the request would fail at the lookup.
    client.URL = "http://me:pw@target.example:8080/length/5?x=1";
    client.ProxyUsername = "proxyuser";
    client.ProxyPassword = "pw";
    client.RequestAndWait(THttpRequest::hrGet);
    request = server.LastRequest();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET http://target.example:8080/length/5?x=1 HTTP/1.0");
    EXPECT_NE(request.find("\r\nHost: target.example\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nProxy-Authorization: Basic cHJveHl1c2VyOnB3\r\n"), std::string::npos);
}

TEST_F(HttpClientTest, APostSendsItsStreamFromItsPositionWithTypeAndLength) {
    TMemoryStream posted(std::vector<uint8_t>{'s', 'k', 'i', 'p', 'c', 'm', 'd', '=', 'x'});
    // Four of the nine bytes are skipped, so the body is the remaining five, "cmd=x", and the
    // length field and SentBytes must both say 5.
    posted.SetPosition(4);
    client.PostDataStream = &posted;
    EXPECT_EQ(Request(THttpRequest::hrPost, "/echo"), "");
    const std::string request = server.LastRequest();
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(request.find("\r\nContent-Length: 5\r\n"), std::string::npos);
    EXPECT_EQ(Body(), "cmd=x");
    EXPECT_EQ(client.SentBytes(), 5);
}

TEST_F(HttpClientTest, ALargePostIsSentInChunksAndEchoedWhole) {
    const std::string body = loopback::Body(300000);
    TMemoryStream posted(std::vector<uint8_t>(body.begin(), body.end()));
    client.PostDataStream = &posted;
    int chunks = 0;
    // The handler sees each piece as it is handed over, and no piece may be larger than 8193
    // bytes.
    client.OnSendData = [&](THttpClient&, const void*, int32_t length) {
        ++chunks;
        EXPECT_LE(length, 8193);
    };
    EXPECT_EQ(Request(THttpRequest::hrPost, "/echo"), "");
    EXPECT_EQ(Body(), body);
    // Division rounded up: 300000 bytes make 36 full pieces of 8193, together 294948, and a last
    // one of 5052, so 37 in all.
    EXPECT_EQ(chunks, (300000 + 8192) / 8193);
}

TEST_F(HttpClientTest, ASuccessfulPostFiresItsEventsInOrder) {
    TMemoryStream posted(std::vector<uint8_t>{'a', '=', '1'});
    client.PostDataStream = &posted;
    std::vector<std::string> events;
    // Builds a handler that records a fixed name. The list is captured by reference, so it has to
    // outlive the request.
    const auto note = [&](const char* name) { return [&events, name](THttpClient&) { events.push_back(name); }; };
    // States are noted by their enumerator numbers, so reordering THttpPhase would change the
    // expected list.
    client.OnStateChange = [&](THttpClient& c) { events.push_back("state " + std::to_string(int(c.State()))); };
    client.OnSessionConnected = note("connected");
    client.OnRequestHeaderBegin = note("request header begin");
    client.OnBeforeHeaderSend = [&](THttpClient&, const std::string& method, std::vector<std::string>&) {
        events.push_back("before header send " + method);
    };
    client.OnRequestHeaderEnd = note("request header end");
    client.OnSendBegin = note("send begin");
    client.OnSendEnd = note("send end");
    client.OnHeaderBegin = note("header begin");
    client.OnHeaderEnd = note("header end");
    client.OnDocBegin = note("doc begin");
    client.OnDocEnd = note("doc end");
    client.OnRequestDone = [&](THttpClient&, THttpRequest kind, uint16_t error) {
        // The request was a POST, so the closing "done 2 0" holds the number of hrPost and the
        // error 0.
        events.push_back("done " + std::to_string(int(kind)) + " " + std::to_string(error));
    };
    EXPECT_EQ(Request(THttpRequest::hrPost, "/echo"), "");
    // Sending and the first response events may interleave; their own orders hold.
    const std::vector<std::string> expected = {
        "state 1", "state 3", "state 4", "state 2", "connected", "state 5", "request header begin",
        "before header send POST", "request header end", "send begin", "send end", "header begin",
        "state 6", "header end", "doc begin", "doc end", "state 0", "done 2 0"};
    // Comparing complete lists catches missing, repeated and extra events as well as wrong order.
    EXPECT_EQ(events, expected);
}

TEST_F(HttpClientTest, StatusLinesAndHeaderFieldsAreRead) {
    EXPECT_EQ(Answer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"), "");
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.ReasonPhrase(), "OK");
    // An error status ends in an exception whose message is the server's reason phrase.
    EXPECT_EQ(Request(THttpRequest::hrGet, "/status/404"), "Status 404");
    EXPECT_EQ(client.StatusCode(), 404);

    response.Clear();
    EXPECT_EQ(Answer("HTTP/2 200 OK\r\n\r\nbody"), "");
    // The version here has no minor part, and no status is taken from the line. The request still
    // succeeds, with StatusCode 0.
    EXPECT_EQ(client.StatusCode(), 0);

    response.Clear();
    std::vector<std::string> cookies;
    client.OnCookie = [&](THttpClient&, const std::string& data, bool&) { cookies.push_back(data); };
    // Lines end in a bare line feed and the field names vary in case, and both must be accepted.
    // The content type is reported in lower case.
    EXPECT_EQ(Answer("HTTP/1.0 200 OK\nCONTENT-TYPE: Text/Plain\nSet-Cookie: a=b\ncontent-range: bytes 10-19/100\n"
                     "content-length: 3\n\nabc"),
              "");
    EXPECT_EQ(client.ContentType(), "text/plain");
    EXPECT_EQ(client.ContentLength(), 3);
    EXPECT_EQ(cookies, std::vector<std::string>{"a=b"});
    EXPECT_EQ(client.ContentRangeBegin + "-" + client.ContentRangeEnd, "10-19");
    // Five lines, because the status line is kept together with the four fields.
    EXPECT_EQ(client.ResponseHeaderLines().size(), 5u);
    EXPECT_EQ(Body(), "abc");
}

TEST_F(HttpClientTest, BodiesEndAtTheirLengthTheirLastChunkOrTheClose) {
    // The three paths end the same body in different ways: by its announced length, by a last
    // chunk, and by closing the connection.
    for (const char* path : {"/length/100000", "/chunked/100000", "/close/100000"}) {
        response.Clear();
        EXPECT_EQ(Request(THttpRequest::hrGet, path), "") << path;
        EXPECT_EQ(Body(), loopback::Body(100000)) << path;
        // For the chunked answer too this is the size of the document alone, without the chunk
        // sizes sent between the data.
        EXPECT_EQ(client.ReceivedBytes(), 100000) << path;
    }
    // A body ends at its length; bytes behind it are no part of it.
    response.Clear();
    // The length says 2, so the remaining four of the six bytes are dropped and the request still
    // succeeds.
    EXPECT_EQ(Answer("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nabcdef"), "");
    EXPECT_EQ(Body(), "ab");
}

TEST_F(HttpClientTest, AnAnswerEndsWhenItIsCompleteThoughTheServerKeepsTheConnection) {
    // The last two rows have no body to wait for: a HEAD answer gives a length but sends nothing,
    // and a 204 has no content even without a length field.
    const struct {
        const char* raw;
        THttpRequest kind;
        const char* body;
    } cases[] = {
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", THttpRequest::hrGet, ""},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello", THttpRequest::hrGet, "hello"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n", THttpRequest::hrHead, ""},
        {"HTTP/1.0 204 No Content\r\n\r\n", THttpRequest::hrGet, ""},
    };
    // The limit is far above the ten seconds checked below, so a client that waited for the close
    // would be noticed by its duration.
    client.TimeLimit = 20000;
    for (const auto& c : cases) {
        response.Clear();
        server.SetRawResponse(c.raw);
        QElapsedTimer elapsed;
        elapsed.start();
        // On this path the connection stays open after the answer, so the client has to recognise
        // the end from the answer itself.
        EXPECT_EQ(Request(c.kind, "/hold"), "") << c.raw;
        EXPECT_LT(elapsed.elapsed(), 10000) << c.raw;  // not at the time limit
        EXPECT_EQ(Body(), c.body) << c.raw;
    }
}

TEST_F(HttpClientTest, InterimAnswersAreSkipped) {
    EXPECT_EQ(Answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: 1\r\n\r\n"
                     "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi"),
              "");
    EXPECT_EQ(client.StatusCode(), 200);
    EXPECT_EQ(client.ReasonPhrase(), "OK");
    // Nothing of the interim answers remains, not even the X-A field of the second one.
    EXPECT_EQ(client.ResponseHeaderLines(), (std::vector<std::string>{"HTTP/1.1 200 OK", "Content-Length: 2"}));
    EXPECT_EQ(Body(), "hi");

    // A final failure behind an interim answer is still a failure.
    EXPECT_EQ(Answer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 503 Busy\r\nContent-Length: 0\r\n\r\n"), "Busy");
}

TEST_F(HttpClientTest, AnAnswerCutShortIsAFailure) {
    // The raw text matters only for /raw. An empty one there means that the server closes without
    // having sent anything.
    const struct {
        const char* raw;
        const char* path;
        std::string reason;
    } cases[] = {
        {"", "/short/1000", "connection closed before the end of the document (500 of 1000 bytes)"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabc", "/raw",
         "connection closed before the last chunk of the document"},
        {"HTTP/1.0 200 OK\r\nContent-Ty", "/raw", "connection closed before the end of the header"},
        {"", "/raw", "connection closed before the end of the header"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n", "/raw", "HTTP chunked body invalid"},
        {"HTTP/1.0 2x0 OK\r\n\r\n", "/raw", "HTTP status line invalid: HTTP/1.0 2x0 OK"},
        {"HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", "/raw", "HTTP Content-Length invalid: -5"},
    };
    int headerEnds = 0;
    client.OnHeaderEnd = [&headerEnds](THttpClient&) { ++headerEnds; };
    for (const auto& c : cases) {
        server.SetRawResponse(c.raw);
        // Reset for each case, since the check below allows at most one header end per request,
        // also when reading fails.
        headerEnds = 0;
        EXPECT_EQ(Request(THttpRequest::hrGet, c.path), c.reason);
        // Failures that are not an HTTP status still leave 404 in StatusCode, even where the
        // server had answered 200. The reason text tells them apart.
        EXPECT_EQ(client.StatusCode(), 404);
        EXPECT_LE(headerEnds, 1);
    }
    // The handler refers to a local counter, while the client belongs to the fixture and lives on
    // after this function.
    client.OnHeaderEnd = nullptr;
    // A field of 9000 characters is beyond the limit for one line. The tests below use lines of
    // about 8000, which are still accepted.
    server.SetRawResponse("HTTP/1.0 200 OK\r\nX: " + std::string(9000, 'x') + "\r\n\r\n");
    EXPECT_EQ(Request(THttpRequest::hrGet, "/raw"), "HTTP line too long");
}

// A server's long reason or header value reaches the message as an excerpt:
// one line of at most a hundred characters, so that no message box runs off
// the screen.
TEST_F(HttpClientTest, LongServerTextsReachTheMessageAsAnExcerpt) {
    // The text is long enough to need shortening but stays under the limit for a header line.
    // Otherwise the message would be the one for a line too long.
    std::string words;
    while (words.size() < 7700) words += "Wort ";
    const std::string value(8000, '7');
    const struct {
        std::string raw;
        std::string start;
    } cases[] = {
        {"HTTP/1.0 500 " + words + "\r\nContent-Length: 0\r\n\r\n", "Wort Wort"},
        {"HTTP/1.0 200 OK\r\nContent-Length: " + value + "\r\n\r\n", "HTTP Content-Length invalid: 777"},
    };
    for (const auto& c : cases) {
        const std::string message = Answer(c.raw);
        EXPECT_TRUE(message.starts_with(c.start)) << message;
        // The three extra characters leave room for a mark of omission behind the excerpt.
        EXPECT_LE(message.size(), nettext::kExcerptLineLength + 3);
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

// A header without end, many short lines or many long ones: the request fails
// at once, long before its time limit, and keeps a bounded part of it.
TEST_F(HttpClientTest, AHeaderPastItsBoundsFailsAtOnce) {
    std::string manyLines = "HTTP/1.0 200 OK\r\n";
    // Three hundred tiny fields come to less than 3000 bytes, so this header can fail only by its
    // number of lines.
    for (int i = 0; i < 300; ++i) manyLines += "X-N: " + std::to_string(i) + "\r\n";
    std::string longLines = "HTTP/1.0 200 OK\r\n";
    // Here it is the other way round: ten fields are few, but together they hold more than 80000
    // bytes, while each line on its own is acceptable.
    for (int i = 0; i < 10; ++i) longLines += "X-Long: " + std::string(8000, 'x') + "\r\n";
    client.TimeLimit = 20000;
    for (const std::string& raw : {manyLines + "\r\n", longLines + "\r\n", std::string()}) {
        QElapsedTimer elapsed;
        elapsed.start();
        // The empty entry stands for the header without end, which the server produces on /flood.
        // The others are sent as prepared.
        EXPECT_EQ(raw.empty() ? Request(THttpRequest::hrGet, "/flood") : Answer(raw), "HTTP header too large");
        EXPECT_LT(elapsed.elapsed(), 10000);
        // Reading stops at the bound, so what is kept never exceeds it however much the server
        // sends.
        EXPECT_LE(client.ResponseHeaderLines().size(), THttpResponseReader::kMaxHeaderLines);
        EXPECT_EQ(client.Failure(), THttpFailure::TooLarge);
    }
}

TEST_F(HttpClientTest, SecureAddressesAreRefusedWithTheirReason) {
    // The scheme is recognised in capitals too, and the redirect is refused instead of being
    // followed.
    EXPECT_EQ(Answer("HTTP/1.0 302 Found\r\nLocation: HTTPS://example.org/x\r\n\r\n"),
              "the server redirects to a secure address (https), which is not supported");
    EXPECT_EQ(client.Failure(), THttpFailure::SecureAddress);
    // The count is taken before the second attempt to show that a secure URL is turned down before
    // anything is sent to the server.
    const int requests = server.Requests();
    client.URL = "https://127.0.0.1:" + std::to_string(server.Port()) + "/length/3";
    EXPECT_THROW(client.RequestAndWait(THttpRequest::hrGet), EHttpException);
    EXPECT_EQ(client.ReasonPhrase(), "secure addresses (https) are not supported");
    EXPECT_EQ(client.Failure(), THttpFailure::SecureAddress);
    EXPECT_EQ(server.Requests(), requests);
}

TEST_F(HttpClientTest, AnAnswerWithoutHeaderIsTheDocument) {
    // The first line is no status line, so nothing is treated as header. All bytes, with their
    // mixed line ends, become the body and the type is taken to be HTML.
    EXPECT_EQ(Answer("<html>\r\n<body>x</body>\n</html>"), "");
    EXPECT_EQ(client.ContentType(), "text/html");
    EXPECT_EQ(Body(), "<html>\r\n<body>x</body>\n</html>");
}

TEST_F(HttpClientTest, ARedirectTurnsAPostIntoAGet) {
    TMemoryStream posted(std::vector<uint8_t>{'x'});
    client.PostDataStream = &posted;
    int locationChanges = 0;
    client.OnLocationChange = [&](THttpClient&) { ++locationChanges; };
    // The server redirects to whatever stands behind the question mark, here /echo.
    EXPECT_EQ(Request(THttpRequest::hrPost, "/redirect?/echo"), "");
    EXPECT_EQ(locationChanges, 1);
    EXPECT_EQ(client.RequestType(), THttpRequest::hrGet);
    // The echo path reports the method it received, so this confirms what was really sent and not
    // just what the client says of itself.
    EXPECT_NE(client.ResponseHeaderLines().end(),
              std::find(client.ResponseHeaderLines().begin(), client.ResponseHeaderLines().end(), "X-Method: GET"));
    EXPECT_EQ(client.Location(), "http://127.0.0.1/echo");
}

// A caller that will not follow the new location cancels the request when
// it hears of it: the request ends there, with the reason, and no further
// request goes out.
TEST_F(HttpClientTest, ARequestCancelledAtItsNewLocationEndsWithTheReason) {
    client.OnLocationChange = [](THttpClient& sender) { sender.Cancel(); };
    EXPECT_EQ(Request(THttpRequest::hrGet, "/redirect?/echo"), "request cancelled");
    // As with other failures that are not an HTTP status, cancelling leaves 404. Failure tells
    // that it was a cancellation.
    EXPECT_EQ(client.StatusCode(), 404);
    EXPECT_EQ(client.Failure(), THttpFailure::Cancelled);
    // A follow-up request still queued in the event loop would go out now and raise the count
    // checked next.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.Requests(), 1);
    EXPECT_EQ(client.State(), THttpPhase::hpReady);
}

TEST_F(HttpClientTest, ARedirectLoopEndsAtTheCap) {
    client.MaxRedirects = 3;
    EXPECT_EQ(Request(THttpRequest::hrGet, "/loop"), "too many redirects (more than 3)");
    // The first request and three followed redirects make four. The answer to the fourth is
    // another redirect, which exceeds the cap.
    EXPECT_EQ(server.Requests(), 4);
}

TEST_F(HttpClientTest, ASilentServerEndsAtTheTimeLimit) {
    client.TimeLimit = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(Request(THttpRequest::hrGet, "/silent"), "Connection timed out (Error #10060)");
    EXPECT_EQ(client.RequestError(), 10060);
    // The lower bound is a little under the limit of 300, because timers may fire slightly early.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_EQ(client.State(), THttpPhase::hpReady);
    // The client is ready for the next request at once.
    EXPECT_EQ(Request(THttpRequest::hrGet, "/length/3"), "");
}

// A long answer that waits in the socket's buffers while its reader is slow:
// the time limit still ends the request on time, and the thread's other
// events (timers, input, painting) keep running meanwhile. The bounds leave
// room for a loaded machine; NetBench measures the pauses and the overshoot.
TEST_F(HttpClientTest, ASlowlyReadAnswerKeepsTheThreadResponsiveAndItsTimeLimit) {
    // Without a stream the body goes to the OnDocData handler alone, so the delay there determines
    // the reading speed.
    client.ResponseStream = nullptr;
    client.OnDocData = [](THttpClient&, const void*, int32_t) {
        QElapsedTimer busy;
        busy.start();
        // Keeps the thread busy for two milliseconds per piece. It is a loop and not a wait on
        // events, so the timer cannot tick in the meantime.
        while (busy.nsecsElapsed() < 2000000) {
        }
    };
    QElapsedTimer elapsed;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The gap between two ticks shows how long the thread's other events were held up. With an
        // idle loop it would be near the ten milliseconds of the ticker.
        longestGap = std::max(longestGap, elapsed.elapsed() - lastTick);
        lastTick = elapsed.elapsed();
    });
    // A limit of 0 means none: that pass reads a finite document to its end. The second pass reads
    // one without end, which only the limit can stop.
    for (const int timeLimit : {0, 700}) {
        client.TimeLimit = timeLimit;
        longestGap = lastTick = 0;
        ticker.start(10);
        elapsed.start();
        const std::string message = Request(THttpRequest::hrGet, timeLimit == 0 ? "/length/3000000" : "/endless");
        const qint64 took = elapsed.elapsed();
        ticker.stop();
        EXPECT_LT(longestGap, 1000) << timeLimit;
        // The first pass is judged by its pauses alone, since it has no limit that could be
        // overrun.
        if (timeLimit == 0) continue;
        EXPECT_EQ(message, "Connection timed out (Error #10060)");
        EXPECT_LT(took, timeLimit + 1000);
    }
    client.OnDocData = nullptr;
}

TEST_F(HttpClientTest, CancelEndsARunningRequestAtOnce) {
    const QObject scope;  // a request that ends early leaves no timer behind for a later test
    // The timer is bound to scope, so it is dropped if the test ends first, and it fires from the
    // loop that runs inside RequestAndWait.
    QTimer::singleShot(50, &scope, [this] { client.Cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(Request(THttpRequest::hrGet, "/silent"), "request cancelled");
    EXPECT_LT(elapsed.elapsed(), 10000);
    // The client has to be ready again as soon as the request has ended, which the next request on
    // the same client confirms.
    EXPECT_EQ(client.State(), THttpPhase::hpReady);
    client.Cancel();  // nothing runs: nothing happens
    EXPECT_EQ(Request(THttpRequest::hrGet, "/length/3"), "");
}

TEST_F(HttpClientTest, NamesAndConnectionsThatFailEndTheRequest) {
    std::string freePort;
    {
        // This second server ends with the block, so its port number is known but nobody accepts
        // connections there.
        loopback::LoopbackHttpServer gone;
        freePort = std::to_string(gone.Port());
    }
    // The cases fail at different stages: resolving the name, connecting to a closed port, and a
    // port number above the largest possible one, 65535.
    const struct {
        std::string url;
        const char* reason;
        uint16_t error;
    } cases[] = {
        {"HTTP://127.0.0.1/", "can't resolve hostname to IP address", 10022},  // capitals: no host
        {"http://127.0.0.1:" + freePort + "/", "Connection refused (Error #10061)", 10061},
        {"http://127.0.0.1:99999/", "can't connect: Invalid argument (Error #10022)", 10022},
    };
    uint16_t doneError = 0;
    client.OnRequestDone = [&doneError](THttpClient&, THttpRequest, uint16_t error) { doneError = error; };
    for (const auto& c : cases) {
        // Cleared so that an error left by the previous case cannot stand in for a missing
        // OnRequestDone.
        doneError = 0;
        client.URL = c.url;
        EXPECT_THROW(client.RequestAndWait(THttpRequest::hrGet), EHttpException);
        EXPECT_EQ(client.ReasonPhrase(), c.reason);
        EXPECT_EQ(doneError, c.error);
    }
}

TEST_F(HttpClientTest, ABusyClientAndAPostWithoutDataAreRefused) {
    // StartRequest returns without waiting, so this shows refusals at the start and gives "" when
    // the request was accepted.
    const auto refusal = [&](THttpRequest kind) -> std::string {
        try {
            client.StartRequest(kind);
        } catch (const EHttpException& e) {
            return std::to_string(e.ErrorCode()) + " " + e.Message();
        }
        return "";
    };
    // No PostDataStream is set in this test, so the POST is refused before any connection is made,
    // with code 2.
    EXPECT_EQ(refusal(THttpRequest::hrPost), "2 HTTP component has nothing to post");
    client.URL = server.Url("/silent");
    // The server never answers on this path, so the request is still running when the next line
    // tries to start another.
    EXPECT_EQ(refusal(THttpRequest::hrGet), "");
    EXPECT_EQ(refusal(THttpRequest::hrGet), "1 HTTP component is busy");
}

TEST_F(HttpClientTest, QuittingEndsAWaitingRequestWithAFailure) {
    std::string message;
    // The request is started from inside the application's event loop, because quit has no effect
    // before exec is running.
    QTimer::singleShot(0, [&] {
        // Set before the request, which blocks this function. The timer then fires while
        // RequestAndWait is waiting.
        QTimer::singleShot(50, [] { QCoreApplication::quit(); });
        message = Request(THttpRequest::hrGet, "/silent");
    });
    QCoreApplication::exec();
    // The wait must end with an error when the application quits, or exec would never return to
    // this line.
    EXPECT_EQ(message, "Interrupted system call (Error #10004)");
    EXPECT_EQ(client.State(), THttpPhase::hpReady);
}

TEST_F(HttpClientTest, AGetAndAPostGoThroughEveryKindOfProxy) {
    loopback::LoopbackSocksProxy socks;
    const std::string proxy = "127.0.0.1:" + std::to_string(server.Port());
    // Each row sets at most one kind of proxy. The HTTP proxy is the test server itself, which
    // answers absolute URLs as well.
    const struct {
        const char* name;
        std::string httpProxy;
        std::string socksLevel;
    } routes[] = {{"direct", "", ""}, {"HTTP proxy", proxy, ""}, {"SOCKS 4", "", "4"}, {"SOCKS 5", "", "5"}};
    for (const auto& route : routes) {
        client.Proxy = route.httpProxy;
        // An empty server name switches SOCKS off again. It has to be set in each pass because the
        // same client is used for all routes.
        client.SetSocksServer(route.socksLevel.empty() ? "" : "127.0.0.1");
        client.SetSocksPort(std::to_string(socks.Port()));
        if (!route.socksLevel.empty()) client.SetSocksLevel(route.socksLevel);
        // The proxy counts connections over the whole test, so each route is measured from its own
        // starting value.
        const int proxiedBefore = socks.Connections();

        response.Clear();
        EXPECT_EQ(Request(THttpRequest::hrGet, "/chunked/20000"), "") << route.name;
        EXPECT_EQ(Body(), loopback::Body(20000)) << route.name;

        response.Clear();
        TMemoryStream posted(std::vector<uint8_t>{'q', '=', '1'});
        client.PostDataStream = &posted;
        EXPECT_EQ(Request(THttpRequest::hrPost, "/echo"), "") << route.name;
        EXPECT_EQ(Body(), "q=1") << route.name;

        response.Clear();
        // The previous POST has read the stream to its end, and a POST sends from the current
        // position.
        posted.SetPosition(0);
        EXPECT_EQ(Request(THttpRequest::hrPost, "/redirect?/echo"), "") << route.name;  // the redirect goes the same way
        EXPECT_EQ(Body(), "") << route.name;  // the POST became a GET without a body
        // Four connections per SOCKS route: one for the GET, one for the first POST, and two for
        // the redirected POST and the GET that follows it.
        EXPECT_EQ(socks.Connections() - proxiedBefore, route.socksLevel.empty() ? 0 : 4) << route.name;
        client.PostDataStream = nullptr;  // the stream ends with this pass
    }
}

}  // namespace
