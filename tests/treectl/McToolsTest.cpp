// The small helpers: centred boxes, strings in streams, the message pump,
// the operating-system flags, currency texts, case-blind comparison and
// the order of addresses.
#include "treectl/support/McSortByAddress.h"
#include "treectl/support/McStrUtils.h"
#include "treectl/support/McTools.h"

#include "foundation/Stream.h"
#include "foundation/StreamHelp.h"

#include <QtCore/QEventLoop>
#include <QtCore/QLocale>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

TEST(McTools, CenterBoxGivesInclusiveEdges) {
    gdi::Rect r;
    // The arguments are width, outer width, height, result and outer height. 4 in 10 starts at (10
    // - 4) / 2 = 3 and ends at 3 + 4 - 1 = 6; 7 in 20 starts at 6.5, rounded up to 7, and ends at
    // 13.
    CenterBox(4, 10, 7, r, 20);
    EXPECT_EQ(r, (gdi::Rect{3, 7, 6, 13}));
    CenterBox(7, 3, 4, r, 2);  // larger than the outer box: starts at 0, cut at its end
    EXPECT_EQ(r, (gdi::Rect{0, 0, 2, 1}));
}

TEST(McTools, StringsInStreams) {
    TMemoryStream s;
    EXPECT_TRUE(WriteStringToStream(s, "Zorbit"));
    EXPECT_TRUE(WriteStringToStream(s, ""));
    // A string is stored as a 4-byte length and its bytes, so the empty one is a bare header.
    EXPECT_EQ(s.Size(), 4 + 6 + 4);
    s.SetPosition(0);
    // Both start filled, so reading the empty string has to clear b and not just succeed.
    std::string a = "old", b = "old";
    EXPECT_TRUE(ReadStringFromStream(s, a));
    EXPECT_TRUE(ReadStringFromStream(s, b));
    EXPECT_EQ(a, "Zorbit");
    EXPECT_EQ(b, "");

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'x'}},
        {"length beyond the end", {0x05, 0, 0, 0, 'a', 'b'}},
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F}},
        {"short header", {0x01, 0}},
    };
    // A length is held against what the stream still has: 5 with two bytes left fails, and so does
    // 2147483647 with none. On failure the caller's text stays as it was.
    for (const auto& d : damaged) {
        TMemoryStream in(d.bytes);
        std::string kept = "kept";
        EXPECT_FALSE(ReadStringFromStream(in, kept)) << d.what;
        EXPECT_EQ(kept, "kept") << d.what;
    }
}

TEST(McTools, PumpingLeavesAQuitPending) {
    QEventLoop loop;
    bool pumped = false;
    // The outer timer fires inside loop.exec, queues the quit and pumps it from within, so quit
    // runs while the loop is still busy with this handler.
    QTimer::singleShot(0, &loop, [&] {
        QTimer::singleShot(0, &loop, [&] { loop.quit(); });
        PumpAllMessages();  // runs the quit request, which must still end the loop
        pumped = true;
    });
    // Ends the loop with 1 after five seconds, so a lost quit fails the test instead of hanging
    // it.
    QTimer watchdog;
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        loop.exit(1);
    });
    watchdog.start(5000);
    EXPECT_EQ(loop.exec(), 0);
    EXPECT_TRUE(pumped);
    EXPECT_FALSE(timedOut);
}

// Against a sort by comparison: pointers into one block and into blocks far
// apart, few and many, in random order with repeats.
TEST(McTools, SortByAddressOrdersAsComparing) {
    struct Item {
        char bytes[24];
    };
    auto near = std::make_unique<Item[]>(5000);
    auto far = std::make_unique<Item[]>(100);
    // The fixed seed gives the same pointers in every run.
    std::mt19937 random(11);
    for (const size_t count : {0, 1, 2, 255, 256, 257, 3000, 20000}) {
        for (const bool spread : {false, true}) {
            std::vector<Item*> pointers;
            for (size_t i = 0; i < count; ++i) {
                pointers.push_back(spread && random() % 5 == 0 ? &far[random() % 100] : &near[random() % 5000]);
            }
            std::vector<Item*> expected = pointers;
            // std::less orders pointers into separate blocks too, which the plain < operator does
            // not promise. Equal pointers cannot be told apart, so stability plays no part.
            std::sort(expected.begin(), expected.end(), std::less<>());
            McSortByAddress(pointers);
            EXPECT_EQ(pointers, expected) << count << (spread ? " spread" : " in one block");
        }
    }
}

TEST(McTools, OsFlags) {
    // IsWin98Up belongs to the 9x line and stays false for NT 5.1, although that version is higher
    // than 4.90.
    const TMcOsFlags nt = DetectOsVersion(kPlatformWinNT, 5, 1, 2600);
    EXPECT_TRUE(nt.IsWinNT && nt.IsWinNT5Up);
    EXPECT_FALSE(nt.IsWin9x || nt.IsWin98Up);
    const TMcOsFlags me = DetectOsVersion(kPlatformWin9x, 4, 90, 3000);
    EXPECT_TRUE(me.IsWin9x && me.IsWin98Up && me.IsWinMe && me.IsWin9xBuildAbove999);
    EXPECT_FALSE(DetectOsVersion(kPlatformWin9x, 4, 0, 950).IsWin98Up);
    EXPECT_FALSE(OsFlags().IsWin98Up) << "the flat thumb's least length is then 8";
}

class LocaleTexts : public ::testing::Test {
protected:
    void TearDown() override { QLocale::setDefault(saved_); }
    // Takes the default locale when the fixture is built; TearDown puts it back even after a
    // failed check, so one test's locale does not reach the next.
    QLocale saved_;
};

TEST_F(LocaleTexts, CurrencyTextToValue) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Values count ten-thousandths, so 3,5 is 35000. Brackets make an amount negative, a minus
    // also counts after the currency sign (\x80 is the euro in code page 1252), and a foreign
    // character after the digits ends the reading: 7 x 8 gives 7.
    const struct {
        const char* text;
        int64_t value;
    } german[] = {
        {"", 0},
        {"-1.234,50", -12345000},  // point: thousands, comma: decimals
        {"1.234,50 \x80", 12345000},
        {"12,34567", 123456},  // a fifth decimal is dropped
        {"3,5,7", 35000},      // a second separator ends the amount
        {"(7)", -70000},
        {"7 x 8", 70000},
        {"\x80 -5", -50000},
    };
    for (const auto& c : german) EXPECT_EQ(CurrencyTextToValue(c.text), c.value) << c.text;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CurrencyTextToValue("(12.5)"), -125000);
    EXPECT_EQ(CurrencyTextToValue("$1,234.50"), 12345000);
    EXPECT_EQ(CurrencyTextToValue("-$3"), -30000);
}

TEST_F(LocaleTexts, TextEqualsNoCase) {
    EXPECT_TRUE(TextEqualsNoCase("Ordner", "ORDNER"));
    EXPECT_TRUE(TextEqualsNoCase("\xC4pfel", "\xE4PFEL"));  // Äpfel, äPFEL
    EXPECT_FALSE(TextEqualsNoCase("Ordner", "Order"));
}

}  // namespace
