/*
 * Turns stored settings and server lines into what the lookup and its options use: the URL, path
 * and proxy of a TCDDBConnect, the list of servers and their captions. Fields cuts a server line
 * at its blanks, and the functions for server lines pick from the result by position. Proxy
 * passwords pass through a scrambler and a hexadecimal form, in opposite order for writing and
 * reading. The last sites answer goes to a file of its own, apart from the settings.
 */
#include "cd/lookup/CddbSettings.h"

#include "cd/lookup/CDDBConnect.h"
#include "foundation/Codepage1252.h"
#include "foundation/Scramble.h"
#include "foundation/ZRRegIniFile.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <algorithm>
#include <cctype>

namespace {

// Two blanks in a row give an empty field, and an empty line gives one empty field, so the result
// always has a first element.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) return fields;
        start = blank + 1;
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string DefaultServerLine() {
    return std::string(kDefaultCddbHost) + " http 80 " + kDefaultCddbPath + " N000.00 W000.00 Random CDDB server";
}

bool ServerOfLine(const std::string& line, std::string& server, std::string& cgiPath) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() <= 4 || fields[0].empty()) return false;
    const std::string& port = fields[2];
    const bool otherPort = !port.empty() && port != "80" && std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); });
    server = "http://" + fields[0] + (otherPort ? ":" + port : std::string());
    cgiPath = fields[3];
    return true;
}

std::string ServerLineCaption(const std::string& line) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 7) return line;
    std::string caption = fields[0] + " ";
    // The description was cut at its blanks too, so it is put together again from field 6 on; each
    // word brings a blank, also the last one: "gnudb.gnudb.org Random CDDB server ".
    for (size_t i = 6; i < fields.size(); ++i) caption += fields[i] + " ";
    return caption;
}

std::string EncodeProxyPassword(const std::string& password) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char would index outside kHex.
    for (const unsigned char c : ScrambleString(password, kProxyPasswordKey, kProxyPasswordMultiplier, kProxyPasswordAddend)) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::string DecodeProxyPassword(const std::string& stored) {
    if (stored.size() % 2 != 0) return {};
    std::string bytes;
    for (size_t i = 0; i < stored.size(); i += 2) {
        const int high = HexDigit(stored[i]), low = HexDigit(stored[i + 1]);
        if (high < 0 || low < 0) return {};
        bytes += static_cast<char>(high * 16 + low);
    }
    // The same three constants as in EncodeProxyPassword; changing them on either side makes
    // passwords already stored unreadable.
    return UnscrambleString(bytes, kProxyPasswordKey, kProxyPasswordMultiplier, kProxyPasswordAddend);
}

std::vector<std::string> StoredServerLines() {
    const TZRRegIniFile& settings = Settings();
    std::vector<std::string> lines = {DefaultServerLine()};
    std::vector<std::string> names;
    settings.ReadSection(kCddbSitesSection, names);
    for (const std::string& name : names) {
        const std::string line = settings.ReadString(kCddbSitesSection, name, "");
        if (!line.empty() && line.find(kDefaultCddbHost) == std::string::npos) lines.push_back(line);
    }
    return lines;
}

void TCDDBConnect::LoadSettings() {
    TZRRegIniFile& settings = Settings();
    std::string server, path;
    // ServerOfLine writes its results only when it succeeds, so without a usable stored line
    // Server and CGIPath keep the values they had.
    if (ServerOfLine(settings.ReadString(kCddbSection, "Server", ""), server, path)) {
        Server = server;
        CGIPath = path;
    }
    if (!settings.ReadBool(kCddbSection, "UseProxy", false)) return;
    ProxyServer = settings.ReadString(kCddbSection, "Proxyserver", "");
    // The whole text is the number: "8o80" is no port 8.
    try {
        ProxyPort = settings.ReadInteger(kCddbSection, "Proxyport", kDefaultProxyPort);
    } catch (const std::exception&) {
        ProxyPort = kDefaultProxyPort;
    }
    // Catches numbers that read well but are no port, such as 0 or 70000.
    if (ProxyPort < kLowestProxyPort || ProxyPort > kHighestProxyPort) ProxyPort = kDefaultProxyPort;
    ProxyUser = settings.ReadString(kCddbSection, "ProxyUser", "");
    ProxyPassword = DecodeProxyPassword(settings.ReadString(kCddbSection, "ProxyPWD", ""));
}

std::vector<std::string> HttpServerLines(const std::vector<std::string>& answer) {
    std::vector<std::string> lines;
    // Starts after the status line and stops before the closing "."; written as i + 1 < size
    // because size - 1 would wrap around for an empty answer.
    for (size_t i = 1; i + 1 < answer.size(); ++i) {
        const std::vector<std::string> fields = Fields(answer[i]);
        if (fields.size() > 1 && SameTextAscii(fields[1], "http")) lines.push_back(answer[i]);
    }
    return lines;
}

QString SiteListFileName() { return GetDataFolder() + QStringLiteral("sites.txt"); }

bool SaveSiteList(const std::vector<std::string>& answer) {
    // QSaveFile puts the new file in place only at commit, so a failed write leaves the previous
    // list intact and shows up in the result of commit.
    QSaveFile file(SiteListFileName());
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const std::string& line : answer) {
        file.write(line.data(), static_cast<qint64>(line.size()));
        file.write("\r\n", 2);
    }
    return file.commit();
}

bool IsInternetConnected() { return true; }
bool EnsureInternetConnection() { return IsInternetConnected(); }
void HangUpIfDialled() {}
