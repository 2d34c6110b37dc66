// Reads any bytes as what the machine tells of an audio CD: the table of
// contents the drive gives, the mounts table of the system, and the entry
// the CDDB cache keeps for the disc. Layout: a byte with the number of
// tracks, four bytes per track (minute, second and frame of its start as the
// drive gives them, and its control byte), three for the lead-out; then two
// bytes with the length of the mounts table, the table; the rest is the
// cache entry. Checks:
// - the disc answers every query with at most 99 tracks, lengths within the
//   disc and an id of eight hexadecimal digits;
// - every mount found for a path holds that path;
// - a cache entry read for the disc parses into at most 99 titles.
// fuzz-max-len: 8192
#include "cd/lookup/CDDBConnect.h"
#include "cd/lookup/CDInfo.h"
#include "cd/lookup/FreeDBCache.h"
#include "foundation/CompoundFile.h"
#include "foundation/Exceptions.h"
#include "foundation/Stream.h"
#include "platform/cdaudio/CdDrive.h"
#include "platform/shell/Mounts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// What the drive reports: frames from minute, second and frame bytes; the
// control byte's bit 2 marks a data track.
uint32_t Frames(const uint8_t* msf) {
    return msf[0] * cdaudio::kFramesPerMinute + msf[1] * cdaudio::kFramesPerSecond + msf[2];
}

std::string_view TakeToc(std::string_view input, cdaudio::DiscToc& toc) {
    if (input.empty()) return input;
    const size_t tracks = static_cast<uint8_t>(input[0]);
    input.remove_prefix(1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
    size_t at = 0;
    for (size_t t = 0; t < tracks && input.size() - at >= 4; ++t, at += 4)
        toc.tracks.push_back({Frames(bytes + at), (bytes[at + 3] & 4) == 0});
    if (input.size() - at >= 3) {
        toc.leadOutFrame = Frames(bytes + at);
        at += 3;
    }
    return input.substr(at);
}

void CheckDisc(const TCDInfo& disc) {
    const int32_t tracks = disc.GetTrackCount();
    if (tracks < 0 || tracks > cdaudio::kMaxTracks) std::abort();
    for (int32_t track = 0; track <= tracks + 1; ++track) {
        (void)TCDInfo::MSFToFrames(disc.GetTrackStart(track));
        const TMSF length = disc.GetTrackLength(track);
        if (length.Seconds < 0 || length.Seconds > 59 || length.Frames < 0 || length.Frames > 74) std::abort();
    }
    (void)disc.GetDiscLengthSeconds();
}

void CheckMounts(std::string_view table) {
    const std::vector<shell::MountEntry> mounts = shell::ParseMounts(QByteArray(table.data(), static_cast<qsizetype>(table.size())));
    for (const char* path : {"/", "/media/cdrom0/Bilder/a.jpg", "/home/anna", "relative/path"}) {
        const QString absolute = QString::fromLatin1(path);
        if (const shell::MountEntry* mount = shell::MountOf(mounts, absolute)) {
            if (!absolute.startsWith(mount->mountPoint)) std::abort();
            (void)shell::IsOpticalDiscMount(*mount);
        }
        (void)shell::IsOnOpticalDisc(absolute, mounts);
    }
}

void CheckCacheEntry(const std::string& discId, std::string_view entry) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("FreeDBCache.dat"));
    QFile::remove(path);
    {
        TQNCompoundFile file(path.toStdString(), FileMode::Create);
        TMemoryStream stream(std::vector<uint8_t>(entry.begin(), entry.end()));
        file.WriteStream(discId, stream, 0);
        file.Close();
    }
    TFreeDBCache cache(path);
    std::vector<std::string> lines;
    if (!cache.Load(discId, lines)) return;
    TCDDBEntry titles;
    titles.Parse(lines, discId);
    if (titles.TrackCount() > cdaudio::kMaxTracks) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    cdaudio::DiscToc toc;
    input = TakeToc(input, toc);
    size_t tableLength = 0;
    if (input.size() >= 2) {
        tableLength = std::min<size_t>(static_cast<uint8_t>(input[0]) | static_cast<uint8_t>(input[1]) << 8, input.size() - 2);
        input.remove_prefix(2);
    }
    CheckMounts(input.substr(0, tableLength));
    input.remove_prefix(tableLength);

    cdaudio::InstallDriveSystem(cdaudio::MakeFakeDriveSystem({{"/dev/sr0", toc}}));
    {
        const TCDInfo disc;
        CheckDisc(disc);
        std::string id;
        try {
            id = disc.GetDiscIdText();
        } catch (const Exception&) {
            // no audio disc: no id, and no cache entry to read
        }
        if (!id.empty()) {
            if (id.size() != 8 || id.find_first_not_of("0123456789abcdef") != std::string::npos) std::abort();
            CheckCacheEntry(id, input);
        }
    }
    cdaudio::InstallDriveSystem(nullptr);
    return 0;
}
