// The HTTP client against the loopback server: many small requests one after
// the other (connection, request, answer and close each time), one large
// download with the longest time the thread's other events had to wait, a
// hostile server's endless header (how soon the request fails) and an endless
// body (how far past its time limit the request ends), and the memory a
// request set up as the CDDB lookup sets it up takes against hostile servers
// (target: the peak grows by at most 4 MB, the answer's 1 MiB cap and the
// header's 64 KiB among it, whatever the server sends).
#include "cd/lookup/CDDBConnect.h"
#include "cd/net/HttpClient.h"

#include "support/loopback/LoopbackServers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

// A response stream that only counts, so the download measures the network path.
class CountingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Write(const void*, int64_t count) override {
        written += count;
        return count;
    }
    int64_t Seek(int64_t, SeekOrigin) override { return written; }
    void SetSize(int64_t) override {}
    int64_t written = 0;
};

void Get(THttpClient& client, const std::string& url, int64_t expected, CountingStream& stream) {
    client.URL = url;
    stream.written = 0;
    client.RequestAndWait(THttpRequest::hrGet);
    if (stream.written != expected) throw std::runtime_error("short body");
}

void BM_ThousandSequentialGetsOf10KB(benchmark::State& state) {
    loopback::LoopbackHttpServer server;
    THttpClient client;
    CountingStream stream;
    client.ResponseStream = &stream;
    const std::string url = server.Url("/length/10240");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) Get(client, url, 10240, stream);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ThousandSequentialGetsOf10KB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A client that downloads 100 MB from its own server.
struct Download {
    static constexpr int64_t kSize = 100 * 1024 * 1024;
    Download() { client.ResponseStream = &stream; }
    void Run() { Get(client, server.Url("/length/" + std::to_string(kSize)), kSize, stream); }
    loopback::LoopbackHttpServer server;
    THttpClient client;
    CountingStream stream;
};

void BM_Download100MB(benchmark::State& state) {
    Download download;
    for (auto _ : state) download.Run();
    state.SetBytesProcessed(state.iterations() * Download::kSize);
}
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest pause of a 5 ms timer while the body streams in: how long a
// window would wait for its turn.
void BM_Download100MBLongestEventPause(benchmark::State& state) {
    Download download;
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        ticker.start(5);
        clock.start();
        download.Run();
    }
    state.counters["longest_pause_ms"] = static_cast<double>(longest);
}
BENCHMARK(BM_Download100MBLongestEventPause)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Requests that a hostile server would keep going: the time until they fail.
void HostileRequest(benchmark::State& state, const char* path, int32_t timeLimit) {
    loopback::LoopbackHttpServer server;
    THttpClient client;
    CountingStream stream;
    client.ResponseStream = &stream;
    client.TimeLimit = timeLimit;
    client.URL = server.Url(path);
    for (auto _ : state) {
        try {
            client.RequestAndWait(THttpRequest::hrGet);
        } catch (const EHttpException&) {
        }
        if (client.StatusCode() != 404) throw std::runtime_error("the request did not fail");
    }
    state.counters["header_lines_kept"] = static_cast<double>(client.ResponseHeaderLines().size());
}

void BM_EndlessHeaderFails(benchmark::State& state) { HostileRequest(state, "/flood", 30000); }
BENCHMARK(BM_EndlessHeaderFails)->Unit(benchmark::kMillisecond)->UseRealTime();

// Against a time limit of 3 s: the whole time is the limit and its overshoot.
void BM_EndlessBodyEndsAtTheTimeLimit(benchmark::State& state) { HostileRequest(state, "/endless", 3000); }
BENCHMARK(BM_EndlessBodyEndsAtTheTimeLimit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A value of /proc/self/status in kB ("VmRSS", "VmHWM"); 0 where there is none.
int64_t StatusKB(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
    return 0;
}

// The highest resident memory of the process above what it held at the start
// of the measure; the kernel's peak is reset at the start (clear_refs 5).
class PeakGrowth {
public:
    PeakGrowth() {
        std::ofstream("/proc/self/clear_refs") << "5";
        startKB_ = StatusKB("VmRSS");
    }
    double MB() const { return static_cast<double>(StatusKB("VmHWM") - startKB_) / 1024.0; }

private:
    int64_t startKB_;
};

// One request as the CDDB lookup makes it (its answer cap, its time limit,
// the answer kept in memory) against a hostile server: the growth of the
// peak memory until it fails.
void HostileAnswerMemory(benchmark::State& state, const char* path) {
    loopback::LoopbackHttpServer server;
    double peakMB = 0;
    for (auto _ : state) {
        THttpClient client;
        TMemoryStream answer;
        client.MaxResponseBytes = kMaxCddbAnswerBytes;
        client.ResponseStream = &answer;
        client.URL = server.Url(path);
        const PeakGrowth peak;
        try {
            client.RequestAndWait(THttpRequest::hrGet);
        } catch (const EHttpException&) {
        }
        if (client.StatusCode() != 404) throw std::runtime_error("the request did not fail");
        peakMB = std::max(peakMB, peak.MB());
    }
    state.counters["peak_growth_MB"] = peakMB;
}

void BM_EndlessHeaderMemory(benchmark::State& state) { HostileAnswerMemory(state, "/flood"); }
BENCHMARK(BM_EndlessHeaderMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_EndlessBodyMemory(benchmark::State& state) { HostileAnswerMemory(state, "/endless"); }
BENCHMARK(BM_EndlessBodyMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A body of 1 GB with its length announced.
void BM_HugeAnnouncedBodyMemory(benchmark::State& state) { HostileAnswerMemory(state, "/length/1000000000"); }
BENCHMARK(BM_HugeAnnouncedBodyMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
