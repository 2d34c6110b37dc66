#pragma once
// Whole files read and written in one call.

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline std::vector<uint8_t> FileBytes(const QString& path) {
    const QByteArray all = ReadFile(path);
    return std::vector<uint8_t>(all.begin(), all.end());
}

// A file of tests/fixtures.
inline QString FixturePath(const QString& relative) {
    return QStringLiteral(ZORBIT_FIXTURES_DIR "/") + relative;
}

// Writes the bytes as the whole file; a file that cannot be written fails the test.
inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

inline void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// Writes the file of the name in the folder; its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const std::string& content) {
    const QString path = dir.filePath(name);
    WriteFile(path, QByteArray::fromStdString(content));
    return path;
}

// Folders and empty files made at paths given as the file system's bytes,
// so that names that are no UTF-8 can be made too; removed again, the last
// first, when it ends (Qt's own removal leaves such names behind). Declared
// after the temporary folder that holds them.
class NativeEntries {
public:
    NativeEntries() = default;
    NativeEntries(const NativeEntries&) = delete;
    NativeEntries& operator=(const NativeEntries&) = delete;
    ~NativeEntries() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            if (it->second) rmdir(it->first.constData());
            else unlink(it->first.constData());
        }
    }
    void Make(const QByteArray& path, bool folder) {
        if (folder) {
            ASSERT_EQ(mkdir(path.constData(), 0755), 0) << path.toStdString();
        } else {
            const int fd = open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << path.toStdString();
            close(fd);
        }
        made_.emplace_back(path, folder);
    }

private:
    std::vector<std::pair<QByteArray, bool>> made_;
};
