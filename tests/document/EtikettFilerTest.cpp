/*
 * Checks the reader and writer of tagged values byte by byte: the layout that is written, what the
 * current and the legacy variant read, and how damaged input ends. The fixture owns one filer and
 * the memory stream under it; Writer() and Reader() set both up anew, so a test works with the
 * result of the latest call. Many read cases run twice, directly on the memory stream and through
 * a plain stream interface, as the two must agree. A wrong tag is counted, traced and read as a
 * zero value, whereas missing bytes end the load with an exception.
 */
#include "document/EtikettFiler.h"

#include "foundation/Debug.h"
#include "foundation/Localizer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A stream that is no memory stream, over one: the filer reads it through
// the stream interface, as it reads files.
class ForwardingStream : public TStream {
public:
    // Keeps a reference and shares the position of the memory stream, so a test can ask that
    // stream how far the filer has read in either mode.
    explicit ForwardingStream(TMemoryStream& bytes) : bytes_(bytes) {}
    int64_t Read(void* buffer, int64_t count) override { return bytes_.Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override { return bytes_.Write(buffer, count); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override { return bytes_.Seek(offset, origin); }
    int64_t Size() override { return bytes_.Size(); }
    void SetSize(int64_t size) override { bytes_.SetSize(size); }

private:
    TMemoryStream& bytes_;
};

// Collects the wrong-tag texts of the trace.
class FilerTest : public ::testing::Test {
protected:
    FilerTest() {
        // Drops the text up to the first space of a trace line and keeps the rest: a line "x no
        // Integer Found" is stored as "no Integer Found".
        Debug().SetSink([this](const QString& line) { messages.push_back(line.section(u' ', 1, -1).toStdString()); });
    }
    // The sink captures this fixture, so it has to be removed before the fixture is gone.
    ~FilerTest() override { Debug().SetSink({}); }

    // A memory stream is read directly; with throughInterface the reader
    // gets the same bytes through another kind of stream.
    TEtikettFiler& Reader(const Bytes& bytes, bool legacy = false) {
        // Replaces the stream and the filer of the call before, so references and positions taken
        // earlier no longer describe the current state. The collected messages are kept; a test
        // that loops over cases clears them itself.
        stream = std::make_unique<TMemoryStream>(bytes);
        forwarding = std::make_unique<ForwardingStream>(*stream);
        // A fresh filer starts with its wrong-tag count at zero. Settings such as FileName are
        // lost here and must be made after Reader().
        filer = TEtikettFiler();
        // The cast gives both branches a common pointer type. The filer gets a plain pointer,
        // while the fixture keeps owning the streams.
        filer.Stream = throughInterface ? static_cast<TStream*>(forwarding.get()) : stream.get();
        filer.IsLegacy = legacy;
        return filer;
    }
    TEtikettFiler& Writer() {
        stream = std::make_unique<TMemoryStream>();
        filer = TEtikettFiler();
        filer.Stream = stream.get();
        return filer;
    }

    std::unique_ptr<TMemoryStream> stream;
    std::unique_ptr<ForwardingStream> forwarding;
    // Read by Reader() when it is called, so it has to be set before; Writer() ignores it.
    bool throughInterface = false;
    TEtikettFiler filer;
    std::vector<std::string> messages;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Turns bytes into text such as "06 FF " so that a failed comparison shows readable bytes. The
// buffer holds two digits, the space and the terminating zero.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char buffer[4];
    for (uint8_t b : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X ", b);
        s += buffer;
    }
    return s;
}

// Copies the value as it lies in memory, which keeps the bits of a NaN. The result is in the byte
// order of the machine, and the expected bytes in these tests are little-endian.
template <class T>
Bytes BytesOf(T value) {
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return b;
}

// The opposite of BytesOf; b must hold at least sizeof(T) bytes.
template <class T>
T FromBytes(const Bytes& b) {
    T value;
    std::memcpy(&value, b.data(), sizeof(T));
    return value;
}

// Signalling NaNs: the exponent bits are all set, the top fraction bit is clear and the lowest one
// is set, 7FF0000000000001 and 7F800001 as numbers. Arithmetic or a conversion between float types
// may turn them into quiet NaNs, so they reveal a value that was not copied bit for bit.
const Bytes kSignallingNaNDouble = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F};
const Bytes kSignallingNaNSingle = {0x01, 0x00, 0x80, 0x7F};

}  // namespace

// Every type written in the current variant: the exact bytes, and the same
// values read back (floats bit for bit).
TEST_F(FilerTest, CurrentVariantRoundTrip) {
    TMemoryStream payload(Bytes{'a', 'b', 'c'});
    TEtikettFiler& w = Writer();
    w.WriteTaggedBoolean(true);
    w.WriteTaggedBoolean(false);
    w.WriteTaggedInteger(-1);
    w.WriteTaggedLongint(0x12345678);
    w.WriteTaggedSingle(FromBytes<float>(kSignallingNaNSingle));
    w.WriteTaggedDouble(FromBytes<double>(kSignallingNaNDouble));
    w.WriteTaggedString("");
    // The literal is split because the escape \xDF would otherwise take the following e as one
    // more hex digit.
    w.WriteTaggedString("Gr\xF6\xDF" "e");
    w.WriteRawByte(0xEE);
    w.WriteTaggedStream(payload, 3);
    TMemoryStream empty;
    w.WriteTaggedStream(empty, 0);
    // A string carries a four-byte length after its tag, five for the Latin-1 bytes of this word.
    // A raw byte has no tag, and a stream value has a tag but no length, so its reader must know
    // the count from elsewhere.
    const Bytes expected = Concat({
        {0, 1}, {0, 0}, {2, 0xFF, 0xFF, 0xFF, 0xFF}, {3, 0x78, 0x56, 0x34, 0x12},
        {4}, kSignallingNaNSingle, {5}, kSignallingNaNDouble,
        {6, 0, 0, 0, 0}, {6, 5, 0, 0, 0, 'G', 'r', 0xF6, 0xDF, 'e'},
        {0xEE}, {8, 'a', 'b', 'c'}, {8},
    });
    EXPECT_EQ(Hex(stream->Bytes()), Hex(expected));

    const Bytes written = stream->Bytes();
    // r and w refer to the same filer member, and the written stream is replaced here, so w must
    // not be used as a writer from now on.
    TEtikettFiler& r = Reader(written);
    EXPECT_TRUE(r.ReadTaggedBoolean());
    EXPECT_FALSE(r.ReadTaggedBoolean());
    EXPECT_EQ(r.ReadTaggedInteger(), -1);
    EXPECT_EQ(r.ReadTaggedLongint(), 0x12345678);
    // Compared as bytes, because a NaN is not equal even to itself.
    EXPECT_EQ(Hex(BytesOf(r.ReadTaggedSingle())), Hex(kSignallingNaNSingle));
    EXPECT_EQ(Hex(BytesOf(r.ReadTaggedDouble())), Hex(kSignallingNaNDouble));
    EXPECT_EQ(r.ReadTaggedString(), "");
    EXPECT_EQ(r.ReadTaggedString(), "Gr\xF6\xDF" "e");
    EXPECT_EQ(r.ReadRawByte(), 0xEE);
    // The target starts longer than the value, so old bytes left behind the three new ones would
    // show.
    TMemoryStream target(Bytes{9, 9, 9, 9, 9});
    r.ReadTaggedStream(target, 3);
    EXPECT_EQ(Hex(target.Bytes()), Hex({'a', 'b', 'c'}));
    EXPECT_EQ(target.Position(), 3);  // left at its end
    r.ReadTaggedStream(target, 0);
    EXPECT_EQ(target.Size(), 0);
    EXPECT_EQ(stream->Remaining(), 0);
    EXPECT_TRUE(messages.empty());
}

// Reads of hand-made payloads in both variants.
TEST_F(FilerTest, ReadsOfEachTypeByVariant) {
    using Read = std::function<std::string(TEtikettFiler&)>;
    const Read boolean = [](TEtikettFiler& f) { return f.ReadTaggedBoolean() ? "true" : "false"; };
    const Read integer = [](TEtikettFiler& f) { return std::to_string(f.ReadTaggedInteger()); };
    const Read longint = [](TEtikettFiler& f) { return std::to_string(f.ReadTaggedLongint()); };
    const Read text = [](TEtikettFiler& f) { return f.ReadTaggedString(); };
    const Read dbl = [](TEtikettFiler& f) { return Hex(BytesOf(f.ReadTaggedDouble())); };
    struct Case {
        const char* what;
        bool legacy;
        Bytes bytes;
        Read read;
        std::string expected;
    };
    const std::string long255(255, 'x');
    // Bytes are low byte first: 34 12 is 0x1234, or 4660, and the legacy 00 80 is the 16-bit value
    // -32768. The legacy variant shortens Integer to two bytes and the string length to one, while
    // Longint and Double keep their size. That one length byte is unsigned, so 255 means 255
    // characters, whereas a negative four-byte length gives an empty string.
    const Case cases[] = {
        {"Boolean byte 2", false, {0, 2}, boolean, "true"},
        {"legacy Boolean byte 2", true, {0, 2}, boolean, "true"},
        {"Integer 4 bytes", false, {2, 0xFE, 0xFF, 0xFF, 0x7F}, integer, "2147483646"},
        {"legacy Integer FF FF", true, {2, 0xFF, 0xFF}, integer, "-1"},
        {"legacy Integer 00 80", true, {2, 0x00, 0x80}, integer, "-32768"},
        {"legacy Integer 34 12", true, {2, 0x34, 0x12}, integer, "4660"},
        {"legacy Longint stays 4 bytes", true, {3, 0xFF, 0xFF, 0xFF, 0xFF}, longint, "-1"},
        {"negative String length", false, {6, 0xFF, 0xFF, 0xFF, 0xFF}, text, ""},
        {"legacy String length 0", true, {6, 0}, text, ""},
        {"legacy String length 3", true, {6, 3, 'a', 'b', 'c'}, text, "abc"},
        {"legacy String length 255", true, Concat({{6, 255}, Bytes(255, 'x')}), text, long255},
        {"legacy Double", true, Concat({{5}, kSignallingNaNDouble}), dbl, Hex(kSignallingNaNDouble)},
    };
    for (const bool plain : {false, true}) {
        throughInterface = plain;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (plain ? " through the stream interface" : ""));
            TEtikettFiler& f = Reader(c.bytes, c.legacy);
            EXPECT_EQ(c.read(f), c.expected);
            // The forwarding stream moves this same position, so the check holds for both ways of
            // reading.
            EXPECT_EQ(stream->Remaining(), 0);  // the whole value and nothing more
        }
    }
    EXPECT_TRUE(messages.empty());
}

// A wrong tag is counted and traced with the type's fixed message, yields
// the zero value and consumes only the tag byte.
TEST_F(FilerTest, WrongTags) {
    using Read = std::function<bool(TEtikettFiler&)>;  // true: the zero value came back
    struct Case {
        const char* message;
        uint8_t wrongTag;
        Read read;
    };
    const Case cases[] = {
        {"No Boolean", kTagInteger, [](TEtikettFiler& f) { return !f.ReadTaggedBoolean(); }},
        {"no Integer Found", kTagLongint, [](TEtikettFiler& f) { return f.ReadTaggedInteger() == 0; }},
        {"no Longint found", kTagInteger, [](TEtikettFiler& f) { return f.ReadTaggedLongint() == 0; }},
        {"no Single found", kTagDouble, [](TEtikettFiler& f) { return f.ReadTaggedSingle() == 0.0f; }},
        {"no Double found", kTagSingle, [](TEtikettFiler& f) { return f.ReadTaggedDouble() == 0.0; }},
        {"no String found", kTagStream, [](TEtikettFiler& f) { return f.ReadTaggedString().empty(); }},
        {"no Stream found", kTagString,
         [](TEtikettFiler& f) {
             // The target is filled first, to show that a wrong tag empties it and does not leave
             // the old bytes in place.
             TMemoryStream target(Bytes{1, 2, 3});
             f.ReadTaggedStream(target, 4);
             return target.Size() == 0;
         }},
    };
    for (const bool plain : {false, true}) {
        throughInterface = plain;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.message) + (plain ? " through the stream interface" : ""));
            // The sink keeps adding to this list, so without the clear a case would see the
            // messages of the cases before it.
            messages.clear();
            // Eight more bytes follow the tag, enough for the payload of a Double, so a reader
            // that skipped a payload would be caught by the position.
            TEtikettFiler& f = Reader({c.wrongTag, 1, 1, 1, 1, 1, 1, 1, 1});
            EXPECT_TRUE(c.read(f));
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(f.WrongTags, 1);
            EXPECT_EQ(stream->Position(), 1);
        }
    }
}

// Thousands of wrong tags are counted; only the first is traced, where the
// damage begins, and nothing is shown while reading.
TEST_F(FilerTest, ManyWrongTagsAreCountedNotReported) {
    std::vector<QString> shown;
    SetSkippedPlacesHandler([&](const QString& message) { shown.push_back(message); });
    // A wrong tag costs one byte, so 5000 reads use up exactly these 5000 bytes and none of them
    // runs past the end.
    TEtikettFiler& f = Reader(Bytes(5000, kTagLongint));
    for (int i = 0; i < 5000; ++i) EXPECT_EQ(f.ReadTaggedInteger(), 0);
    EXPECT_EQ(f.WrongTags, 5000);
    EXPECT_EQ(messages, std::vector<std::string>{"no Integer Found"});
    EXPECT_TRUE(shown.empty());
    // The handler refers to the local list shown and must be gone before that list is.
    SetSkippedPlacesHandler({});
}

TEST_F(FilerTest, HeaderVariantsAndCase) {
    TEtikettFiler& w = Writer();
    // Set on purpose: WriteHeader writes the current variant and has to switch the flag back
    // itself.
    w.IsLegacy = true;
    w.WriteHeader();
    EXPECT_FALSE(w.IsLegacy);
    // Nine plain characters without tag or length, then a tagged Double of 2.0, whose only
    // non-zero byte 40 comes last: 18 bytes in all.
    EXPECT_EQ(Hex(stream->Bytes()), Hex(Concat({Bytes{'T', 'U', 'V', 'I', '_', '0', '1', '0', '1', 5},
                                                Bytes{0, 0, 0, 0, 0, 0, 0, 0x40}})));
    struct Case {
        const char* magic;
        bool legacy;
    };
    const Case accepted[] = {{"TUVI_0101", false}, {"tuvi_0101", false}, {"TUVI_0196", true}, {"Tuvi_0196", true}};
    for (const Case& c : accepted) {
        SCOPED_TRACE(c.magic);
        Bytes bytes(c.magic, c.magic + 9);
        bytes.push_back(kTagDouble);
        for (uint8_t b : BytesOf(2.0)) bytes.push_back(b);
        // Marks the first byte after the header; reading it back proves that ReadHeader stops
        // right there.
        bytes.push_back(0x77);
        // Starts with the opposite variant, so the expected flag can come only from the header
        // text.
        TEtikettFiler& f = Reader(bytes, !c.legacy);
        stream->SetPosition(12);  // the header is read from the start wherever the stream stands
        EXPECT_TRUE(f.ReadHeader());
        EXPECT_EQ(f.IsLegacy, c.legacy);
        EXPECT_EQ(f.ReadRawByte(), 0x77);
    }
    // An unknown version number, a header cut short and an empty file end in the same error.
    const Bytes refused[] = {
        {'T', 'U', 'V', 'I', '_', '0', '1', '0', '2', 5, 0, 0, 0, 0, 0, 0, 0, 0x40},
        {'T', 'U', 'V', 'I', '_', '0'},
        {},
    };
    for (const Bytes& bytes : refused) {
        TEtikettFiler& f = Reader(bytes);
        // Caught by hand and not with EXPECT_THROW, because the text of the error is compared too.
        try {
            f.ReadHeader();
            ADD_FAILURE() << "accepted " << Hex(bytes);
        } catch (const EInvalidFile& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedText("IDS_INVALIDFILE"));
        }
    }
    EXPECT_TRUE(messages.empty());
}

// Values that run past the end end the load with the read-error text,
// without allocating what the damaged length asks for.
TEST_F(FilerTest, TruncatedAndLyingPayloads) {
    using Read = std::function<void(TEtikettFiler&)>;
    const Read text = [](TEtikettFiler& f) { f.ReadTaggedString(); };
    struct Case {
        const char* what;
        bool legacy;
        Bytes bytes;
        Read read;
    };
    // The tags are right here, but the bytes behind them run out. FF FF FF 7F is a length of
    // 2147483647 with one byte present, so the length has to be compared with the rest before
    // memory is reserved. A negative stream count is an error, unlike a negative string length,
    // which reads as an empty string.
    const Case cases[] = {
        {"no tag at all", false, {}, [](TEtikettFiler& f) { f.ReadTaggedBoolean(); }},
        {"raw byte at the end", false, {}, [](TEtikettFiler& f) { f.ReadRawByte(); }},
        {"Boolean without payload", false, {0}, [](TEtikettFiler& f) { f.ReadTaggedBoolean(); }},
        {"Integer cut short", false, {2, 1, 2}, [](TEtikettFiler& f) { f.ReadTaggedInteger(); }},
        {"legacy Integer cut short", true, {2, 1}, [](TEtikettFiler& f) { f.ReadTaggedInteger(); }},
        {"Single cut short", false, {4, 1, 2, 3}, [](TEtikettFiler& f) { f.ReadTaggedSingle(); }},
        {"Double cut short", false, {5, 1, 2, 3, 4}, [](TEtikettFiler& f) { f.ReadTaggedDouble(); }},
        {"String claims 2 GB", false, {6, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, text},
        {"String one byte short", false, {6, 3, 0, 0, 0, 'a', 'b'}, text},
        {"legacy String one byte short", true, {6, 3, 'a', 'b'}, text},
        {"String length cut short", false, {6, 3, 0}, text},
        {"Stream longer than the rest", false, {8, 1, 2},
         [](TEtikettFiler& f) {
             TMemoryStream target;
             f.ReadTaggedStream(target, 3);
         }},
        {"Stream with a count of 2 GB", false, {8, 1},
         [](TEtikettFiler& f) {
             TMemoryStream target;
             f.ReadTaggedStream(target, 0x7FFFFFFF);
         }},
        {"negative Stream count", false, {8, 1},
         [](TEtikettFiler& f) {
             TMemoryStream target;
             f.ReadTaggedStream(target, -1);
         }},
    };
    for (const bool plain : {false, true}) {
        throughInterface = plain;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (plain ? " through the stream interface" : ""));
            TEtikettFiler& f = Reader(c.bytes, c.legacy);
            // Set after Reader(), which starts a new filer; the error text names this file.
            f.FileName = QStringLiteral("kaputt.qem");
            try {
                c.read(f);
                ADD_FAILURE() << "no error";
            } catch (const EFilerReadError& e) {
                EXPECT_EQ(QString::fromUtf8(e.what()), LocalizedFormat("IDS_CANNOTREADFILE", {QStringLiteral("kaputt.qem")}));
            }
        }
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(FilerTest, StreamValuesCopyFromTheSourcePosition) {
    TMemoryStream source(Bytes{1, 2, 3, 4, 5});
    // Starting at position 1, three bytes give 2, 3, 4 and leave the source at 4. One byte is left
    // then, so the second call, which asks for two, must throw.
    source.SetPosition(1);
    TEtikettFiler& w = Writer();
    w.WriteTaggedStream(source, 3);
    EXPECT_EQ(Hex(stream->Bytes()), Hex({8, 2, 3, 4}));
    EXPECT_EQ(source.Position(), 4);
    // A source that lacks the named bytes is a fault of the writer: nothing is written.
    EXPECT_THROW(w.WriteTaggedStream(source, 2), EReadError);
    // Still the tag and three bytes: the source is checked before the tag is written, so a failed
    // call leaves no lone tag behind.
    EXPECT_EQ(stream->Size(), 4);
}
