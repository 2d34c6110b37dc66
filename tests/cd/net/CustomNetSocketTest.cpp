/*
 * Drives the socket class against a listener on the loopback address and checks what it reports
 * and when. Calls such as Connect and SendStr return before the network work is finished, so the
 * tests note events in handlers and use WaitFor until a state or a noted value appears. The
 * handlers write to local variables, which are declared ahead of the sockets or outlast the last
 * event. Failures come either as an exception or, once an OnError handler is set, as a return
 * value and LastError. The last test also follows the socket library, which is running only while
 * sockets need it.
 */
#include "cd/net/CustomNetSocket.h"

#include "NetTestSupport.h"

#include "platform/net/SocketErrors.h"
#include "platform/net/SocketLibrary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(CustomNetSocket, ConnectsSendsAndReportsOneDataSentFromTheEventLoop) {
    Listener listener;
    TCustomNetSocket client;
    std::vector<std::string> events;
    int dataSent = 0;
    client.OnSessionConnected = [&](TCustomNetSocket&, uint16_t error) { events.push_back("connected " + std::to_string(error)); };
    client.OnDataSent = [&](TCustomNetSocket&, uint16_t) { ++dataSent; };
    ConnectTo(client, listener);
    // Connecting only starts here. The connected event cannot have arrived yet, because its
    // handler runs from the event loop.
    EXPECT_EQ(client.State(), TSocketState::wsConnecting);
    ASSERT_TRUE(WaitFor([&] { return client.State() == TSocketState::wsConnected; }));
    EXPECT_EQ(events, std::vector<std::string>{"connected 0"});

    EXPECT_EQ(client.SendStr("hello"), 5);
    EXPECT_EQ(dataSent, 0);  // never inside Send
    // Both conditions are awaited together, since the sent event and the arrival at the other end
    // may come in either order.
    ASSERT_TRUE(WaitFor([&] { return dataSent == 1 && listener.received == "hello"; }));
    EXPECT_EQ(client.PeerPort(), listener.Port());
    EXPECT_EQ(client.PeerAddr(), "127.0.0.1");
}

TEST(CustomNetSocket, ALargeSendIsCompletedOnWriteEventsWithOneDataSent) {
    Listener listener;
    TCustomNetSocket client;
    int dataSent = 0;
    int64_t handedToTransport = 0;
    client.OnDataSent = [&](TCustomNetSocket&, uint16_t) { ++dataSent; };
    client.OnSendData = [&](TCustomNetSocket&, int32_t count) { handedToTransport += count; };
    // Sixteen mebibytes are meant to exceed what the transport takes in one go, so the rest has to
    // follow on write events.
    const std::string data(16 * 1024 * 1024, 'x');
    // Sending from inside the connected handler is allowed, and SendStr reports the full size at
    // once although most of it may still be queued.
    client.OnSessionConnected = [&](TCustomNetSocket& s, uint16_t) { EXPECT_EQ(s.SendStr(data), int32_t(data.size())); };
    ConnectTo(client, listener);
    ASSERT_TRUE(WaitFor([&] { return listener.received.size() == data.size() && dataSent > 0; }, 30000));
    // One more round of events gives a surplus sent event the chance to show up before the count
    // is checked.
    net::PumpEvents();
    EXPECT_EQ(dataSent, 1);
    // The counts of the single hand-overs have to add up to the whole, so no byte is reported
    // twice or left out.
    EXPECT_EQ(handedToTransport, int64_t(data.size()));
    EXPECT_EQ(listener.received, data);
}

TEST(CustomNetSocket, DataWaitingAtThePeersCloseIsDeliveredBeforeTheCloseEvent) {
    Listener listener;
    TCustomNetSocket client;
    // Data and close write into the same string, so its final text proves their order as well as
    // their contents.
    std::string log;
    client.OnDataAvailable = [&](TCustomNetSocket& s, uint16_t) { log += s.ReceiveStr(); };
    client.OnSessionClosed = [&](TCustomNetSocket&, uint16_t error) { log += "|closed " + std::to_string(error); };
    ConnectTo(client, listener);
    // The listener's side of the connection may become ready later than the client's. Sending on
    // it before it is connected would fail with 10057.
    ASSERT_TRUE(WaitFor([&] { return listener.peer.State() == TSocketState::wsConnected; }));
    listener.peer.SendStr("last words");
    ASSERT_TRUE(WaitFor([&] { return listener.peer.State() == TSocketState::wsConnected; }));
    listener.peer.CloseDelayed();
    ASSERT_TRUE(WaitFor([&] { return client.State() == TSocketState::wsClosed; }));
    EXPECT_EQ(log, "last words|closed 0");
}

TEST(CustomNetSocket, ARefusedConnectionIsReportedByTheConnectEvent) {
    // Starts at 0, the value for success, so a connect event that never comes or reports no error
    // fails the check below.
    uint16_t result = 0;
    std::string port;
    {
        // The port number is kept while the listener ends with this block, which leaves nobody
        // listening there when the client connects.
        Listener closed;  // a port that was free a moment ago
        port = closed.Port();
    }
    TCustomNetSocket client;
    bool closedEvent = false;
    client.OnSessionConnected = [&](TCustomNetSocket&, uint16_t error) { result = error; };
    client.OnSessionClosed = [&](TCustomNetSocket&, uint16_t) { closedEvent = true; };
    client.SetAddr("127.0.0.1");
    client.SetPort(port);
    client.Connect();
    ASSERT_TRUE(WaitFor([&] { return client.State() == TSocketState::wsClosed; }));
    EXPECT_EQ(result, net::WSAECONNREFUSED);
    // A failed connection fires both events: the connect event with the error, then the change to
    // closed with its own event.
    EXPECT_TRUE(closedEvent);
}

TEST(CustomNetSocket, SendWhileNotConnectedReportsNotConnectedAndCloses) {
    Listener listener;
    TCustomNetSocket client;
    std::vector<uint16_t> closed;
    client.OnSessionClosed = [&](TCustomNetSocket&, uint16_t error) { closed.push_back(error); };
    ConnectTo(client, listener);
    // No events have been processed since ConnectTo, so the socket is certain to be still
    // connecting when SendStr is called.
    ASSERT_EQ(client.State(), TSocketState::wsConnecting);
    try {
        client.SendStr("too early");
        // Reached only if SendStr did not throw. FAIL also leaves the test function at once.
        FAIL();
    } catch (const ESocketException& e) {
        EXPECT_EQ(std::string(e.Message()), "Error 10057 in function Send\r\nSocket is not connected");
    }
    EXPECT_EQ(client.State(), TSocketState::wsClosed);
    // The failed send closes the socket itself, and the close event carries the same error as the
    // exception.
    EXPECT_EQ(closed, std::vector<uint16_t>{10057});

    int errors = 0;
    // With this handler in place a failure no longer throws: SendStr returns -1 and LastError
    // holds the code.
    client.OnError = [&](TCustomNetSocket&) { ++errors; };
    EXPECT_EQ(client.SendStr("closed"), -1);
    EXPECT_EQ(client.LastError(), 10057);
    EXPECT_EQ(errors, 1);
    // An empty string is no error even on a closed socket. It returns 0, as nothing had to be
    // sent.
    EXPECT_EQ(client.SendStr(""), 0);
}

TEST(CustomNetSocket, SettersRefuseChangesUnlessClosedAndCloseRestoresTheDefaults) {
    Listener listener;
    TCustomNetSocket client;
    // Port 0 leaves the choice of a free local port to the system.
    client.SetLocalPort("0");
    client.SetLocalAddr("127.0.0.1");
    ConnectTo(client, listener);
    ASSERT_TRUE(WaitFor([&] { return client.State() == TSocketState::wsConnected; }));
    EXPECT_EQ(client.SocketLocalAddr(), "127.0.0.1");
    client.SetAddr("127.0.0.1");  // the same value: nothing happens
    try {
        client.SetAddr("10.0.0.1");
        FAIL();
    } catch (const ESocketException& e) {
        EXPECT_EQ(std::string(e.Message()), "Cannot change Addr if not closed");
    }
    client.Close();
    EXPECT_EQ(client.Proto(), "tcp");
    // The address set at the start of the test was 127.0.0.1. Close has put back the default, so
    // local settings must be made again before the next connection.
    EXPECT_EQ(client.LocalAddr(), "0.0.0.0");
    EXPECT_EQ(client.LocalPort(), "0");
    try {
        // Close has also cleared the port of the other side, so connecting again without SetPort
        // is refused.
        client.Connect();
        FAIL();
    } catch (const ESocketException& e) {
        EXPECT_EQ(std::string(e.Message()), "Connect: No Port Specified");
    }
}

TEST(CustomNetSocket, LookupsReportThroughTheirEvent) {
    TCustomNetSocket socket;
    std::vector<uint16_t> done;
    socket.OnDnsLookupDone = [&](TCustomNetSocket&, uint16_t error) { done.push_back(error); };
    // A numeric address needs no query, so its result is reported during the call itself. Names
    // are answered later, from the event loop.
    socket.DnsLookup("10.1.2.3");
    EXPECT_EQ(done, std::vector<uint16_t>{0});  // before DnsLookup returned
    EXPECT_EQ(socket.DnsResult(), "10.1.2.3");
    EXPECT_EQ(socket.DnsResultList(), std::vector<std::string>{"10.1.2.3"});

    // Installed so that the failing lookup of an empty name reports through its event instead of
    // by an exception.
    socket.OnError = [](TCustomNetSocket&) {};
    socket.DnsLookup("");
    EXPECT_EQ(done.back(), net::WSAEINVAL);

    socket.DnsLookup("localhost");
    socket.CancelDnsLookup();
    // Cancelling reports at once, with the code for an interrupted call, so the pending lookup
    // still gets its one answer.
    EXPECT_EQ(done.back(), net::WSAEINTR);

    // Emptied because the wait below ends as soon as any result is present, and an old one would
    // end it too early.
    done.clear();
    socket.DnsLookup("localhost");
    ASSERT_TRUE(WaitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<uint16_t>{0});
    EXPECT_EQ(socket.DnsResult(), "127.0.0.1");

    done.clear();
    socket.DnsLookup(kUnknownHost);
    ASSERT_TRUE(WaitFor([&] { return !done.empty(); }));
    // The division accepts 11000 to 11009, since different resolvers report an unknown host with
    // different codes of that group.
    EXPECT_EQ(done.front() / 10, 1100);  // host not found, or not known here

    done.clear();
    socket.ReverseDnsLookup("127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return !done.empty(); }));
    EXPECT_EQ(done, std::vector<uint16_t>{0});
    ASSERT_EQ(socket.DnsResultList().size(), 1u);
    // The name given to this address differs between machines, so it need only be present.
    EXPECT_FALSE(socket.DnsResult().empty());
}

TEST(CustomNetSocket, AnExceptionInAnEventAbortsTheSocketUnlessTheHandlerSaysNo) {
    for (const bool allowClose : {true, false}) {
        std::string message;  // outlives the client whose handler writes it
        Listener listener;
        TCustomNetSocket client;
        client.OnBgException = [&](TCustomNetSocket&, const Exception& e, bool& canClose) {
            message = e.Message();
            canClose = allowClose;
        };
        ConnectTo(client, listener);
        ASSERT_TRUE(WaitFor([&] { return client.State() == TSocketState::wsConnected; }));
        client.PostTestException();
        ASSERT_TRUE(WaitFor([&] { return !message.empty(); }));
        EXPECT_EQ(message, "Test exception in NetSocket");
        // By default of this handler's choice the socket is either closed by the exception or
        // stays connected and usable.
        EXPECT_EQ(client.State(), allowClose ? TSocketState::wsClosed : TSocketState::wsConnected);
    }
}

TEST(CustomNetSocket, TheLastSocketEndsTheSocketLibraryAndTheNextStartsItAgain) {
    // The test depends on every earlier socket being gone. One left over would keep the library
    // running and spoil the checks that follow.
    ASSERT_EQ(TCustomNetSocket::LiveSockets(), 0);
    ASSERT_FALSE(net::SocketLibraryStarted());
    // Earlier tests have started the library too, so starts are counted from here.
    const int starts = net::SocketLibraryStarts();
    {
        TCustomNetSocket socket;
        socket.SetAddr("127.0.0.1");
        socket.SetPort("0");
        socket.Listen();
        EXPECT_TRUE(net::SocketLibraryStarted());
    }
    // The block has destroyed the one live socket, and with it the library's last user.
    EXPECT_FALSE(net::SocketLibraryStarted());
    TCustomNetSocket again;
    again.SetAddr("127.0.0.1");
    again.SetPort("0");
    again.Listen();
    EXPECT_TRUE(net::SocketLibraryStarted());
    // One start for the socket in the block and one for this socket, because the library was
    // stopped between them.
    EXPECT_EQ(net::SocketLibraryStarts(), starts + 2);
}

}  // namespace
