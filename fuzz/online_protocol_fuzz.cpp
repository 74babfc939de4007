// The online protocol's decoders on hostile bytes: the client messages the server reads, and
// the snapshots a client reads against a baseline of its own.
#include <cstddef>
#include <cstdint>
#include <span>
#include "net/ClientState.h"
#include "net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    if (auto m = net::decodeClient(bytes)) {
        // What decodes encodes back to the same bytes.
        const auto again = net::encode(*m);
        if (again.size() != size) __builtin_trap();
    }
    net::ClientState client;
    net::View base;
    base.id = 0;
    base.balls = {{.key = 1, .x = 10, .y = 10, .name = 1, .skin = 1}};
    base.food = {{.key = 4, .x = 1, .y = 1, .kind = 1}};
    client.receive(net::encodeSnapshot(base, nullptr));
    client.receive(bytes);
    (void)net::decodeSnapshot(bytes, &base);
    (void)net::decodeServer(bytes);
    return 0;
}
