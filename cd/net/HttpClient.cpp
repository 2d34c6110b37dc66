// The client's requests from start to end: the target, the look-up, the
// connection, the end of the connection and of the request, failures.
#include "cd/net/HttpClient.h"

#include "cd/net/NetText.h"

#include "platform/net/EventWait.h"
#include "platform/net/MessageWindow.h"
#include "platform/net/SocketErrors.h"

#include <QtCore/QTimer>

namespace {

// The text "refused" with code 7 becomes "refused (Error #7)".
std::string WithErrorNumber(const std::string& text, int code) { return text + " (Error #" + std::to_string(code) + ")"; }

// Numbers from 20001 to 20017 take their text from the proxy negotiation, see SocketConnected;
// others are looked up as Winsock errors.
bool IsSocksError(int code) { return code >= 20001 && code <= 20017; }

}  // namespace

THttpClient::THttpClient()
    : window_(std::make_unique<net::MessageWindow>(
          [this](uint32_t message, intptr_t wParam, intptr_t) { WindowProcedure(message, wParam); })),
      socket_(std::make_unique<TNetSocket>()),
      timeLimit_(std::make_unique<QTimer>()),
      sendBuffer_(kSendBufferSize) {
    timeLimit_->setSingleShot(true);
    timeLimit_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timeLimit_.get(), &QTimer::timeout, [this] { EndAtTimeLimit(); });
    reader_.OnLine = [this](const std::string& line, std::string_view lineEnd) { ProcessHeaderLine(line, lineEnd); };
    reader_.OnBody = [this](const char* data, size_t length) { ProcessBodyData(data, length); };
    reader_.OnBodyEnd = [this] {
        // The last chunk came: the answer is complete, whatever the server does with the connection.
        if (docBegun_) Fire(OnDocEnd);
        docBegun_ = false;
        // The request is ended before the connection is closed, so that a close event arriving now
        // finds ended_ set and does not judge the answer a second time.
        EndRequest();
        CloseConnection();
    };
    BindSocketEvents();
}

THttpClient::~THttpClient() = default;

void THttpClient::BindSocketEvents() {
    socket_->OnSessionClosed = [this](TCustomNetSocket&, uint16_t error) { SocketClosed(error); };
    socket_->OnDataAvailable = [this](TCustomNetSocket&, uint16_t error) { SocketDataArrived(error); };
    socket_->OnSessionConnected = [this](TCustomNetSocket&, uint16_t error) { SocketConnected(error); };
    socket_->OnDataSent = [this](TCustomNetSocket&, uint16_t) { SendNextBodyChunk(); };
    socket_->OnDnsLookupDone = [this](TCustomNetSocket&, uint16_t error) { LookupDone(error); };
    socket_->OnSocksConnected = [this](TCustomNetSocket& sender, uint16_t error) {
        if (OnSocksConnected) OnSocksConnected(sender, error);
    };
    socket_->OnSocksError = [this](TCustomNetSocket& sender, int32_t error, const std::string& msg) {
        // Kept for SocketConnected, which gets only a number and puts this text into the failure's
        // reason.
        socksErrorText_ = msg;
        if (OnSocksError) OnSocksError(sender, error, msg);
    };
    socket_->OnError = [this](TCustomNetSocket&) {
        // StartLookup and LookupDone clear this flag before they call the socket and read it
        // afterwards, which is how they notice a failure that was reported without an exception.
        socketErrorSeen_ = true;
        Fire(OnSocketError);
    };
}

void THttpClient::SetSocksLevel(const std::string& value) {
    // Upper-casing lets "4a" pass as "4A"; a refused value leaves the previous level in place.
    const std::string level = nettext::UpperCase(value);
    if (level != "4" && level != "4A" && level != "5") throw ESocketException("Invalid socks level. Must be 4, 4A or 5.");
    socksLevel_ = level;
}

// ---- starting

void THttpClient::RequestAndWait(THttpRequest kind) {
    StartRequest(kind);
    const uint64_t serial = serial_;
    // Reaching hpReady is not enough: the done message is handled after it, so the wait also asks
    // for this request's serial in doneSerial_.
    const net::WaitEnd end = net::WaitForCondition(
        [this, serial] { return state_ == THttpPhase::hpReady && doneSerial_ == serial; }, 0);
    if (end == net::WaitEnd::Quit && serial == serial_ && doneSerial_ != serial) {
        // The program quits: the event loop may not run again, so the request ends here.
        AbortRequest(net::WSAEINTR, WithErrorNumber(net::WinsockErrorText(net::WSAEINTR), net::WSAEINTR));
        SetState(THttpPhase::hpReady);
        WindowProcedure(kRequestDoneMessage, static_cast<intptr_t>(serial));
    }
    // Failures of the client raise here too, because FailRequest sets the status to 404.
    if (statusCode_ > 399) throw EHttpException(nettext::ServerTextExcerpt(reasonPhrase_), statusCode_);
}

void THttpClient::StartRequest(THttpRequest kind) {
    // Both checks come before anything is changed, so a refused call leaves the running request or
    // the last answer untouched.
    if (state_ != THttpPhase::hpReady) throw EHttpException("HTTP component is busy", 1);
    if (kind == THttpRequest::hrPost && !PostDataStream) throw EHttpException("HTTP component has nothing to post", 2);
    // From here on, ready and restart messages still queued for an earlier request carry an old
    // number and are ignored.
    ++serial_;
    ended_ = failed_ = false;
    redirects_ = 0;
    socket_->OnSessionClosed = [this](TCustomNetSocket&, uint16_t error) { SocketClosed(error); };
    SetState(THttpPhase::hpNotConnected);
    requestType_ = kind;
    ResetResponse();
    PrepareTarget();
    if (TimeLimit > 0) {
        // The limit is kept twice: the timer needs a running event loop to fire, while the
        // deadline can be read at any moment through TimeLimitPassed.
        deadline_.setRemainingTime(TimeLimit, Qt::PreciseTimer);
        timeLimit_->start(TimeLimit);
    }
    if (IsSecureUrl(URL)) {
        FailRequest(0, SecureAddressText(false), THttpFailure::SecureAddress);
        return EndRequest();
    }
    StartLookup();
}

std::string THttpClient::SecureAddressText(bool redirect) {
    return redirect ? "the server redirects to a secure address (https), which is not supported"
                    : "secure addresses (https) are not supported";
}

void THttpClient::Cancel() { AbortRequest(net::WSAEINTR, "request cancelled", THttpFailure::Cancelled); }

// Answers false once EndRequest has stopped the timer, so the deadline of a finished request no
// longer counts.
bool THttpClient::TimeLimitPassed() const { return TimeLimit > 0 && timeLimit_->isActive() && deadline_.hasExpired(); }

void THttpClient::EndAtTimeLimit() {
    AbortRequest(net::WSAETIMEDOUT, WithErrorNumber(net::WinsockErrorText(net::WSAETIMEDOUT), net::WSAETIMEDOUT),
                 THttpFailure::TimeLimit);
}

void THttpClient::ResetResponse() {
    responseHeaderLines_.clear();
    authenticateValues_.clear();
    requestError_ = 0;
    failure_ = THttpFailure::None;
    documentName_.clear();
    statusCode_ = 0;
    reasonPhrase_.clear();
    receivedBytes_ = sentBytes_ = 0;
    // -1 means that no length was announced; 0 is a real length, that of an empty body.
    contentLength_ = -1;
    contentType_.clear();
    sendingBody_ = false;
    location_ = URL;
    headerInProgress_ = headerComplete_ = locationChange_ = docBegun_ = chunked_ = false;
    socksErrorText_.clear();
    reader_.Reset();
}

// Where to connect and what to ask for, directly or through the HTTP proxy.
void THttpClient::PrepareTarget() {
    const TUrlParts url = SplitURL(URL, requestPath_);
    targetHost_ = url.host;
    documentName_ = url.path;
    // A user or password in the URL replaces the public setting; an empty part leaves the setting
    // as it is.
    if (!url.user.empty()) Username = url.user;
    if (!url.password.empty()) Password = url.password;
    if (Proxy.empty()) {
        requestPath_ = url.path;
        connectHost_ = url.host;
        connectPort_ = url.port.empty() ? "80" : url.port;
    } else {
        // An HTTP proxy needs the absolute URL, so scheme, host and port go before the path. An
        // empty scheme counts as http, and an empty port drops the colon too.
        requestPath_ = (url.scheme.empty() ? "http" : url.scheme) + "://" + url.host +
                       (url.port.empty() ? "" : ":" + url.port) + url.path;
        const TUrlParts proxy = SplitURL(Proxy);
        connectHost_ = proxy.host;
        // A port written in Proxy wins over ProxyPort.
        connectPort_ = proxy.port.empty() ? ProxyPort : proxy.port;
        proxyConnectPort_ = connectPort_;
    }
    if (requestPath_.empty()) requestPath_ = "/";
    documentName_ = DocumentNameOf(documentName_);
}

void THttpClient::StartLookup() {
    SetState(THttpPhase::hpDnsLookup);
    socketErrorSeen_ = false;
    try {
        // The socket's close restores its defaults, SOCKS server included, so these settings are
        // handed over before every look-up, also when a restart message leads here again.
        socket_->SetLocalAddr(LocalAddr);
        socket_->SetSocksServer(socksServer_);
        socket_->SetSocksPort(socksPort_);
        socket_->SetSocksLevel(socksLevel_);
        socket_->DnsLookup(connectHost_);
    } catch (const Exception& e) {
        FailRequest(0, e.Message());
        connected_ = false;
        return EndRequest();
    }
    // A look-up that could not start reports through OnError and never ends.
    if (socketErrorSeen_ && state_ == THttpPhase::hpDnsLookup && !ended_) {
        // The state and ended_ are tested as well because an OnSocketError handler may already
        // have cancelled the request.
        FailRequest(socket_->LastError(), "can't resolve hostname to IP address");
        SocketClosed(socket_->LastError());
    }
}

void THttpClient::LookupDone(uint16_t error) {
    // A look-up that finishes after an abort finds another state and is dropped.
    if (state_ != THttpPhase::hpDnsLookup) return;
    if (error != 0) {
        FailRequest(error, "can't resolve hostname to IP address");
        return SocketClosed(error);
    }
    SetState(THttpPhase::hpConnecting);
    socketErrorSeen_ = false;
    try {
        socket_->SetAddr(socket_->DnsResult());
        socket_->SetLocalAddr(LocalAddr);
        socket_->SetPort(connectPort_);
        socket_->SetProto("tcp");
        socket_->Connect();
    } catch (const Exception&) {
        // An exception and an OnError event take the same way out below; without either,
        // SocketConnected carries on.
        socketErrorSeen_ = true;
    }
    if (!socketErrorSeen_) return;
    const int code = socket_->LastError();
    FailRequest(static_cast<uint16_t>(code), WithErrorNumber("can't connect: " + net::WinsockErrorText(code), code));
    CloseConnection();
    // If closing the socket has already led to SocketClosed, ended_ keeps this call from ending
    // the request again.
    SocketClosed(static_cast<uint16_t>(code));
}

void THttpClient::SocketConnected(uint16_t error) {
    if (state_ != THttpPhase::hpConnecting) return;
    if (error != 0) {
        const std::string text =
            IsSocksError(error) && !socksErrorText_.empty() ? socksErrorText_ : net::WinsockErrorText(error);
        FailRequest(error, WithErrorNumber(text, error));
        return SocketClosed(error);
    }
    connected_ = true;
    SetState(THttpPhase::hpConnected);
    Fire(OnSessionConnected);
    SetState(THttpPhase::hpWaitingHeader);
    try {
        switch (requestType_) {
            case THttpRequest::hrGet: WriteRequest("GET", "1.0"); break;
            case THttpRequest::hrHead: WriteRequest("HEAD", "1.0"); break;
            case THttpRequest::hrPost:
                WriteRequest("POST", "1.0");
                Fire(OnSendBegin);
                // Set before the first chunk goes out; further chunks are asked for by the
                // socket's OnDataSent event.
                sendingBody_ = true;
                SendNextBodyChunk();
                break;
            default: break;
        }
    } catch (const std::exception&) {
        CloseConnection();
    }
}

// ---- ending

void THttpClient::CloseConnection() {
    socket_->Close();
    connected_ = false;
}

// The common end of a connection, whether the server closed it, connecting failed or the client
// aborted. A redirect goes on to the new location; otherwise the answer is checked for missing
// parts and the request ends.
void THttpClient::SocketClosed(uint16_t error) {
    if (error != 0) requestError_ = error;
    connected_ = false;
    if (ended_) return;
    // Copied first, because FireHeaderEnd clears the flag and a header cut off in the middle must
    // still be recognised below.
    const bool headerWasInProgress = headerInProgress_;
    if (headerInProgress_) FireHeaderEnd();
    if (locationChange_) return FollowLocation();
    if (docBegun_) Fire(OnDocEnd);
    docBegun_ = false;
    // An earlier failure or an error status from the server keeps its own reason instead of being
    // replaced by one about missing data.
    if (!failed_ && statusCode_ < 400) {
        const std::string missing = headerWasInProgress || !headerComplete_ ? "connection closed before the end of the header"
                                                                          : MissingBodyReason();
        if (!missing.empty()) FailRequest(requestError_, missing);
    }
    EndRequest();
}

// What is missing of a body the header announced; empty when nothing is.
std::string THttpClient::MissingBodyReason() const {
    // A chunked body marks its own end, so the announced length is not consulted.
    if (chunked_) return reader_.BodyComplete() ? std::string() : "connection closed before the last chunk of the document";
    // Without an announced length the close itself ends the body, and nothing can be called
    // missing. With 1000 bytes announced and 400 received, the reason ends in "(400 of 1000
    // bytes)".
    if (!BodyExpected() || contentLength_ < 0 || receivedBytes_ >= contentLength_) return {};
    return "connection closed before the end of the document (" + std::to_string(receivedBytes_) + " of " +
           std::to_string(contentLength_) + " bytes)";
}

// The first failure of a request names its cause.
void THttpClient::FailRequest(uint16_t error, const std::string& reason, THttpFailure failure) {
    // Only failure_ holds on to the first cause; the error number and reason are those of the
    // latest call.
    if (!failed_) failure_ = failure;
    requestError_ = error;
    statusCode_ = 404;
    reasonPhrase_ = reason;
    failed_ = true;
}

// Ends a request the client gives up on (time limit, quitting, a broken answer).
void THttpClient::AbortRequest(uint16_t error, const std::string& reason, THttpFailure failure) {
    if (ended_ || state_ == THttpPhase::hpReady) return;
    FailRequest(error, reason, failure);
    // With locationChange_ left set, SocketClosed would follow the redirect instead of ending the
    // request.
    locationChange_ = sendingBody_ = false;
    // The state changes before the socket is touched, so that look-up and connect events set off
    // by the abort are ignored.
    SetState(THttpPhase::hpAborting);
    socket_->CancelDnsLookup();
    if (socket_->State() != TSocketState::wsClosed) socket_->Abort();
    // Abort may already have brought the close event; if not, the end is run here. The 0 leaves
    // the error number set by FailRequest alone.
    if (!ended_) SocketClosed(0);
}

void THttpClient::EndRequest() {
    if (ended_) return;
    ended_ = true;
    timeLimit_->stop();
    // The end is posted, not carried out here, so the socket and reader callbacks on the stack can
    // return first. Until the message is handled the state is not hpReady and StartRequest refuses
    // a new request.
    window_->Post(kReadyMessage, static_cast<intptr_t>(serial_));
}

void THttpClient::SetState(THttpPhase state) {
    if (state == state_) return;
    state_ = state;
    Fire(OnStateChange);
    // Second half of the end: the ready message leads here, and the done message posted now fires
    // OnRequestDone.
    if (state == THttpPhase::hpReady) window_->Post(kRequestDoneMessage, static_cast<intptr_t>(serial_));
}

void THttpClient::WindowProcedure(uint32_t message, intptr_t wParam) {
    const bool current = static_cast<uint64_t>(wParam) == serial_;
    switch (message) {
        case kRequestDoneMessage:
            if (doneSerial_ == static_cast<uint64_t>(wParam)) return;
            // Noted before the event fires, so a repeated message for the same request finds it
            // done.
            doneSerial_ = static_cast<uint64_t>(wParam);
            if (OnRequestDone) OnRequestDone(*this, requestType_, requestError_);
            break;
        case kReadyMessage:
            if (current) SetState(THttpPhase::hpReady);
            break;
        case kRestartMessage:
            // A restart is dropped if its request has ended or been replaced while the message was
            // queued.
            if (current && !ended_) StartLookup();
            break;
        default: break;
    }
}

void THttpClient::FireHeaderBegin() {
    // While this is set, a closing connection counts as a cut-off header, see SocketClosed.
    headerInProgress_ = true;
    Fire(OnHeaderBegin);
}

void THttpClient::FireHeaderEnd() {
    headerInProgress_ = false;
    Fire(OnHeaderEnd);
}
