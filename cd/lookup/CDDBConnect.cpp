/*
 * Looks up the disc in the drive on a CDDB server over HTTP and fills a TCDDBEntry with its
 * artist, title and tracks. Query sends the disc's id, track starts and length; the status of the
 * answer then decides whether the entry is read directly, a match is chosen first or an exception
 * ends the lookup. Query and read commands both pass through SendCommand, which leaves the answer
 * in answerText_, response_ and lastStatus_ for the next step, so these hold the latest command
 * only. A complete entry goes to the cache before it is parsed. Cancelling makes Query return
 * false instead of throwing.
 */
#include "cd/lookup/CDDBConnect.h"

#include "cd/lookup/CDInfo.h"
#include "cd/lookup/FreeDBCache.h"
#include "cd/net/HttpClient.h"
#include "cd/net/NetText.h"
#include "foundation/Codepage1252.h"
#include "foundation/Exceptions.h"
#include "foundation/GeneralHelpers.h"
#include "foundation/Localizer.h"
#include "foundation/WaitCursor.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace {

// One chooser serves all connections. As a local static it is built at the first call, so
// SetCddbMatchChooser may run during static initialisation too.
TCddbMatchChooser& MatchChooser() {
    static TCddbMatchChooser chooser;
    return chooser;
}

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string PercentEncoded(const std::string& value) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned, so that c >> 4 stays within 0 to 15 for bytes above 127:
    // 0xE4 becomes "%E4".
    for (const unsigned char c : value) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Each word between the "+" separators encoded on its own.
std::string EncodedCommand(const std::string& command) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t plus = command.find('+', start);
        // Encoding the whole command at once would turn its separators into "%2B". An empty word
        // between two "+" adds nothing, and both signs stay.
        out += PercentEncoded(command.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
        if (plus == std::string::npos) return out;
        out += '+';
        start = plus + 1;
    }
}

// Reads the three digits that open an answer, "210 ok" giving 210. Anything shorter or with
// another character among them gives 0, which no caller accepts as a status.
int32_t StatusOf(const std::string& answer) {
    if (answer.size() < 3) return 0;
    int32_t status = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(answer[i]))) return 0;
        status = status * 10 + (answer[i] - '0');
    }
    return status;
}

std::string Upper(const std::string& text) { return UpperAscii(text); }

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The client's failures that the user can make sense of, in the program's
// language, as the same exception; the others as the client words them.
[[noreturn]] void RaiseInOwnWords(const THttpClient& http, const EHttpException& e) {
    switch (http.Failure()) {
        case THttpFailure::TooLarge: throw EHttpException(LocalizedText("IDS_CDDBTOOLARGE").toStdString(), e.ErrorCode());
        case THttpFailure::SecureAddress: throw EHttpException(LocalizedText("IDS_CDDBSECURE").toStdString(), e.ErrorCode());
        default: throw e;
    }
}

// A multi-line answer ends with a line that is only ".".
bool EndsWithTerminator(const std::vector<std::string>& lines) {
    // The search starts at the second line, since the first carries the status; an empty answer
    // has no line to skip.
    return std::find(lines.begin() + (lines.empty() ? 0 : 1), lines.end(), ".") != lines.end();
}

}  // namespace

void SetCddbMatchChooser(TCddbMatchChooser chooser) { MatchChooser() = std::move(chooser); }

// Returns the word with index n, counted from 0 and divided by single blanks: field 1 of "200 rock
// ab12" is "rock". A line with too few words gives an empty string. For the last word find returns
// npos, and substr cuts the huge length down to the rest of the line.
std::string SpaceField(const std::string& line, int32_t n) {
    size_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        const size_t blank = line.find(' ', start);
        if (blank == std::string::npos) return {};
        start = blank + 1;
    }
    return line.substr(start, line.find(' ', start) - start);
}

// Takes CR LF, a lone CR and a lone LF each as one line break. Empty lines between breaks are
// kept, but a break at the very end adds no empty line: "a\r\n\r\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitAnswerLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string StripTitleForHello(const std::string& title) {
    std::string out;
    for (const char c : title)
        if (c != '&' && c != ' ') out += c;
    return out.empty() ? "Unknown" : out;
}

// ---- entries

void TCDDBEntry::Parse(const std::vector<std::string>& lines, const std::string& discId) {
    Category = lines.empty() ? std::string() : SpaceField(lines.front(), 1);
    DiscId = discId;
    // Every keyword's value, the parts of a long value joined.
    std::map<std::string, std::string> values;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty() || line[0] == '#' || line == ".") continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        // Keywords are compared in upper case, and a repeated one appends to its value in the
        // order of the lines.
        values[Upper(line.substr(0, equals))] += line.substr(equals + 1);
    }
    const std::string title = values["DTITLE"];
    const size_t slash = title.find('/');
    if (slash == std::string::npos) {
        Artist = Title = title;
    } else {
        Artist = Trimmed(title.substr(0, slash));
        Title = Trimmed(title.substr(slash + 1));
    }
    // The highest track number present decides the count; gaps stay empty.
    int32_t last = -1;
    for (const auto& [name, value] : values) {
        // One or two digits must follow "TTITLE", which also keeps stoi within range. With the
        // limit below, numbers 0 to 98 count, so there are at most 99 tracks.
        if (name.rfind("TTITLE", 0) != 0 || name.size() == 6 || name.size() > 8) continue;
        if (!std::all_of(name.begin() + 6, name.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
        const int32_t number = std::stoi(name.substr(6));
        if (number < 99) last = std::max(last, number);
    }
    Tracks.clear();
    for (int32_t i = 0; i <= last; ++i) {
        const auto found = values.find("TTITLE" + std::to_string(i));
        Tracks.push_back(found != values.end() ? found->second : std::string());
    }
}

// ---- the connection

TCDDBConnect::TCDDBConnect()
    : ClientName(StripTitleForHello(UnicodeToAnsi(ApplicationTitle()))), TimeLimit(THttpClient::kDefaultTimeLimit) {}

TCDDBConnect::~TCDDBConnect() = default;

// The "+" signs between the hello fields are separators and stay bare, while each field is encoded
// by itself, so a "+" or "&" inside a name can't split the form.
std::string TCDDBConnect::BuildRequestBody(const std::string& command) const {
    return "cmd=" + EncodedCommand(command) + "&hello=" + PercentEncoded(UserName) + "+" + PercentEncoded(HostName) + "+" +
           PercentEncoded(ClientName) + "+" + PercentEncoded(ClientVersion) + "&proto=4";
}

// The flag makes the next SendCommand throw before it sends anything; a request under way is
// stopped through running_.
void TCDDBConnect::Cancel() {
    cancelled_ = true;
    if (running_) running_->Cancel();
}

const std::vector<std::string>& TCDDBConnect::SendCommand(const std::string& command) {
    if (cancelled_) throw ECddbCancelled();
    const TWaitCursor busy;
    // Cleared before the request, so that a failed one leaves no earlier answer or status behind.
    response_.clear();
    answerText_.clear();
    lastStatus_ = 0;
    const std::string body = BuildRequestBody(command);
    if (OnSendData) OnSendData(*this, body);
    TMemoryStream post;
    post.WriteBuffer(body.data(), static_cast<int64_t>(body.size()));
    post.SetPosition(0);
    TMemoryStream answer;
    THttpClient http;
    http.TimeLimit = TimeLimit;
    http.MaxResponseBytes = kMaxCddbAnswerBytes;
    http.PostDataStream = &post;
    http.ResponseStream = &answer;
    http.Proxy = ProxyServer;
    http.ProxyPort = std::to_string(ProxyPort);
    http.ProxyUsername = ProxyUser;
    http.ProxyPassword = ProxyPassword;
    http.URL = Server + CGIPath;
    struct ReportAnswer {
        TCDDBConnect& self;
        TMemoryStream& answer;
        ~ReportAnswer() {
            self.answerText_.assign(reinterpret_cast<const char*>(answer.Memory()), static_cast<size_t>(answer.Size()));
            if (self.OnReceiveData) self.OnReceiveData(self, self.answerText_);
        }
    };
    try {
        // Its destructor runs at the end of the try block, also when Post throws, so answerText_
        // and OnReceiveData get whatever had arrived by then. It must stay inside the block: the
        // lines after it split answerText_.
        const ReportAnswer report{*this, answer};
        // Points to a local object, so every way out of the request has to reset it before http is
        // gone.
        running_ = &http;
        http.Post();
        running_ = nullptr;
    } catch (const EHttpException& e) {
        running_ = nullptr;
        // A failure after Cancel counts as the cancellation, whatever the client threw; Query
        // catches this type.
        if (cancelled_) throw ECddbCancelled();
        RaiseInOwnWords(http, e);
    } catch (...) {
        running_ = nullptr;
        if (cancelled_) throw ECddbCancelled();
        throw;
    }
    response_ = SplitAnswerLines(answerText_);
    lastStatus_ = StatusOf(answerText_);
    return response_;
}

void TCDDBConnect::RaiseUnexpectedAnswer() const {
    throw Exception(LocalizedText("IDS_CDINFO4") + AnsiToUnicode(nettext::ServerTextExcerpt(answerText_)));
}

bool TCDDBConnect::Query(TCDDBEntry& entry) {
    const TCDInfo info;
    TCDInfo::ReadDiscAgain();
    const std::string id = info.GetDiscIdText();
    const int32_t n = info.GetTrackCount();
    std::string command = "cddb+query+" + id + "+" + std::to_string(n);
    // With two tracks the command ends in "+2", the two starts in frames and the length in
    // seconds.
    for (int32_t track = 1; track <= n; ++track) command += "+" + std::to_string(TCDInfo::MSFToFrames(info.GetTrackStart(track)));
    command += "+" + std::to_string(info.GetDiscLengthSeconds());
    try {
        SendCommand(command);
        return TakeQueryAnswer(id, entry);
    } catch (const ECddbCancelled&) {
        // Also reached when the read after the query is cancelled; other failures go on to the
        // caller.
        return false;
    }
}

bool TCDDBConnect::TakeQueryAnswer(const std::string& id, TCDDBEntry& entry) {
    switch (lastStatus_) {
    case 200:
        // The id computed here, whatever the answer names.
        return ReadEntry(SpaceField(response_.front(), 1) + "+" + id, id, entry);
    case 202:
        throw Exception(LocalizedText("IDS_CDINFO3"));
    case 210:
    case 211:
        return ChooseAndRead(id, entry);
    default:
        RaiseUnexpectedAnswer();
    }
}

bool TCDDBConnect::ChooseAndRead(const std::string& discId, TCDDBEntry& entry) {
    std::vector<std::string> matches;
    // The status line is left out, so the chooser's index 0 means the first match. A list without
    // matches counts as an unexpected answer.
    for (size_t i = 1; i < response_.size() && response_[i] != "."; ++i) matches.push_back(response_[i]);
    if (matches.empty()) RaiseUnexpectedAnswer();
    const TCddbMatchChooser& chooser = MatchChooser();
    const int32_t chosen = chooser ? chooser(matches) : -1;
    // No chooser, a negative index or one past the end all mean that nothing was chosen, and entry
    // stays as it was.
    if (chosen < 0 || chosen >= static_cast<int32_t>(matches.size())) return false;
    const std::string& line = matches[static_cast<size_t>(chosen)];
    // The server is asked by the category and id of the chosen line, "rock ab12 Some Title" giving
    // "rock+ab12", whereas cache and entry get the id of the disc itself, which may differ.
    return ReadEntry(SpaceField(line, 0) + "+" + SpaceField(line, 1), discId, entry);
}

// Returns true or throws; entry is changed only once the answer has passed the check and been
// stored.
bool TCDDBConnect::ReadEntry(const std::string& argument, const std::string& discId, TCDDBEntry& entry) {
    SendCommand("cddb+read+" + argument);
    // An answer without its closing line was cut short: never cached.
    if (lastStatus_ != 210 || !EndsWithTerminator(response_)) RaiseUnexpectedAnswer();
    FreeDBCache().Store(discId, response_);
    entry.Parse(response_, discId);
    return true;
}
