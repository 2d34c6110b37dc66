/*
 * Turns messages and network notifications into state changes and events, and handles the
 * settings, errors and closing of one socket. Posted messages and select notifications both enter
 * through WindowProcedure, whose work runs under Guarded, so that an exception from a handler
 * leads to ReportBgException and normally to Abort. Closing runs mainly through CloseSocketHandle,
 * which drops the handle, changes the state, fires the close event and restores the defaults, in
 * that order. Handlers may close the socket from within an event, so code that continues after
 * firing looks at state_ again.
 */
#include "cd/net/CustomNetSocket.h"

#include "cd/net/NetText.h"

#include "platform/net/EventWait.h"
#include "platform/net/HostLookup.h"
#include "platform/net/MessageWindow.h"
#include "platform/net/SelectNotifier.h"
#include "platform/net/SocketErrors.h"
#include "platform/net/SocketLibrary.h"

#include <atomic>

namespace {

// Counts the sockets of all threads; the destructor that brings it to 0 unloads the socket
// library.
std::atomic<int> liveSockets = 0;

}  // namespace

TCustomNetSocket::TCustomNetSocket()
    : window_(std::make_unique<net::MessageWindow>(
          [this](uint32_t message, intptr_t wParam, intptr_t lParam) { WindowProcedure(message, wParam, lParam); })),
      notifier_(std::make_unique<net::SelectNotifier>([this](net::SocketHandle handle, int event, int error) {
          // Packs the event into the low 16 bits and the error into the bits above, where
          // WindowProcedure takes them apart: event 1 with error 10054 gives 10054 * 65536 + 1.
          WindowProcedure(kSelectMessage, handle, (static_cast<intptr_t>(error) << 16) | event);
      })),
      lookup_(std::make_unique<net::HostLookup>([this](int, int error, const std::vector<std::string>& results) {
          Guarded([&] { HandleLookupDone(error, results); });
      })) {
    // Virtual calls do not reach derived classes during construction, so a derived class has to
    // set its own defaults.
    TCustomNetSocket::ResetToDefaults();
    ++liveSockets;
}

TCustomNetSocket::~TCustomNetSocket() {
    // Keeps CloseSocketHandle from firing the session-closed event on a half-destroyed object.
    destroying_ = true;
    // An exception leaving a destructor would end the program, so each step swallows its own and
    // the next still runs.
    try {
        CancelDnsLookup();
    } catch (...) {
    }
    try {
        if (state_ != TSocketState::wsClosed) CloseSocketHandle(true, 0);
    } catch (...) {
    }
    // CloseSocketHandle leaves an open handle alone when the state is already closed; such a
    // handle is released here.
    if (handle_ != net::INVALID_SOCKET) {
        notifier_->Select(net::INVALID_SOCKET, 0);
        net::CloseSocket(handle_);
    }
    if (--liveSockets < 1) {
        net::UnloadWinsock();
        liveSockets = 0;
    }
}

int TCustomNetSocket::LiveSockets() { return liveSockets; }

// ---- messages and errors

void TCustomNetSocket::WindowProcedure(uint32_t message, intptr_t wParam, intptr_t lParam) {
    Guarded([&] {
        switch (message) {
            case kSelectMessage:
                // The mask after the shift also removes the copies of the sign bit that appear
                // where intptr_t has 32 bits and the error is large.
                HandleSelectEvent(static_cast<net::SocketHandle>(wParam), static_cast<int>(lParam & 0xFFFF),
                                  static_cast<int>((lParam >> 16) & 0xFFFF));
                break;
            case kCloseDelayedMessage: Close(); break;
            // The object is gone after this, so nothing that runs later in this call may touch a
            // member.
            case kReleaseDelayedMessage: delete this; break;
            case kTestExceptionMessage: throw ESocketException("Test exception in NetSocket");
            default: break;
        }
    });
}

// An Exception is passed on as it is, and another standard exception is wrapped with its text.
// Anything else is not caught here.
void TCustomNetSocket::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const Exception& e) {
        ReportBgException(e);
    } catch (const std::exception& e) {
        ReportBgException(Exception(std::string(e.what())));
    }
}

void TCustomNetSocket::ReportBgException(const Exception& e) {
    // Aborting is the default: it happens without a handler too, and a handler must clear the flag
    // to keep the connection. If the handler itself raises, the value it had set by then counts.
    bool canClose = true;
    if (OnBgException) {
        try {
            OnBgException(*this, e, canClose);
        } catch (...) {
        }
    }
    if (!canClose) return;
    try {
        Abort();
    } catch (...) {
    }
}

void TCustomNetSocket::PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    window_->Post(message, wParam, lParam);
}

void TCustomNetSocket::PostTestException() { PostMessage(kTestExceptionMessage); }

// With OnError set this returns normally instead of raising, so every caller must leave its
// operation by itself afterwards.
void TCustomNetSocket::RaiseError(const std::string& message) {
    if (OnError) {
        FireError();
        return;
    }
    throw ESocketException(message);
}

void TCustomNetSocket::FireError() {
    if (OnError) OnError(*this);
}

void TCustomNetSocket::ReportSocketError(const std::string& functionName) {
    // Read first, before other socket calls can replace the code.
    const int code = net::LastSocketError();
    const std::string text =
        "Error " + std::to_string(code) + " in function " + functionName + "\r\n" + net::WinsockErrorText(code);
    if (code == net::WSAECONNRESET || code == net::WSAENOTCONN) CloseAfterError(code);
    // Stored after the closing above, whose handlers may have changed lastError_ meanwhile.
    lastError_ = code;
    RaiseError(text);
}

// The connection is gone: the handle is closed at once, before the report.
void TCustomNetSocket::CloseAfterError(int code) {
    if (handle_ != net::INVALID_SOCKET) {
        notifier_->Select(net::INVALID_SOCKET, 0);
        net::CloseSocket(handle_);
        handle_ = net::INVALID_SOCKET;
    }
    if (state_ == TSocketState::wsClosed) return;
    if (!closeInvoked_) {
        // Marked before firing, so that a Close from inside the handler does not fire the event
        // again. Here the handler still sees the old state; in CloseSocketHandle it already sees
        // wsClosed.
        closeInvoked_ = true;
        FireSessionClosed(static_cast<uint16_t>(code));
    }
    ChangeState(TSocketState::wsClosed);
}

// ---- state

void TCustomNetSocket::ChangeState(TSocketState newState) {
    const TSocketState oldState = state_;
    // Set before the event, so a handler that asks for State gets the new one. Setting the same
    // state again fires nothing.
    state_ = newState;
    if (oldState != newState) FireChangeState(oldState, newState);
}

// Prepares the object for the next connection. The state is set directly, without an event, so
// callers announce wsClosed first. lastError_ is left alone and can still be read after a close.
void TCustomNetSocket::ResetToDefaults() {
    sin_ = net::SocketAddress{};
    port_.resolved = addr_.resolved = proto_.resolved = localPortResolved_ = false;
    // The texts of Addr and Port stay, but without this mark SetRemoteText accepts even the same
    // text again rather than skipping it.
    port_.assigned = addr_.assigned = false;
    proto_.text = "tcp";
    protocol_ = net::kProtocolTcp;
    proto_.assigned = true;
    socketType_ = net::kSocketStream;
    localPortStr_ = "0";
    localPortNum_ = 0;
    localAddr_ = "0.0.0.0";
    lingerOnOff_ = TSocketLingerOnOff::wsLingerOn;
    lingerTimeout_ = 0;
    handle_ = net::INVALID_SOCKET;
    selectEvent_ = 0;
    state_ = TSocketState::wsClosed;
    allSent_ = true;
    paused_ = false;
    closeInvoked_ = false;
    readCount_ = 0;
    flushTimeout_ = 60;
}

// ---- events

bool TCustomNetSocket::FireDataAvailable(uint16_t error) {
    // False tells the caller that nobody was offered the data.
    if (!OnDataAvailable) return false;
    OnDataAvailable(*this, error);
    return true;
}

void TCustomNetSocket::FireSessionAvailable(uint16_t error) {
    if (OnSessionAvailable) OnSessionAvailable(*this, error);
}

void TCustomNetSocket::FireSessionConnected(uint16_t error) {
    if (OnSessionConnected) OnSessionConnected(*this, error);
}

void TCustomNetSocket::FireSessionClosed(uint16_t error) {
    if (OnSessionClosed) OnSessionClosed(*this, error);
}

void TCustomNetSocket::FireDataSent(uint16_t error) {
    if (OnDataSent) OnDataSent(*this, error);
}

void TCustomNetSocket::FireChangeState(TSocketState oldState, TSocketState newState) {
    if (OnChangeState) OnChangeState(*this, oldState, newState);
}

void TCustomNetSocket::FireDnsLookupDone(uint16_t error) {
    if (OnDnsLookupDone) OnDnsLookupDone(*this, error);
}

// The network events of the handle: connect, read, write, accept, then close.
void TCustomNetSocket::HandleSelectEvent(net::SocketHandle handle, int event, int error) {
    // Notifications for a handle closed earlier may still arrive and must not touch its successor.
    // Those that arrive while paused are dropped.
    if (handle != handle_ || paused_) return;
    const auto code = static_cast<uint16_t>(error);
    if (event & net::FD_CONNECT) {
        // A failed connect also passes through wsConnected: the handler gets the error code, then
        // the socket is closed unless the handler has done so.
        if (state_ != TSocketState::wsConnected) {
            ChangeState(TSocketState::wsConnected);
            FireSessionConnected(code);
            if (error != 0 && state_ != TSocketState::wsClosed) Close();
        }
    }
    if (event & net::FD_READ) {
        // Data may be announced before the connect event. The connection is reported first, and a
        // later FD_CONNECT then finds wsConnected and is skipped.
        if (state_ != TSocketState::wsConnected) {
            ChangeState(TSocketState::wsConnected);
            FireSessionConnected(code);
        }
        ReceiveLoop(code, options_);
    }
    if (event & net::FD_WRITE) {
        TryToSend();
        // Fires only when the queue is empty; otherwise a later write event carries on.
        if (allSent_) FireDataSent(code);
    }
    if (event & net::FD_ACCEPT) FireSessionAvailable(code);
    if ((event & net::FD_CLOSE) && state_ != TSocketState::wsConnecting) {
        // Data still waiting is delivered before the close is reported. The one-read option is
        // masked out, since no further read event may follow to fetch the rest.
        ReceiveLoop(0, options_ & ~wsoNoReceiveLoop);
        if (!closeInvoked_) {
            closeInvoked_ = true;
            FireSessionClosed(code);
        }
        if (state_ != TSocketState::wsClosed) Close();
    }
}

// ---- properties

// Addr, Port and Proto: the same value again changes nothing; another one
// only while closed, trimmed, to be resolved anew.
void TCustomNetSocket::SetRemoteText(TRemoteText& field, const std::string& value, const char* name) {
    const std::string text = nettext::Trim(value);
    // Compared after trimming and before the state check, so setting \" 80 \" over \"80\" is
    // accepted even on an open connection.
    if (field.assigned && text == field.text) return;
    if (state_ != TSocketState::wsClosed) return RaiseError(std::string("Cannot change ") + name + " if not closed");
    field.text = text;
    field.resolved = false;
    // An empty text never sets the mark, but does not take it away either.
    if (!text.empty()) field.assigned = true;
}

void TCustomNetSocket::SetAddr(const std::string& value) { SetRemoteText(addr_, value, "Addr"); }

void TCustomNetSocket::SetPort(const std::string& value) { SetRemoteText(port_, value, "Port"); }

void TCustomNetSocket::SetProto(const std::string& value) { SetRemoteText(proto_, value, "Proto"); }

void TCustomNetSocket::SetLocalAddr(const std::string& value) {
    if (state_ != TSocketState::wsClosed) {
        RaiseError("Cannot change LocalAddr if not closed");
        return;
    }
    localAddr_ = value.empty() ? "0.0.0.0" : value;
}

void TCustomNetSocket::SetLocalPort(const std::string& value) {
    if (state_ != TSocketState::wsClosed) {
        RaiseError("Cannot change LocalPort if not closed");
        return;
    }
    localPortStr_ = value;
    localPortResolved_ = false;
}

void TCustomNetSocket::SetSendFlags(TSocketSendFlags value) {
    // A cast can bring other numbers into the enum, so the value is checked before it is stored.
    if (value != TSocketSendFlags::wsSendNormal && value != TSocketSendFlags::wsSendUrgent) {
        RaiseError("Invalid SendFlags");
        return;
    }
    sendFlags_ = value;
}

int32_t TCustomNetSocket::RcvdCount() {
    if (handle_ == net::INVALID_SOCKET) return -1;
    int count = 0;
    if (net::BytesWaiting(handle_, &count) == net::SOCKET_ERROR) {
        ReportSocketError("ioctlSocket");
        // Reached when OnError has taken the report; without that handler the line above raises.
        return -1;
    }
    return count;
}

// The peer of a connected socket; false (a failure reported under the
// function's name) otherwise.
bool TCustomNetSocket::ConnectedPeer(net::SocketAddress& peer, const char* functionName) {
    if (state_ != TSocketState::wsConnected) return false;
    if (net::PeerName(handle_, &peer) == 0) return true;
    ReportSocketError(functionName);
    return false;
}

std::string TCustomNetSocket::PeerAddr() {
    net::SocketAddress peer;
    // Callers get the word \"error\" in place of an address, so the result must be compared before
    // it is used as one.
    return ConnectedPeer(peer, "GetPeerName") ? net::DottedAddress(peer.address) : "error";
}

std::string TCustomNetSocket::PeerPort() {
    net::SocketAddress peer;
    // Ports are kept in network byte order: 80 read without the swap would show as 20480 on a
    // little-endian machine.
    return ConnectedPeer(peer, "GetPeerPort") ? std::to_string(net::NetworkToHost16(peer.port)) : "error";
}

int TCustomNetSocket::PeerSockAddr(net::SocketAddress& address) {
    // Gives the raw result and reports nothing, unlike PeerAddr and PeerPort.
    return state_ == TSocketState::wsConnected ? net::PeerName(handle_, &address) : -1;
}

int TCustomNetSocket::LocalSockAddr(net::SocketAddress& address) { return net::SocketName(handle_, &address); }

std::string TCustomNetSocket::SocketLocalPort() {
    net::SocketAddress local;
    // In the other states the answer is \"error\" without asking the system.
    const bool named = state_ == TSocketState::wsBound || state_ == TSocketState::wsConnected ||
                       state_ == TSocketState::wsListening;
    if (!named || net::SocketName(handle_, &local) != 0) return "error";
    return std::to_string(net::NetworkToHost16(local.port));
}

std::string TCustomNetSocket::SocketLocalAddr() {
    net::SocketAddress local;
    const bool named = state_ == TSocketState::wsBound || state_ == TSocketState::wsConnected ||
                       state_ == TSocketState::wsListening;
    if (!named || net::SocketName(handle_, &local) != 0) return "error";
    return net::DottedAddress(local.address);
}

// ---- closing

void TCustomNetSocket::CloseSocketHandle(bool shut, int error) {
    if (handle_ == net::INVALID_SOCKET) {
        // Without a handle there is nothing to close, but a state such as wsOpened must still
        // return to closed. No session-closed event is fired on this path.
        if (state_ != TSocketState::wsClosed) {
            ChangeState(TSocketState::wsClosed);
            ResetToDefaults();
        }
        return;
    }
    if (state_ == TSocketState::wsClosed) return;
    if (shut) net::ShutdownSocket(handle_, net::kShutdownSend);
    // Notifications are switched off before the handle is closed, because the system may give the
    // same number to a new socket.
    notifier_->Select(net::INVALID_SOCKET, 0);
    const net::SocketHandle handle = handle_;
    // Cleared before the close and the events, so a nested close finds no handle and cannot close
    // it twice.
    handle_ = net::INVALID_SOCKET;
    if (net::CloseSocket(handle) != 0) {
        lastError_ = net::LastSocketError();
        ReportSocketError("Disconnect (closesocket)");
        return;
    }
    ChangeState(TSocketState::wsClosed);
    if (!destroying_ && !closeInvoked_) {
        closeInvoked_ = true;
        FireSessionClosed(static_cast<uint16_t>(error));
    }
    try {
        // Comes after the events, so handlers can still read ReadCount and the local address. An
        // Addr set inside them loses its assigned mark here, so the next connection has to be
        // prepared after the close has finished.
        ResetToDefaults();
    } catch (...) {
    }
}

void TCustomNetSocket::Close() { CloseSocketHandle(true, 0); }

// Lets a handler ask for the close and finish its own work first.
void TCustomNetSocket::CloseDelayed() { PostMessage(kCloseDelayedMessage); }

void TCustomNetSocket::ReleaseDelayed() { PostMessage(kReleaseDelayedMessage); }

void TCustomNetSocket::Abort() {
    CancelDnsLookup();
    // Unsent data is discarded here; use Flush before Close to have it sent.
    FreeSendBuffers();
    if (state_ == TSocketState::wsConnected && protocol_ == net::kProtocolTcp) {
        // With linger off, closing a TCP handle does not hold up the caller.
        lingerOnOff_ = TSocketLingerOnOff::wsLingerOff;
        ApplyLinger();
    }
    // Skips the shutdown of the sending side that Close performs; the session-closed event is
    // still fired.
    CloseSocketHandle(false, 0);
}

void TCustomNetSocket::Shutdown(int how) {
    if (handle_ != net::INVALID_SOCKET) net::ShutdownSocket(handle_, how);
}

void TCustomNetSocket::ApplyLinger() {
    // Leaves the system's own linger setting untouched.
    if (lingerOnOff_ == TSocketLingerOnOff::wsLingerNoSet) return;
    if (handle_ == net::INVALID_SOCKET) {
        RaiseError("Cannot set linger option at this time");
        return;
    }
    if (net::SetLinger(handle_, lingerOnOff_ == TSocketLingerOnOff::wsLingerOn, lingerTimeout_) != 0) {
        ReportSocketError("setsockopt(SO_LINGER)");
    }
}

// ---- waiting

void TCustomNetSocket::Flush() {
    TryToSend();
    // The timeout is kept in seconds and passed in milliseconds, 60 becoming 60000. Nothing tells
    // the caller which condition ended the wait, so bytes may still be queued after it.
    net::WaitForCondition([this] { return handle_ == net::INVALID_SOCKET || allSent_; }, flushTimeout_ * 1000);
}

void TCustomNetSocket::WaitUntilClosed() {
    net::WaitForCondition(
        [this] { return handle_ == net::INVALID_SOCKET || state_ == TSocketState::wsClosed; }, 0);
}

void TCustomNetSocket::Pause() {
    paused_ = true;
    // Only the notifier gets the empty mask; selectEvent_ keeps the wanted events for Resume.
    if (handle_ != net::INVALID_SOCKET) notifier_->Select(handle_, 0);
}

void TCustomNetSocket::Resume() {
    paused_ = false;
    if (handle_ != net::INVALID_SOCKET) notifier_->Select(handle_, selectEvent_);
}

void TCustomNetSocket::MessagePump() { net::PumpEvents(); }

bool TCustomNetSocket::SelectEvents(int mask) {
    // Remembered so that Resume can ask for the same events after a pause.
    selectEvent_ = mask;
    notifier_->Select(handle_, mask);
    return true;
}
