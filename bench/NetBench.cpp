// The HTTP client against the loopback server: many small requests one after
// the other (connection, request, answer and close each time), one large
// download with the longest time the thread's other events had to wait, a
// hostile server's endless header (how soon the request fails) and an endless
// body (how far past its time limit the request ends).
#include "cd/net/HttpClient.h"

#include "support/loopback/LoopbackServers.h"

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <stdexcept>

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

}  // namespace
