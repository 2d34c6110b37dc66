// Reading the answer: header lines and their fields, the body, redirects.
#include "cd/net/HttpClient.h"

#include "cd/net/NetText.h"

#include "platform/net/MessageWindow.h"

namespace {

// Turns an exception's code into the kind of failure that AbortRequest takes. Codes without a kind
// of their own, such as 5 for a chunked body out of form, become Other.
THttpFailure FailureOf(int32_t code) {
    switch (code) {
        case EHttpException::kLineTooLong:
        case EHttpException::kHeaderTooLarge:
        case EHttpException::kAnswerTooLarge: return THttpFailure::TooLarge;
        case EHttpException::kSecureAddress: return THttpFailure::SecureAddress;
        default: return THttpFailure::Other;
    }
}

}  // namespace

void THttpClient::SocketDataArrived(uint16_t) {
    if (requestType_ == THttpRequest::hrNone) return;
    // A stream that keeps the socket busy must not carry the request past its time limit.
    if (TimeLimitPassed()) return EndAtTimeLimit();
    // Room raises as well, when a header line fills the buffer, so it has to be called inside the
    // try. EHttpException derives from Exception and must be caught first, or its code would be
    // lost.
    try {
        size_t room = 0;
        char* target = reader_.Room(room);
        const int32_t received = socket_->Receive(target, static_cast<int32_t>(room));
        if (received <= 0) return;
        // Bytes that come outside a request's header and body are dropped.
        if (state_ != THttpPhase::hpWaitingHeader && state_ != THttpPhase::hpWaitingBody) return;
        reader_.Received(static_cast<size_t>(received));
    } catch (const EHttpException& e) {
        // A broken, too large or redirected answer.
        AbortRequest(requestError_, e.Message(), FailureOf(e.ErrorCode()));
    } catch (const Exception& e) {
        // A response stream that takes no more.
        AbortRequest(requestError_, e.Message());
    } catch (const std::exception& e) {
        AbortRequest(requestError_, e.what());
    }
}

void THttpClient::ProcessHeaderLine(const std::string& line, std::string_view lineEnd) {
    if (!headerInProgress_) FireHeaderBegin();
    currentLine_ = line;
    if (nettext::UpperCase(line.substr(0, 6)) == "<HTML>") {
        // No header at all: the document itself, from this line on with its line ends.
        if (contentType_.empty()) contentType_ = "text/html";
        // The order matters: StartBody hands on the bytes still held at once, so the state must be
        // set and this first line delivered before it. Called earlier, it would put the later
        // bytes ahead of the line.
        headerComplete_ = true;
        SetState(THttpPhase::hpWaitingBody);
        FireHeaderEnd();
        const std::string first = line + std::string(lineEnd);
        ProcessBodyData(first.data(), first.size());
        return reader_.StartBody(THttpResponseReader::TBodyFraming::UntilClose);
    }
    // The blank line is neither kept in responseHeaderLines_ nor reported through OnHeaderData.
    if (line.empty()) return HeaderEnded();
    responseHeaderLines_.push_back(line);
    std::string name;
    std::string value;
    // The status line is tried first, so that a ":" in its reason does not make it a field. A line
    // that is neither is still kept and reported.
    if (!ParseHttpStatusLine(line, statusCode_, reasonPhrase_) && ParseHttpHeaderField(line, name, value)) {
        ProcessHeaderField(name, value);
    }
    Fire(OnHeaderData);
}

// The names compare directly because ParseHttpHeaderField has put them in lower case. What is
// thrown here passes up through the reader.
void THttpClient::ProcessHeaderField(const std::string& name, const std::string& value) {
    if (name == "location") {
        NoteLocation(value);
    } else if (name == "content-length") {
        if (!ParseContentLength(value, contentLength_))
            throw EHttpException("HTTP Content-Length invalid: " + nettext::ServerTextExcerpt(value), 0);
    } else if (name == "content-range") {
        const size_t dash = value.find('-');
        const size_t slash = value.find('/');
        ContentRangeBegin = dash != std::string::npos && dash > 6 ? value.substr(6, dash - 6) : std::string();
        ContentRangeEnd = dash != std::string::npos && slash != std::string::npos && slash > dash
                              ? value.substr(dash + 1, slash - dash - 1)
                              : std::string();
    } else if (name == "accept-ranges") {
        acceptRanges_ = value;
    } else if (name == "content-type") {
        contentType_ = nettext::LowerCase(value);
    } else if (name == "www-authenticate") {
        // A server may offer several schemes in separate fields, so the values are collected
        // instead of replaced.
        authenticateValues_.push_back(value);
    } else if (name == "set-cookie") {
        bool accept = true;
        if (OnCookie) OnCookie(*this, value, accept);
    } else if (name == "transfer-encoding") {
        chunked_ = IsChunkedEncoding(value);
    }
}

// The blank line: an interim answer (1xx) is followed by the real one, a
// redirect closes the connection, an answer without a body ends the request,
// anything else is followed by the body.
void THttpClient::HeaderEnded() {
    if (statusCode_ >= 100 && statusCode_ < 200) return SkipInterimAnswer();
    headerComplete_ = true;
    if (locationChange_) {
        FireHeaderEnd();
        // Drops what has come behind the header, and ends the ReadLines loop that this call runs
        // in, so that the redirect's own body is not read as header lines.
        reader_.Reset();
        // Set before Close, so that the next request is prepared only when the old connection
        // reports its end. FollowLocation puts the usual handler back.
        socket_->OnSessionClosed = [this](TCustomNetSocket&, uint16_t) { FollowLocation(); };
        return socket_->Close();
    }
    // A length of 0 counts only without chunks. An unknown length is -1 and goes on to a body that
    // lasts until the close.
    if (!BodyExpected() || (contentLength_ == 0 && !chunked_)) {
        FireHeaderEnd();
        EndRequest();
        return CloseConnection();
    }
    // Without a dot rfind gives npos, which min turns into the name's size; substr then gives an
    // empty extension instead of throwing.
    const std::string extension = documentName_.substr(std::min(documentName_.size(), documentName_.rfind('.')));
    // HTML from a program or a name without extension gets a fitting name: "get.exe" becomes
    // "get.htm", "index" becomes "index.htm".
    if ((extension.empty() || nettext::LowerCase(extension) == ".exe") && contentType_ == "text/html") {
        documentName_ = ChangeExtension(documentName_, "htm");
    }
    // Must come before StartAnnouncedBody, which may hand on body bytes, even the last ones,
    // before it returns.
    SetState(THttpPhase::hpWaitingBody);
    FireHeaderEnd();
    // The request ends when the announced length has arrived, whether or not the server closes.
    reader_.StartAnnouncedBody(chunked_, contentLength_);
    // An error answer is closed after the body bytes already at hand. Handlers run during the call
    // above, so the request may have ended by now.
    if (statusCode_ >= 400 && !ended_) CloseConnection();
}

// "100 Continue" and the like: the final answer's status line follows on the
// same connection.
void THttpClient::SkipInterimAnswer() {
    // Clears only what the interim header has set. The reader is not reset, because it may already
    // hold the start of the final header; its line and byte counts therefore run on over both
    // headers.
    statusCode_ = 0;
    reasonPhrase_.clear();
    responseHeaderLines_.clear();
    contentLength_ = -1;
    contentType_.clear();
    chunked_ = locationChange_ = false;
}

// These answers have no body even if they announce a length. A status of 0, when no status line
// came, counts as having one.
bool THttpClient::BodyExpected() const {
    return requestType_ != THttpRequest::hrHead && statusCode_ != 204 && statusCode_ != 304 &&
           (statusCode_ < 100 || statusCode_ >= 200);
}

void THttpClient::ProcessBodyData(const char* data, size_t length) {
    // Compares with what is left, so that no sum can overflow. With a limit of 1000 and 900
    // received, 100 more bytes pass and 101 raise before any of them is counted or written. A
    // limit of 0 or less means none.
    if (MaxResponseBytes > 0 && static_cast<int64_t>(length) > MaxResponseBytes - receivedBytes_) {
        throw EHttpException("the answer is too large (more than " + std::to_string(MaxResponseBytes / 1024) + " KB)",
                             EHttpException::kAnswerTooLarge);
    }
    // Fires with the first piece only; an answer without body bytes does not get here.
    // FollowLocation clears the flag for the next answer.
    if (!docBegun_) {
        docBegun_ = true;
        Fire(OnDocBegin);
    }
    receivedBytes_ += static_cast<int64_t>(length);
    currentLine_.assign(data, length);
    if (ResponseStream) ResponseStream->WriteBuffer(data, static_cast<int64_t>(length));
    if (OnDocData) OnDocData(*this, data, static_cast<int32_t>(length));
}

// A location field: where the next request goes once this connection is closed.
void THttpClient::NoteLocation(const std::string& value) {
    // Raised before any field changes, so a refused address leaves path, host and credentials as
    // they were.
    if (IsSecureUrl(value)) throw EHttpException(SecureAddressText(true), EHttpException::kSecureAddress);
    locationChange_ = true;
    const bool absolute = nettext::StartsWith(value, "http://");
    const TUrlParts target = absolute ? SplitURL(value) : TUrlParts{};
    // Credentials in the new address replace the present ones only if both user and password are
    // given.
    if (absolute && !target.user.empty() && !target.password.empty()) {
        Username = target.user;
        Password = target.password;
    }
    const auto schemeHostPort = [](const TUrlParts& url) {
        return url.scheme + "://" + url.host + (url.port.empty() ? "" : ":" + url.port);
    };
    // On a direct connection the request names only the path, so a new host has to change
    // connectHost_ and connectPort_ too. A path alone keeps both.
    if (Proxy.empty()) {
        if (nettext::StartsWith(value, "/")) {
            requestPath_ = value;
            location_ = "http://" + connectHost_ + value;
        } else if (absolute) {
            connectHost_ = target.host;
            connectPort_ = target.port.empty() ? "80" : target.port;
            requestPath_ = target.path.empty() ? "/" : target.path;
            if (!target.scheme.empty() && !target.host.empty()) {
                targetHost_ = target.host;
                location_ = target.scheme + "://" + target.host + target.path;
            }
        } else {
            // Relative to the present document: "next" after "/dir/page?x=1" gives "/dir/next".
            requestPath_ = UrlDirectory(requestPath_) + value;
            location_ = "http://" + connectHost_ + "/" + requestPath_;
        }
        return;
    }
    // Through the proxy the request names the whole URL, with the target's port.
    if (nettext::StartsWith(value, "/")) {
        location_ = requestPath_ = schemeHostPort(SplitURL(requestPath_)) + value;
    } else if (absolute) {
        targetHost_ = target.host;
        location_ = requestPath_ = schemeHostPort(target) + target.path;
    } else {
        location_ = requestPath_ = UrlDirectory(requestPath_) + value;
    }
}

void THttpClient::FollowLocation() {
    connected_ = false;
    locationChange_ = false;
    // HeaderEnded had put this method in as the handler. Without the change back, the close of the
    // next connection would be taken for another redirect.
    socket_->OnSessionClosed = [this](TCustomNetSocket&, uint16_t error) { SocketClosed(error); };
    if (ended_) return;
    location_ = location_.substr(0, location_.find('#'));
    documentName_ = DocumentNameOf(SplitURL(location_).path);
    // Counts before it compares: with a MaxRedirects of 5, the sixth redirect fails.
    if (++redirects_ > MaxRedirects) {
        FailRequest(0, "too many redirects (more than " + std::to_string(MaxRedirects) + ")");
        return EndRequest();
    }
    // A redirected POST goes on as GET, so its body is not sent again. Other request types stay.
    if (requestType_ == THttpRequest::hrPost) requestType_ = THttpRequest::hrGet;
    Fire(OnLocationChange);
    if (ended_) return;  // the caller cancelled it there
    // From here on everything the last answer left is cleared, or the next header would add to it,
    // and an old length or chunked flag could frame the new body.
    responseHeaderLines_.clear();
    contentLength_ = -1;
    contentType_.clear();
    statusCode_ = 0;
    reasonPhrase_.clear();
    headerComplete_ = docBegun_ = chunked_ = false;
    reader_.Reset();
    if (!Proxy.empty()) connectPort_ = proxyConnectPort_;
    // The restart is posted with this request's serial_ instead of being started from here, inside
    // the socket's close event.
    window_->Post(kRestartMessage, static_cast<intptr_t>(serial_));
}
