// Sending through the chunk queue, receiving and the receive loop.
#include "cd/net/CustomNetSocket.h"

#include "platform/net/SelectNotifier.h"
#include "platform/net/SocketErrors.h"

#include <QtCore/QDeadlineTimer>

#include <array>

namespace {

// After these codes TryToSend closes the socket; other codes, apart from WSAEWOULDBLOCK, are only
// reported.
bool MeansConnectionGone(int code) {
    return code == net::WSAEINVAL || code == net::WSAENOTSOCK || code == net::WSAECONNABORTED ||
           code == net::WSAECONNRESET || code == net::WSAENOTCONN;
}

}  // namespace

// Queues the whole block and sends what the transport takes now. The result is the full length
// even if part of it still waits in the queue, so it does not prove that the data has left.
int32_t TCustomNetSocket::Send(const void* data, int32_t length) {
    if (state_ != TSocketState::wsConnected) {
        net::SetLastSocketError(net::WSAENOTCONN);
        ReportSocketError("Send");
        return -1;
    }
    if (length <= 0) return 0;
    // Cleared before sending, because TryToSend only ever sets it to true.
    allSent_ = false;
    QueueSendData(data, length);
    TryToSend();
    // The network signals writability again only after a send was blocked. When everything went
    // out at once, this posted message takes the place of that event. The handle is checked
    // because TryToSend may have closed the socket.
    if (allSent_ && handle_ != net::INVALID_SOCKET) PostMessage(kSelectMessage, handle_, net::FD_WRITE);
    return length;
}

int32_t TCustomNetSocket::SendStr(const std::string& text) {
    return text.empty() ? 0 : Send(text.data(), static_cast<int32_t>(text.size()));
}

// Goes straight to the transport, past the chunk queue, and returns its result unchanged,
// SOCKET_ERROR included.
int32_t TCustomNetSocket::SendTo(const net::SocketAddress& to, const void* data, int32_t length) {
    return net::SendToSocket(handle_, to, data, length, static_cast<int>(sendFlags_));
}

// Fills the last chunk before adding new ones, which keeps the bytes in order. If the last chunk
// takes 100 of 1000 bytes, a new one is offered the remaining 900 from bytes + 100, and so on.
void TCustomNetSocket::QueueSendData(const void* data, int32_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bufferList_.empty()) bufferList_.push_back(std::make_unique<TBuffer>(kSendChunkSize));
    int32_t done = bufferList_.back()->Append(bytes, length);
    while (done < length) {
        bufferList_.push_back(std::make_unique<TBuffer>(kSendChunkSize));
        done += bufferList_.back()->Append(bytes + done, length - done);
    }
}

void TCustomNetSocket::FreeSendBuffers() {
    bufferList_.clear();
    allSent_ = true;
}

// Feeds the transport from the first chunk on until it takes no more; the
// next write event goes on.
void TCustomNetSocket::TryToSend() {
    if (handle_ == net::INVALID_SOCKET || bufferList_.empty()) return;
    for (;;) {
        TBuffer& first = *bufferList_.front();
        int32_t count = 0;
        const uint8_t* data = first.Peek(count);
        if (count > 0) {
            const int sent = SendRaw(data, count);
            if (sent == net::SOCKET_ERROR) {
                const int code = net::LastSocketError();
                if (MeansConnectionGone(code)) {
                    // The session-closed event is fired here, after Close, so that it carries the
                    // code of the failed send.
                    closeInvoked_ = true;
                    Close();
                    FireSessionClosed(static_cast<uint16_t>(code));
                } else if (code == net::WSAEWOULDBLOCK) {
                    notifier_->WriteBlocked();
                } else {
                    ReportSocketError("TryToSend failed");
                }
                return;
            }
            if (sent == 0) return;
            first.Consume(sent);
            // A partial send means that the transport is full. Of 1460 bytes with 1000 taken, 460
            // stay at the front of this chunk and go first on the next write event.
            if (sent < count) {
                notifier_->WriteBlocked();
                return;
            }
        }
        int32_t unread = 0;
        first.Peek(unread);
        if (unread > 0) continue;
        // The last chunk stays in the list even when it is used up, so allSent_, not an empty
        // list, tells that nothing is waiting.
        if (bufferList_.size() == 1) {
            allSent_ = true;
            return;
        }
        bufferList_.pop_front();
    }
}

// A datagram goes to the address in sin_. OnSendData hears the count before TryToSend has consumed
// those bytes from the chunk.
int TCustomNetSocket::SendRaw(const void* data, int length) {
    const int flags = static_cast<int>(sendFlags_);
    const int sent = socketType_ == net::kSocketDatagram ? net::SendToSocket(handle_, sin_, data, length, flags)
                                                          : net::SendSocket(handle_, data, length, flags);
    if (sent > 0 && OnSendData) OnSendData(*this, sent);
    return sent;
}

int TCustomNetSocket::RecvRaw(void* buffer, int length, int flags) {
    const int received = net::RecvSocket(handle_, buffer, length, flags);
    notifier_->ReadDone();
    return received;
}

int TCustomNetSocket::RecvFromRaw(void* buffer, int length, int flags, net::SocketAddress& from) {
    const int received = net::RecvFromSocket(handle_, buffer, length, flags, &from);
    notifier_->ReadDone();
    return received;
}

// Returns -1 with the code in lastError_ on failure, and 0 when nothing was read. Only successful
// reads add to readCount_.
int32_t TCustomNetSocket::Receive(void* buffer, int32_t length) {
    const int received = RecvRaw(buffer, length, 0);
    if (received < 0) {
        lastError_ = net::LastSocketError();
        return -1;
    }
    readCount_ += received;
    return received;
}

std::string TCustomNetSocket::ReceiveStr() {
    int32_t count = RcvdCount();
    if (count < 0) return {};
    // With no known amount waiting a read is still tried, with room for 255 bytes; the text is
    // then cut to what arrived.
    if (count == 0) count = 255;
    std::string text(static_cast<size_t>(count), '\0');
    const int32_t received = Receive(text.data(), count);
    if (received <= 0) return {};
    text.resize(static_cast<size_t>(received));
    return text;
}

int32_t TCustomNetSocket::ReceiveFrom(void* buffer, int32_t length, net::SocketAddress& from) {
    const int received = RecvFromRaw(buffer, length, 0, from);
    if (received < 0) {
        lastError_ = net::LastSocketError();
        return -1;
    }
    readCount_ += received;
    return received;
}

// Offers the data to the handler until nothing waits. A pass that takes
// nothing ends the loop: the data stays for the next read event instead of
// the loop spinning on it. So does the end of the time slice, so that a fast
// stream leaves room for the thread's other events (timers, input, painting).
void TCustomNetSocket::ReceiveLoop(uint16_t error, TNetSocketOptions options) {
    try {
        const QDeadlineTimer slice(kReceiveSliceMs, Qt::PreciseTimer);
        int32_t before = INT32_MAX;
        for (;;) {
            // Reset on each pass, so that an error found below comes from this pass's handler and
            // not from an earlier one.
            lastError_ = 0;
            if (!FireDataAvailable(error)) DropWaitingData();
            if ((options & wsoNoReceiveLoop) || lastError_ != 0 || handle_ == net::INVALID_SOCKET) return;
            int waiting = 0;
            if (net::BytesWaiting(handle_, &waiting) != 0) {
                lastError_ = net::LastSocketError();
                return;
            }
            // BytesWaiting sees only the network, so bytes already held in memory are added;
            // otherwise they could be left behind.
            const int32_t left = waiting + BufferedBytes();
            // The first pass counts as progress because before starts at INT32_MAX. With 3000
            // bytes left, then 2000, the loop goes on; another 2000 ends it.
            if (left == 0 || left >= before || slice.hasExpired()) return;
            before = left;
        }
    } catch (const std::exception&) {
        // What a data handler raises ends this event only; the socket goes on.
    }
}

// Takes up to 1024 bytes that no handler wanted. WSAEWOULDBLOCK only means that nothing was there,
// so it is cleared and does not end the receive loop as an error.
void TCustomNetSocket::DropWaitingData() {
    std::array<char, 1024> scratch;
    if (Receive(scratch.data(), static_cast<int32_t>(scratch.size())) < 0 && lastError_ == net::WSAEWOULDBLOCK) {
        lastError_ = 0;
    }
}
