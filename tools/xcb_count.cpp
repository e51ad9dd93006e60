// Preloaded into a program (LD_PRELOAD) by tools/measure_input.py: counts, on the program's X connection, the
// round trips (a wait for a reply or a checked request's answer) with the time the program spent blocked in
// them, and the writes to the connection's socket with their bytes. The counters live in the file named by
// LUSTREL_XCB_COUNT, which the tool reads while the program runs: eight little-endian 64-bit words, below.

#include <xcb/xcb.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <string_view>

namespace {

enum Counter { kRoundTrips, kBlockedNs, kWrites, kWriteBytes, kCount = 8 };

std::atomic<uint64_t>* Counters()
{
    static std::atomic<uint64_t>* counters = [] {
        static std::atomic<uint64_t> unshared[kCount];
        const char* path = std::getenv("LUSTREL_XCB_COUNT");
        if (!path) return unshared;
        const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd == -1 || ftruncate(fd, sizeof unshared) != 0) return unshared;
        void* mapped = mmap(nullptr, sizeof unshared, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return mapped == MAP_FAILED ? unshared : static_cast<std::atomic<uint64_t>*>(mapped);
    }();
    return counters;
}

void Add(Counter counter, uint64_t amount) { Counters()[counter].fetch_add(amount, std::memory_order_relaxed); }

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The program's X connection: the socket whose peer is an X server's (its name holds ".X11-unix"), learnt on the
// first write to it; other sockets (a session bus, say) are not counted.
bool ToXServer(int fd)
{
    static std::atomic<int> known{-1};
    if (fd == known.load(std::memory_order_relaxed)) return true;
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sun_family != AF_UNIX)
        return false;
    const size_t pathLength = length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
    const std::string_view path(address.sun_path, std::min(pathLength, sizeof address.sun_path));
    if (path.find(".X11-unix") == std::string_view::npos) return false;
    known.store(fd, std::memory_order_relaxed);
    return true;
}

template <typename Call>
auto Timed(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    Add(kRoundTrips, 1);
    Add(kBlockedNs, uint64_t(std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count()));
    return result;
}

} // namespace

extern "C" {

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e)
{
    static auto next = Next<void* (*)(xcb_connection_t*, unsigned int, xcb_generic_error_t**)>(__func__);
    return Timed([&] { return next(c, request, e); });
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e)
{
    static auto next = Next<void* (*)(xcb_connection_t*, uint64_t, xcb_generic_error_t**)>(__func__);
    return Timed([&] { return next(c, request, e); });
}

xcb_generic_error_t* xcb_request_check(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    static auto next = Next<xcb_generic_error_t* (*)(xcb_connection_t*, xcb_void_cookie_t)>(__func__);
    return Timed([&] { return next(c, cookie); });
}

ssize_t writev(int fd, const iovec* iov, int count)
{
    static auto next = Next<ssize_t (*)(int, const iovec*, int)>(__func__);
    const ssize_t written = next(fd, iov, count);
    if (written > 0 && ToXServer(fd)) {
        Add(kWrites, 1);
        Add(kWriteBytes, uint64_t(written));
    }
    return written;
}

ssize_t sendmsg(int fd, const msghdr* message, int flags)
{
    static auto next = Next<ssize_t (*)(int, const msghdr*, int)>(__func__);
    const ssize_t written = next(fd, message, flags);
    if (written > 0 && ToXServer(fd)) {
        Add(kWrites, 1);
        Add(kWriteBytes, uint64_t(written));
    }
    return written;
}

} // extern "C"
