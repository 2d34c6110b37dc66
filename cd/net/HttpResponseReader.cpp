/*
 * Turns the received bytes of an HTTP answer into calls of OnLine, OnBody and OnBodyEnd. A caller
 * asks Room for a place, writes there and reports the count to Received; Feed does both for bytes
 * from elsewhere. ReadLines hands out header lines until a handler calls StartBody, after which
 * the same buffer carries body pieces that ReadBody passes on by their framing. Handlers may call
 * StartBody or Reset in the middle of a loop, so the loops compare generation_ and bring their
 * state up to date before they call out. The free functions at the top parse single lines and
 * values and keep nothing.
 */
#include "cd/net/HttpResponseReader.h"

#include "cd/net/NetText.h"

#include <algorithm>
#include <cstring>

namespace {

// Bounds chunkLine_, which would otherwise grow for as long as no LF comes.
constexpr size_t kChunkLineLimit = 1024;

[[noreturn]] void ChunkFault() { throw EHttpException("HTTP chunked body invalid", 5); }

int HexValue(char ch) {
    if (nettext::IsDigit(ch)) return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseHttpStatusLine(std::string_view line, int32_t& code, std::string& reason) {
    if (line.substr(0, 8) != "HTTP/1.0" && line.substr(0, 8) != "HTTP/1.1") return false;
    // In "HTTP/1.1 200 OK" the code starts at 9 and the reason at 13. The min keeps substr from
    // throwing on a shorter line, which then gives an empty number and raises. With three digits
    // at most, stoi cannot overflow.
    const std::string number = nettext::Trim(line.substr(std::min<size_t>(9, line.size()), 3));
    if (number.empty() || !std::all_of(number.begin(), number.end(), nettext::IsDigit)) {
        throw EHttpException("HTTP status line invalid: " + nettext::ServerTextExcerpt(line), 0);
    }
    code = std::stoi(number);
    reason = std::string(line.substr(std::min<size_t>(13, line.size())));
    return true;
}

bool ParseHttpHeaderField(std::string_view line, std::string& name, std::string& value) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    name = nettext::LowerCase(line.substr(0, colon));
    size_t start = colon + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    value = std::string(line.substr(start));
    return true;
}

bool ParseContentLength(std::string_view value, int64_t& length) {
    const std::string digits = nettext::Trim(value);
    // 18 digits always fit into int64_t, so stoll cannot overflow. A sign is refused as well, and
    // length stays untouched on false.
    if (digits.empty() || digits.size() > 18 || !std::all_of(digits.begin(), digits.end(), nettext::IsDigit)) {
        return false;
    }
    length = std::stoll(digits);
    return true;
}

bool IsChunkedEncoding(std::string_view value) {
    const std::string codings = nettext::LowerCase(nettext::Trim(value));
    // "gzip, chunked" is chunked, "chunked, gzip" is not. The size is checked first because the
    // subtraction would wrap for a shorter text.
    return codings.size() >= 7 && codings.compare(codings.size() - 7, 7, "chunked") == 0;
}

// In the body the whole buffer is free, since each piece is handed on before the next is received.
// In the header new bytes go behind the unfinished line.
char* THttpResponseReader::Room(size_t& size) {
    if (inBody_) {
        size = kBufferSize;
        return buffer_.data();
    }
    // ReadLines has taken out every complete line by now, so a full buffer is one line without an
    // end.
    if (held_ == kBufferSize) throw EHttpException("HTTP line too long", EHttpException::kLineTooLong);
    size = kBufferSize - held_;
    return buffer_.data() + held_;
}

void THttpResponseReader::Received(size_t count) {
    if (inBody_) return ReadBody(buffer_.data(), count);
    held_ += count;
    ReadLines();
}

void THttpResponseReader::Feed(const char* data, size_t length) {
    // Asks for room again in each round, because Received may have switched to the body. In the
    // body, 20000 bytes go through as 8192, 8192 and 3616.
    while (length > 0) {
        size_t room = 0;
        char* target = Room(room);
        const size_t count = std::min(room, length);
        std::memmove(target, data, count);
        data += count;
        length -= count;
        Received(count);
    }
}

// Hands on each complete line, taken out of the buffer first, so that a
// handler that switches to the body finds just the bytes behind its line.
// A handler that resets the reader ends the walk.
void THttpResponseReader::ReadLines() {
    const uint64_t generation = generation_;
    while (!inBody_ && generation == generation_) {
        const auto* lf = static_cast<const char*>(std::memchr(buffer_.data(), '\n', held_));
        if (!lf) return;
        const auto length = static_cast<size_t>(lf - buffer_.data());
        const bool cr = length > 0 && buffer_[length - 1] == '\r';
        // Counted with its line end and before OnLine, so a line over the bounds is not handed on.
        CountHeaderLine(length + 1);
        const std::string line(buffer_.data(), length - (cr ? 1 : 0));
        held_ -= length + 1;
        std::memmove(buffer_.data(), lf + 1, held_);
        if (OnLine) OnLine(line, cr ? std::string_view("\r\n") : std::string_view("\n"));
    }
}

// A header that goes on and on ends the answer at once instead of after the
// time limit, and bounds what the client keeps of it.
void THttpResponseReader::CountHeaderLine(size_t bytes) {
    headerBytes_ += bytes;
    if (++headerLines_ > kMaxHeaderLines || headerBytes_ > kMaxHeaderBytes) {
        throw EHttpException("HTTP header too large", EHttpException::kHeaderTooLarge);
    }
}

void THttpResponseReader::StartBody(TBodyFraming framing, uint64_t length) {
    inBody_ = true;
    framing_ = framing;
    bodyLeft_ = length;
    chunkState_ = TChunkState::Size;
    chunkLine_.clear();
    const size_t rest = held_;
    // Emptied before the rest is handed on, so that these bytes do not count as a held header line
    // if a handler resets the reader.
    held_ = 0;
    if (rest > 0) ReadBody(buffer_.data(), rest);
}

void THttpResponseReader::StartAnnouncedBody(bool chunked, int64_t contentLength) {
    if (chunked) return StartBody(TBodyFraming::Chunked);
    if (contentLength > 0) return StartBody(TBodyFraming::Length, static_cast<uint64_t>(contentLength));
    // A length of 0 or -1 ends up here. HeaderEnded has already finished a plain answer of length
    // 0.
    StartBody(TBodyFraming::UntilClose);
}

void THttpResponseReader::Reset() {
    // Only ever raised, not set back, so that a loop still running sees that its saved value is
    // out of date.
    ++generation_;
    held_ = 0;
    inBody_ = false;
    framing_ = TBodyFraming::UntilClose;
    chunkState_ = TChunkState::Size;
    chunkLeft_ = 0;
    bodyLeft_ = 0;
    headerBytes_ = headerLines_ = 0;
    chunkLine_.clear();
}

void THttpResponseReader::ReadBody(const char* data, size_t length) {
    if (framing_ == TBodyFraming::Chunked) return ReadChunked(data, length);
    if (framing_ == TBodyFraming::Length) return ReadLength(data, length);
    if (length > 0 && OnBody) OnBody(data, length);
}

void THttpResponseReader::ReadLength(const char* data, size_t length) {
    if (chunkState_ == TChunkState::Done) return;
    const auto count = static_cast<size_t>(std::min<uint64_t>(bodyLeft_, length));
    bodyLeft_ -= count;
    // Reset in an OnBody handler sets bodyLeft_ to 0, which would look like the end of the body.
    // The comparison keeps OnBodyEnd from firing then.
    const uint64_t generation = generation_;
    if (count > 0 && OnBody) OnBody(data, count);
    if (bodyLeft_ > 0 || generation != generation_) return;
    // Set before the call, so that BodyComplete is true in the handler and later bytes are
    // dropped. With 10 bytes left and 15 received, 10 are handed on.
    chunkState_ = TChunkState::Done;
    if (OnBodyEnd) OnBodyEnd();
}

// Chunks: a size line in hex (extensions after ";" ignored), the data, its
// line end; a size of 0 ends them, followed by trailer lines and a blank one.
void THttpResponseReader::ReadChunked(const char* data, size_t length) {
    const uint64_t generation = generation_;
    // "5", "hello", a line end, "0" and a blank line take the state from Size through Data,
    // DataEnd, Size and Trailer to Done. Each piece may stop anywhere; the state carries over to
    // the next call.
    while (length > 0 && chunkState_ != TChunkState::Done && generation == generation_) {
        if (chunkState_ == TChunkState::Data) {
            const auto count = static_cast<size_t>(std::min<uint64_t>(chunkLeft_, length));
            chunkLeft_ -= count;
            // State and position move on before OnBody, so that nothing here overwrites what a
            // Reset in the handler has set.
            if (chunkLeft_ == 0) chunkState_ = TChunkState::DataEnd;
            const char* piece = data;
            data += count;
            length -= count;
            if (OnBody) OnBody(piece, count);
            continue;
        }
        std::string line;
        if (TakeChunkLine(data, length, line)) ChunkLineDone(line);
    }
}

// Collects a line of the chunk framing; true once its LF came.
bool THttpResponseReader::TakeChunkLine(const char*& data, size_t& length, std::string& line) {
    const auto* lf = static_cast<const char*>(std::memchr(data, '\n', length));
    const size_t count = lf ? static_cast<size_t>(lf - data) : length;
    // Checked before the append, over all pieces of the line together; a CR counts too.
    if (chunkLine_.size() + count > kChunkLineLimit) ChunkFault();
    chunkLine_.append(data, count);
    data += lf ? count + 1 : count;
    length -= lf ? count + 1 : count;
    if (!lf) return false;
    // Removed from the collected line, not from the piece, as CR and LF may arrive in different
    // pieces.
    if (!chunkLine_.empty() && chunkLine_.back() == '\r') chunkLine_.pop_back();
    line.swap(chunkLine_);
    chunkLine_.clear();
    return true;
}

void THttpResponseReader::ChunkLineDone(const std::string& line) {
    switch (chunkState_) {
        case TChunkState::Size: {
            const std::string size = nettext::Trim(line.substr(0, line.find(';')));
            // 15 hex digits are 60 bits, so the sum below cannot overflow.
            if (size.empty() || size.size() > 15) ChunkFault();
            chunkLeft_ = 0;
            for (const char ch : size) {
                const int digit = HexValue(ch);
                if (digit < 0) ChunkFault();
                // "1A" gives 1, then 1 * 16 + 10 = 26.
                chunkLeft_ = chunkLeft_ * 16 + static_cast<uint64_t>(digit);
            }
            chunkState_ = chunkLeft_ == 0 ? TChunkState::Trailer : TChunkState::Data;
            break;
        }
        case TChunkState::DataEnd:
            // Data must be followed directly by its line end. Anything else means that the size
            // was wrong and the framing is lost.
            if (!line.empty()) ChunkFault();
            chunkState_ = TChunkState::Size;
            break;
        case TChunkState::Trailer:
            // Trailer lines with text are dropped; the blank one ends the body.
            if (line.empty()) {
                chunkState_ = TChunkState::Done;
                if (OnBodyEnd) OnBodyEnd();
            }
            break;
        default: break;
    }
}
