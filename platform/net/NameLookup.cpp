/*
 * Answers name queries through the system's resolver and databases, and turns a failure into a
 * socket code that is both returned and stored as the last error. The host look-ups that start the
 * socket library do just that and pass on to their Find twins, which make the query. Service and
 * protocol queries ask the system first and then the small built-in tables, so a system entry wins
 * over a built-in one.
 */
#include "platform/net/NameLookup.h"

#include "platform/net/SocketErrors.h"
#include "platform/net/SocketLibrary.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

namespace net {

namespace {

// What a machine without the databases still has to know: the program's own
// connections are "tcp" connections to "http" ports.
struct KnownProtocol {
    const char* name;
    int value;
};
constexpr std::array<KnownProtocol, 2> kKnownProtocols{{{"tcp", 6}, {"udp", 17}}};

struct KnownService {
    const char* name;
    uint16_t value;
};
constexpr std::array<KnownService, 1> kKnownServices{{{"http", 80}}};

// The built-in value of a name, when the table has it.
template <typename Table, typename Value>
bool FindKnown(const Table& table, const std::string& name, Value& value) {
    for (const auto& known : table) {
        // Case does not count, so "HTTP" finds "http"; the value is written only on a match.
        if (::strcasecmp(known.name, name.c_str()) == 0) {
            value = known.value;
            return true;
        }
    }
    return false;
}

int Fail(int code) {
    SetLastSocketError(code);
    return code;
}

}  // namespace

int LookupHostAddresses(const std::string& name, std::vector<uint32_t>& addresses) {
    EnsureSocketLibrary();
    return FindHostAddresses(name, addresses);
}

int FindHostAddresses(const std::string& name, std::vector<uint32_t>& addresses) {
    addresses.clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    // errno says more only when the result is EAI_SYSTEM, and it has to be read before another
    // call changes it. The list stays empty on this path.
    if (result != 0) return Fail(SocketErrorFromLookup(result, errno));
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
        // The first of equal addresses stays, which keeps the resolver's order: A, B, A becomes A,
        // B.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    return addresses.empty() ? Fail(WSANO_DATA) : 0;
}

int LookupHostName(uint32_t address, std::string& name) {
    EnsureSocketLibrary();
    return FindHostName(address, name);
}

int FindHostName(uint32_t address, std::string& name) {
    sockaddr_in system{};
    system.sin_family = AF_INET;
    system.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    // With NI_NAMEREQD an address without a name is a failure; otherwise the dotted number would
    // come back as if it were the name.
    const int result = ::getnameinfo(reinterpret_cast<const sockaddr*>(&system), sizeof system, host, sizeof host,
                                     nullptr, 0, NI_NAMEREQD);
    if (result != 0) return Fail(SocketErrorFromLookup(result, errno));
    name = host;
    return 0;
}

int LookupServicePort(const std::string& service, const std::string& protocol, uint16_t& port) {
    EnsureSocketLibrary();
    servent entry{};
    servent* found = nullptr;
    std::array<char, 1024> buffer{};
    ::getservbyname_r(service.c_str(), protocol.empty() ? nullptr : protocol.c_str(), &entry, buffer.data(),
                      buffer.size(), &found);
    // s_port is an int that holds a 16-bit port in network order: on a little-endian machine port
    // 80 is stored as 0x5000, and ntohs gives 80 again.
    if (found) port = ntohs(static_cast<uint16_t>(found->s_port));
    return found || FindKnown(kKnownServices, service, port) ? 0 : Fail(WSANO_DATA);
}

int LookupProtocolNumber(const std::string& name, int& number) {
    EnsureSocketLibrary();
    protoent entry{};
    protoent* found = nullptr;
    std::array<char, 1024> buffer{};
    ::getprotobyname_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (found) number = found->p_proto;
    return found || FindKnown(kKnownProtocols, name, number) ? 0 : Fail(WSANO_DATA);
}

}  // namespace net
