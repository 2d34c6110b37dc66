/*
 * Moves single values between memory and whichever TStream the caller has set. Each typed write
 * puts a tag byte in front of the value's raw bytes; each typed read checks that tag through
 * ExpectTag and then fetches the bytes through ReadPayload, which turns a short stream into the
 * filer's own read error. ReadHeader settles IsLegacy, on which the width of integers and string
 * lengths depends, so it has to run before the first value of a file is read.
 */
#include "document/EtikettFiler.h"

#include "foundation/Codepage1252.h"
#include "foundation/Debug.h"
#include "foundation/Localizer.h"

#include <bit>
#include <cstring>
#include <utility>

// Values are copied from memory byte for byte with no swapping, so a big-endian build would write
// and read them reversed.
static_assert(std::endian::native == std::endian::little, "the tagged stream is little-endian");

namespace {

// A local static is built on first use, so the handler can be set even while other globals are
// still being initialised.
TSkippedPlacesHandler& SkippedPlacesHandler() {
    static TSkippedPlacesHandler handler;
    return handler;
}

}  // namespace

void SetSkippedPlacesHandler(TSkippedPlacesHandler handler) {
    SkippedPlacesHandler() = std::move(handler);
}

void ReportSkippedPlaces(const QString& message) {
    // An empty function counts as no handler, so setting one sends the messages back to the trace.
    if (const TSkippedPlacesHandler& handler = SkippedPlacesHandler())
        handler(message);
    else
        Debug().Log(message);
}

TEtikettFiler::TEtikettFiler(TChild* owner) : Owner(owner) {}

TStream& TEtikettFiler::Target() {
    if (!Stream) throw EStreamError("TEtikettFiler: no stream");
    return *Stream;
}

QString TEtikettFiler::SourceName() const {
    if (!FileName.isEmpty()) return FileName;
    // The cast gives null for a null Stream as well as for one that is no file, so both end in the
    // empty name.
    if (auto* file = dynamic_cast<TFileStream*>(Stream)) return QString::fromStdString(file->FileName());
    return {};
}

void TEtikettFiler::RaiseReadError() {
    throw EFilerReadError(LocalizedFormat("IDS_CANNOTREADFILE", {SourceName()}));
}

void TEtikettFiler::RaiseInvalidFile() const {
    // Where several files open at once, the message tells which one it is.
    const QString source = SourceName();
    throw EInvalidFile(source.isEmpty() ? LocalizedText("IDS_INVALIDFILE") : LocalizedFormat("IDS_INVALIDFILE2", {source}));
}

void TEtikettFiler::RequirePayload(int64_t count) {
    if (count < 0 || count > Target().Remaining()) RaiseReadError();
}

void TEtikettFiler::ReadPayload(void* buffer, int64_t count) {
    // A memory stream (a paste, a loaded document) is read directly.
    if (TMemoryStream* memory = Target().InMemory()) {
        if (!memory->ReadExact(buffer, count)) RaiseReadError();
        return;
    }
    // The length is checked before reading; the catch covers a source that fails although its size
    // promised enough, so callers meet one error type either way.
    RequirePayload(count);
    try {
        Target().ReadBuffer(buffer, count);
    } catch (const EReadError&) {
        RaiseReadError();
    }
}

void TEtikettFiler::WritePayload(const void* buffer, int64_t count) {
    Target().WriteBuffer(buffer, count);
}

// ---- untagged bytes and tags

void TEtikettFiler::WriteRawByte(uint8_t value) { WritePayload(&value, 1); }

uint8_t TEtikettFiler::ReadRawByte() {
    uint8_t value = 0;
    ReadPayload(&value, 1);
    return value;
}

void TEtikettFiler::WriteTag(uint8_t tag) { WriteRawByte(tag); }
uint8_t TEtikettFiler::ReadTag() { return ReadRawByte(); }

bool TEtikettFiler::ExpectTag(uint8_t expected, const char* message) {
    // The value behind a wrong tag is not skipped. If a 4-byte Integer stands where a String is
    // expected, the next read takes the first of those four bytes as its tag, so one damaged place
    // can raise the count several times.
    if (ReadTag() == expected) return true;
    // Where the damage begins; the rest only counts.
    if (WrongTags++ == 0) Debug().Log(message);
    return false;
}

// ---- typed values

void TEtikettFiler::WriteTaggedBoolean(bool value) {
    WriteTag(kTagBoolean);
    WriteRawByte(value ? 1 : 0);
}

bool TEtikettFiler::ReadTaggedBoolean() {
    if (!ExpectTag(kTagBoolean, "No Boolean")) return false;
    return ReadRawByte() != 0;
}

void TEtikettFiler::WriteTaggedInteger(int32_t value) {
    WriteTag(kTagInteger);
    WritePayload(&value, 4);
}

int32_t TEtikettFiler::ReadTaggedInteger() {
    if (!ExpectTag(kTagInteger, "no Integer Found")) return 0;
    if (IsLegacy) {
        int16_t value = 0;
        ReadPayload(&value, 2);
        return value;
    }
    int32_t value = 0;
    ReadPayload(&value, 4);
    return value;
}

void TEtikettFiler::WriteTaggedLongint(int32_t value) {
    WriteTag(kTagLongint);
    WritePayload(&value, 4);
}

int32_t TEtikettFiler::ReadTaggedLongint() {
    if (!ExpectTag(kTagLongint, "no Longint found")) return 0;
    int32_t value = 0;
    ReadPayload(&value, 4);
    return value;
}

// Floats travel as their bytes: no conversion ever touches them, so every
// pattern (signalling NaNs included) comes back unchanged and raises nothing.
void TEtikettFiler::WriteTaggedSingle(float value) {
    WriteTag(kTagSingle);
    WritePayload(&value, 4);
}

float TEtikettFiler::ReadTaggedSingle() {
    if (!ExpectTag(kTagSingle, "no Single found")) return 0.0f;
    float value = 0;
    ReadPayload(&value, 4);
    return value;
}

void TEtikettFiler::WriteTaggedDouble(double value) {
    WriteTag(kTagDouble);
    WritePayload(&value, 8);
}

double TEtikettFiler::ReadTaggedDouble() {
    if (!ExpectTag(kTagDouble, "no Double found")) return 0.0;
    double value = 0;
    ReadPayload(&value, 8);
    return value;
}

void TEtikettFiler::WriteTaggedString(const std::string& value) {
    // Checked before the tag goes out, so a refused text leaves no half-written value behind.
    if (value.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError("Stream write error");
    WriteTag(kTagString);
    const int32_t length = static_cast<int32_t>(value.size());
    WritePayload(&length, 4);
    WritePayload(value.data(), length);
}

std::string TEtikettFiler::ReadTaggedString() {
    if (!ExpectTag(kTagString, "no String found")) return {};
    int64_t length = 0;
    if (IsLegacy) {
        length = ReadRawByte();
    } else {
        int32_t stored = 0;
        ReadPayload(&stored, 4);
        length = stored;
    }
    // A negative stored length also gives an empty text: the bytes FF FF FF FF read as -1 and
    // raise nothing.
    if (length < 1) return {};
    RequirePayload(length);
    std::string value(static_cast<size_t>(length), '\0');
    ReadPayload(value.data(), length);
    return value;
}

void TEtikettFiler::WriteTaggedStream(TStream& source, int64_t count) {
    if (count < 0) throw EWriteError("Stream write error");
    source.RequireAvailable(count);
    WriteTag(kTagStream);
    if (count == 0) return;
    // Grow the target once, then fill it.
    TStream& target = Target();
    // Taken after the tag is written. With 100 bytes in the target and a count of 50 at its end,
    // the size becomes 150 and the position returns to 100, where the copy must begin.
    const int64_t position = target.Position();
    if (position + count > target.Size()) {
        target.SetSize(position + count);
        target.SetPosition(position);
    }
    target.CopyFrom(source, count);
}

void TEtikettFiler::ReadTaggedStream(TMemoryStream& target, int64_t count) {
    if (!ExpectTag(kTagStream, "no Stream found")) {
        target.Clear();
        return;
    }
    // Precedes SetSize, so a count the stream cannot supply raises while the target still has its
    // old contents.
    RequirePayload(count);
    target.SetSize(count);
    target.SetPosition(0);
    if (count > 0) ReadPayload(target.Memory(), count);
    // The bytes went straight into the target's memory, which does not move its position.
    target.SetPosition(count);
}

// ---- header

void TEtikettFiler::WriteHeader() {
    IsLegacy = false;
    WritePayload(kFilerMagic, kFilerMagicLength);
    WriteTaggedDouble(kFilerVersion);
}

bool TEtikettFiler::ReadHeader() {
    TStream& stream = Target();
    stream.SetPosition(0);
    char magic[kFilerMagicLength] = {};
    // Without this test a file shorter than the magic would be reported as a read error instead of
    // an invalid file.
    if (stream.Remaining() < kFilerMagicLength) RaiseInvalidFile();
    ReadPayload(magic, kFilerMagicLength);
    if (SameTextAscii({magic, kFilerMagicLength}, kFilerLegacyMagic))
        IsLegacy = true;
    else if (SameTextAscii({magic, kFilerMagicLength}, kFilerMagic))
        IsLegacy = false;
    else
        RaiseInvalidFile();
    // Must still be read, because it brings the stream to the first value; a wrong tag here is
    // only counted.
    ReadTaggedDouble();  // the format version: read, not used
    return true;
}
