#include "shapes/HotTrackData.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exceptions.h"
#include "foundation/Rounding.h"
#include "foundation/StreamHelp.h"
#include "foundation/MyMemIniFile.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QString>

#include <utility>
#include <vector>

void WriteHotTrackData(TStream& stream, const THotTrackData& data) {
    StreamWriteInt(stream, data.Count);
    for (const THotTrackEntry& e : data.Entries) {
        const uint8_t head[4] = {e.Mode, e.Padding[0], e.Padding[1], e.Padding[2]};
        stream.WriteBuffer(head, 4);
        for (float v : {e.Value1, e.Min1, e.Max1, e.Value2, e.Min2, e.Max2}) StreamWriteSingle(stream, v);
    }
}

void ReadHotTrackData(TStream& stream, THotTrackData& data) {
    stream.RequireAvailable(kHotTrackDataSize);
    THotTrackData read;
    read.Count = StreamReadInt(stream);
    if (read.Count < 0 || read.Count > kHotTrackEntries) throw EReadError("Anzahl der Anfasser ungültig");
    for (THotTrackEntry& e : read.Entries) {
        uint8_t head[4];
        stream.ReadBuffer(head, 4);
        e.Mode = head[0];
        e.Padding = {head[1], head[2], head[3]};
        for (float* v : {&e.Value1, &e.Min1, &e.Max1, &e.Value2, &e.Min2, &e.Max2}) *v = StreamReadSingle(stream);
    }
    data = read;
}

namespace {

// The keys and rounded values of every used entry, in their order.
std::vector<std::pair<std::string, double>> HotTrackIniValues(const THotTrackData& data) {
    const auto rounded = [](float v) { return static_cast<double>(Round(static_cast<long double>(v) * 100)) / 100; };
    std::vector<std::pair<std::string, double>> values;
    for (int i = 0; i < data.UsedCount(); ++i) {
        const THotTrackEntry& e = data.Entries[static_cast<size_t>(i)];
        const std::string key = "HotTrackData" + std::to_string(i);
        for (const auto& [suffix, v] : {std::pair{"XValue", e.Value1}, {"XMin", e.Min1}, {"XMax", e.Max1},
                                        {"YValue", e.Value2}, {"YMin", e.Min2}, {"YMax", e.Max2}})
            values.emplace_back(key + suffix, rounded(v));
    }
    return values;
}

}  // namespace

void WriteHotTrackDataToIni(TZRRegIniFile& ini, const std::string& section, const THotTrackData& data) {
    ini.WriteInteger(section, "HotTrackDataAnzahl", data.Count);
    for (const auto& [key, value] : HotTrackIniValues(data)) ini.WriteFloat(section, key, value);
}

void WriteHotTrackDataToIni(TMyMemIniFile& ini, const QString& section, const THotTrackData& data) {
    ini.WriteInteger(section, QStringLiteral("HotTrackDataAnzahl"), data.Count);
    for (const auto& [key, value] : HotTrackIniValues(data)) ini.WriteFloat(section, QString::fromStdString(key), value);
}

THotTrackEntry SaneHotTrackEntry(THotTrackEntry e) {
    for (float* v : {&e.Value1, &e.Min1, &e.Max1, &e.Value2, &e.Min2, &e.Max2})
        *v = std::isfinite(*v) ? std::clamp(*v, -10000.0f, 10000.0f) : 0.0f;
    return e;
}
