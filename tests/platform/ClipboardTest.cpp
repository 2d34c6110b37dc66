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

TEST(Clipboard, ADroppedFileIsAFileOfThisMachineByItsAbsolutePath) {
    using clipboard::DroppedUrl;
    const struct {
        const char* url;
        DroppedUrl kind;
        QString path;
    } cases[] = {
        {"file:///home/anna/Etykiety/p%C5%82yta.qem", DroppedUrl::LocalFile, QStringLiteral("/home/anna/Etykiety/płyta.qem")},
        {"file:///tmp/%CE%B5%CE%B9%CE%BA%CF%8C%CE%BD%CE%B1.qem", DroppedUrl::LocalFile, QStringLiteral("/tmp/εικόνα.qem")},
        {"file://localhost/tmp/%E6%A0%87%E7%AD%BE.qem", DroppedUrl::LocalFile, QStringLiteral("/tmp/标签.qem")},
        {"file://LocalHost/tmp/a.qem", DroppedUrl::LocalFile, QStringLiteral("/tmp/a.qem")},
        // A NUL would cut the name where the system reads it.
        {"file:///tmp/real.qem%00.txt", DroppedUrl::Refused, QString()},
        {"file:///tmp/secret.txt%00", DroppedUrl::Refused, QString()},
        // A file of another machine, and the same as a network path.
        {"file://otherhost/x", DroppedUrl::Refused, QString()},
        {"file://127.0.0.1/tmp/x.qem", DroppedUrl::Refused, QString()},
        {"file:////otherhost/share/x.qem", DroppedUrl::Refused, QString()},
        // Would name a file of the working folder.
        {"file:relative.qem", DroppedUrl::Refused, QString()},
        {"file:../up.qem", DroppedUrl::Refused, QString()},
        {"http://example.invalid/a.qem", DroppedUrl::NoFile, QString()},
        {"", DroppedUrl::NoFile, QString()},
    };
    for (const auto& c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(clipboard::ExamineDroppedUrl(url), c.kind) << c.url;
        EXPECT_EQ(clipboard::DroppedFilePath(url), c.path) << c.url;
    }
    // The user is told of a refused file with its NUL in sight.
    EXPECT_EQ(clipboard::DroppedUrlText(QUrl(QStringLiteral("file:///tmp/real.qem%00.txt"))),
              QStringLiteral("file:///tmp/real.qem%00.txt"));
    EXPECT_EQ(clipboard::DroppedUrlText(QUrl(QStringLiteral("file:///tmp/p%C5%82yta.qem"))), QStringLiteral("/tmp/płyta.qem"));
}
