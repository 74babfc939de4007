// The online load run: starts one brevon-server, fills `rooms` private rooms with `people`
// headless clients each (bots take the other seats), holds them at the fixed step for the
// given time, then reports the server's CPU, tick time, memory, bandwidth per client and
// reconnects, and stops by itself.
//   online_bench SERVER [--seconds N] [--rooms N] [--people N] [--port N]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include "server/HeadlessClient.h"

namespace {

using server::HeadlessClient;
namespace asio = boost::asio;

// Fetches the server's counters with one blocking request on an io_context of its own, so the
// clients' io_context isn't touched. A failed connection leaves the map empty, and a lookup with
// [] then reads 0.
std::map<std::string, double> metrics(uint16_t port) {
    std::map<std::string, double> out;
    try {
        asio::io_context io;
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::make_address("127.0.0.1"), port});
        // Connection: close makes the server end the stream after its answer, which is what ends
        // the read loop below.
        const std::string req = "GET /metrics HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        asio::write(s, asio::buffer(req));
        std::string body;
        boost::system::error_code ec;
        char buf[4096];
        // read_some hands over whatever has arrived, so the parts are joined. The overload with ec
        // reports the normal end of stream as an error code where the other would throw.
        for (size_t n; (n = s.read_some(asio::buffer(buf), ec)) > 0 && !ec;) body.append(buf, n);
        // The counters start after the blank line that ends the headers; 4 is the length of that
        // separator. The loop below takes name and value pairs and stops at the first value that
        // isn't a number.
        std::istringstream in(body.substr(body.find("\r\n\r\n") + 4));
        std::string k;
        double v;
        while (in >> k >> v) out[k] = v;
    } catch (const std::exception&) {
    }
    return out;
}

// User and system seconds the process has used.
double cpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(f, s);
    // The second field is the program name in parentheses and may itself hold spaces or
    // parentheses, so parsing starts after the last ')'. Skipping 2 characters lands on field 3.
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    unsigned long utime = 0, stime = 0;
    // The count follows the field numbers of /proc/PID/stat, where 14 is user time and 15 system
    // time, both in clock ticks. At 100 ticks a second, 250 + 50 ticks give 3.0 s.
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoul(field);
        if (i == 15) stime = std::stoul(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Returns the rest of the line after the colon as text, unit and leading blanks included, since it
// is only printed. A process that is gone or an unknown key gives "?".
std::string status(pid_t pid, const std::string& key) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    return "?";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: online_bench SERVER [--seconds N] [--rooms N] [--people N] [--port N]\n";
        return 2;
    }
    int seconds = 600, rooms = 50, people = 10;
    uint16_t port = 18150;   // one of the ports kept for manual runs
    // Options are read in pairs: an unknown one is skipped together with its value, and a last one
    // without a value is ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (k == "--seconds") seconds = v;
        else if (k == "--rooms") rooms = v;
        else if (k == "--people") people = v;
        else if (k == "--port") port = static_cast<uint16_t>(v);
    }
    // The child turns into the server, while the parent keeps its pid to read /proc and to stop it
    // at the end.
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string portOption = "--port=" + std::to_string(port);
        // The 120 s on top cover filling the rooms and settling, so that the matches outlast the
        // measured time: 600 s of load asks for 720 s.
        const std::string match = "--match-seconds=" + std::to_string(seconds + 120);
        const std::string rooms_ = "--max-rooms=" + std::to_string(rooms + 10);
        execl(argv[1], argv[1], "--address=127.0.0.1", portOption.c_str(), match.c_str(), rooms_.c_str(),
              "--max-per-address=100000", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and stream
        // flushes copied from the parent.
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    asio::io_context io;
    std::vector<std::shared_ptr<HeadlessClient>> clients;
    int reconnects = 0, reconnectsOk = 0, refused = 0;
    // Starts a client without listing it, so that a reconnecting client can take over an existing
    // place in the list; join is the one that appends.
    auto connect = [&](net::Hello h) {
        auto c = std::make_shared<HeadlessClient>(io, "127.0.0.1", port, h, 16667);
        c->start();
        return c;
    };
    auto join = [&](net::Hello h) {
        clients.push_back(connect(h));
        return clients.back();
    };
    // The clients share this io_context and move only while it runs, so waits that must keep them
    // playing go through here and not through sleep_for. An io_context that ran out of work stays
    // stopped until restart.
    auto runFor = [&](std::chrono::milliseconds d) {
        io.restart();
        io.run_for(d);
    };
    // Each room needs its host first, because the others join by the code in the host's welcome.
    // With 10 people that is one host and nine joiners.
    for (int r = 0; r < rooms; ++r) {
        auto host = join(net::Hello{.intent = net::Intent::CreatePrivate, .name = 1, .skin = 1});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!host->state.welcome() && std::chrono::steady_clock::now() < until) runFor(std::chrono::milliseconds(5));
        if (!host->state.welcome()) {
            std::cerr << "online_bench: no room " << r << "\n";
            // The server is a separate process and would go on running after this early return.
            kill(pid, SIGKILL);
            return 1;
        }
        // Skins stay within 1 to 16: p = 15 gives 16 and p = 16 starts again at 1.
        for (int p = 1; p < people; ++p)
            join(net::Hello{.intent = net::Intent::JoinCode, .code = host->state.welcome()->code,
                            .name = static_cast<uint8_t>(p + 1), .skin = static_cast<uint8_t>(p % 16 + 1)});
    }
    // Lets the last joins settle before the starting figures are taken, as the rates below are
    // differences from them.
    runFor(std::chrono::seconds(2));
    auto m0 = metrics(port);
    const double cpu0 = cpuSeconds(pid);
    const auto t0 = std::chrono::steady_clock::now();

    // Every ten seconds a client drops and comes back with its token.
    const auto end = t0 + std::chrono::seconds(seconds);
    size_t next = 0;
    while (std::chrono::steady_clock::now() < end) {
        // A run shorter than ten seconds waits just its own length before its one reconnect.
        runFor(std::chrono::seconds(std::min(10, seconds)));
        // Takes the clients in turn. The reference lets the new client replace the old one in
        // place, so the list keeps its size for the averages and the final check.
        std::shared_ptr<HeadlessClient>& c = clients[next++ % clients.size()];
        if (!c->state.welcome() || c->closed) continue;
        // Copied, because the code and token are needed after the old client is closed.
        const net::Welcome w = *c->state.welcome();
        c->close();
        runFor(std::chrono::milliseconds(200));
        ++reconnects;
        c = connect(net::Hello{.intent = net::Intent::Reconnect, .code = w.code, .name = 1, .token = w.token});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        // Success means a view has arrived; a refusal or three seconds without one leaves
        // reconnectsOk behind reconnects.
        while (!c->state.view() && !c->state.refused() && std::chrono::steady_clock::now() < until)
            runFor(std::chrono::milliseconds(5));
        if (c->state.view()) ++reconnectsOk;
    }
    // The last round can run past the end time, so rates divide by the measured time and not by
    // the seconds asked for.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpuSeconds(pid) - cpu0;
    auto m1 = metrics(port);
    int live = 0;
    for (auto& c : clients) {
        if (!c->closed) ++live;
        if (c->state.refused()) ++refused;
    }
    const double n = static_cast<double>(clients.size());
    // Bytes per client and second: 3,000,000,000 bytes over 500 clients and 600 s are 10,000,
    // printed as 10.00 KB/s.
    const double down = (m1["bytes_down"] - m0["bytes_down"]) / n / wall;
    const double up = (m1["bytes_up"] - m0["bytes_up"]) / n / wall;
    std::printf("online load: %d rooms x 20 balls, %d headless clients (%d still playing), %.0f s\n", rooms,
                static_cast<int>(clients.size()), live, wall);
    std::printf("  server CPU          %.2f cores\n", cpu / wall);
    // The counter is divided by the rooms as well: 3000 steps a second over 50 rooms print as
    // 60.0.
    std::printf("  steps a second      %.1f per room (the fixed step: 60)\n", (m1["ticks"] - m0["ticks"]) / wall / rooms);
    // Percentiles can't be subtracted like counters, so these come from the last reading alone.
    std::printf("  tick p99            %.2f ms (a room's step with its snapshots, last 4096)\n", m1["tick_p99_us"] / 1000.0);
    std::printf("  tick CPU p99        %.2f ms (the same in processor time)\n", m1["tick_cpu_p99_us"] / 1000.0);
    std::printf("  late p99            %.2f ms (a room's step after its time, last 4096)\n", m1["late_p99_us"] / 1000.0);
    // Has to be read while the server is still alive, before the signals below.
    std::printf("  memory (RSS / peak) %s / %s\n", status(pid, "VmRSS").c_str(), status(pid, "VmHWM").c_str());
    std::printf("  per client down     %.2f KB/s\n", down / 1000.0);
    std::printf("  per client up       %.2f KB/s\n", up / 1000.0);
    std::printf("  reconnects          %d of %d\n", reconnectsOk, reconnects);
    std::printf("  dropped by server   %.0f\n", m1["dropped"] - m0["dropped"]);
    kill(pid, SIGTERM);
    // Drains: the rooms play out their match; the run does not wait for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGKILL);
    // Collects the killed child so that it doesn't stay behind as a zombie.
    waitpid(pid, nullptr, 0);
    // The exit code lets a script judge the run: one closed client or one failed reconnect makes
    // it 1.
    const bool ok = live == static_cast<int>(clients.size()) && reconnectsOk == reconnects;
    return ok ? 0 : 1;
}
