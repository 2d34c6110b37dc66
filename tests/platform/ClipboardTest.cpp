// The clipboard layer: private formats under their MIME type, bounded reads.
#include "platform/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

TEST(Clipboard, ReadsAreBounded) {
    clipboard::SetContent({{{clipboard::PrivateFormatMimeType("Test"), QByteArray(100, 'x')}}, QImage()});
    QByteArray bytes;
    EXPECT_TRUE(clipboard::Data(clipboard::PrivateFormatMimeType("Test"), 100, bytes));
    EXPECT_EQ(bytes.size(), 100);
    EXPECT_FALSE(clipboard::Data(clipboard::PrivateFormatMimeType("Test"), 99, bytes));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(clipboard::Data("text/plain", 100, bytes));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::blue);
    clipboard::SetContent({{}, image});
    EXPECT_EQ(clipboard::Image(600).size(), QSize(30, 20));
    EXPECT_TRUE(clipboard::Image(599).isNull());
}

namespace {

// Clipboard data that counts how often it is asked what it offers.
class CountingData : public QMimeData {
public:
    explicit CountingData(int& asked) : asked_(asked) {}
    QStringList formats() const override {
        ++asked_;
        return QMimeData::formats();
    }

private:
    int& asked_;
};

}  // namespace

// Asking what the clipboard offers goes to the display server on a desktop:
// repeated questions are answered from what it said after its last change.
TEST(Clipboard, AsksWhatIsOfferedOnceAfterEachChange) {
    int asked = 0;
    auto* data = new CountingData(asked);
    data->setData(clipboard::PrivateFormatMimeType("Test"), "x");
    QGuiApplication::clipboard()->setMimeData(data);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(clipboard::HasFormat(clipboard::PrivateFormatMimeType("Test")));
        EXPECT_FALSE(clipboard::HasFormat(QStringLiteral("text/plain")));
        EXPECT_FALSE(clipboard::HasImage());
    }
    EXPECT_LE(asked, 2);

    // Another program's change is seen at once.
    auto* text = new QMimeData;
    text->setText(QStringLiteral("Zażółć gęślą jaźń"));
    QGuiApplication::clipboard()->setMimeData(text);
    EXPECT_FALSE(clipboard::HasFormat(clipboard::PrivateFormatMimeType("Test")));
    EXPECT_TRUE(clipboard::HasFormat(QStringLiteral("text/plain")));
    clipboard::Clear();
    EXPECT_TRUE(clipboard::Formats().isEmpty());
}

TEST(Clipboard, ADroppedFileIsALocalFileByItsAbsolutePath) {
    const struct {
        const char* url;
        QString path;
    } cases[] = {
        {"file:///home/anna/Etykiety/p%C5%82yta.qem", QStringLiteral("/home/anna/Etykiety/płyta.qem")},
        {"file:///tmp/%CE%B5%CE%B9%CE%BA%CF%8C%CE%BD%CE%B1.qem", QStringLiteral("/tmp/εικόνα.qem")},
        {"file:relative.qem", QString()},  // would name a file of the working folder
        {"file:../up.qem", QString()},
        {"http://example.invalid/a.qem", QString()},
        {"", QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(clipboard::DroppedFilePath(QUrl(QString::fromUtf8(c.url))), c.path) << c.url;
}
