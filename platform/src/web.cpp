// Opening web pages with the system browser and the network reachability query.
#include "platform/web.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/log.h"

// Starts an external program to show a web page, and estimates whether the internet can be
// reached. An address is checked before it is handed to the program, and a detached thread waits
// for that program to exit. Reachability is asked in two steps, first for a route and then for a
// name lookup with a time limit. The answer is kept for ten seconds in a cache guarded by a mutex,
// and an override, when set, takes precedence over both the cache and the probe.
extern char** environ;

namespace rt::web {

namespace {

// Only the text is lowered, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
    if (url.size() > 2048) return false;
    size_t rest;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return false;
    // Spaces, control characters and bytes outside ASCII are refused, so such characters must
    // arrive percent-encoded. The unsigned type makes bytes from 0x80 up compare as large values
    // instead of negative ones.
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) return false;
    // A host must follow: not empty and not starting the path, query or fragment.
    return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#' &&
           url[rest] != '@';
}

bool openUrl(std::string_view url, const char* program) {
    std::string address(url);
    if (!isWebAddress(url)) {
        log::error("refused to open '" + log::excerpt(address) +
                   "': only http and https addresses are opened");
        return false;
    }
    // The address is one argument of its own and passes through no shell, so '&' or ';' in it has
    // no special meaning. The copy in address also supplies the terminating zero that a
    // string_view need not have.
    char* argv[] = {const_cast<char*>(program), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, which is why rc and not errno goes to
    // strerror.
    int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::error("cannot open " + address + ": " + program + ": " + std::strerror(rc));
        return false;
    }
    log::info("opening " + address + " in the browser");
    // Reap the opener when it exits so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // True means that the program was started, not that a page appeared.
    return true;
}

// --- reachability
// ----------------------------------------------------------------------------------

namespace {

struct Cache {
    std::mutex mutex;
    // Set: the answer to give without probing. Empty: use the cache or probe.
    std::optional<bool> override;
    bool known = false;
    bool answer = false;
    std::chrono::steady_clock::time_point when;
};

Cache& cache() {
    static Cache c;
    return c;
}

// Asks the kernel for a route: connecting a UDP socket sends no packet.
bool routeToPublicAddress() {
    auto tryFamily = [](int family) {
        int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        int rc;
        if (family == AF_INET) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(53);
            inet_pton(AF_INET, "8.8.8.8", &a.sin_addr);
            rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        } else {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_port = htons(53);
            inet_pton(AF_INET6, "2001:4860:4860::8888", &a.sin6_addr);
            rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        }
        ::close(fd);
        // A successful connect means that the kernel found a route for this address family.
        return rc == 0;
    };
    return tryFamily(AF_INET) || tryFamily(AF_INET6);
}

struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool resolved = false;
};

bool resolves(const std::string& host, std::chrono::milliseconds timeout) {
    auto lookup = std::make_shared<Lookup>();
    // The worker may outlive the wait; it holds its own share of the result.
    std::thread([lookup, host] {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        // getaddrinfo takes no time limit, so it runs on its own thread and the caller limits its
        // wait instead.
        bool ok = ::getaddrinfo(host.c_str(), "443", &hints, &result) == 0;
        if (result) ::freeaddrinfo(result);
        std::lock_guard lock(lookup->mutex);
        lookup->finished = true;
        lookup->resolved = ok;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    // The condition covers a worker that finished before the wait began, as well as spurious
    // wakeups. Running out of time counts as not resolving.
    lookup->done.wait_for(lock, timeout, [&] { return lookup->finished; });
    return lookup->finished && lookup->resolved;
}

bool probe() {
    // The route is checked first because it needs no traffic; without one the lookup, which can
    // take the full 1.5 seconds, is skipped.
    if (!routeToPublicAddress()) {
        log::info("network not reachable: no route to the internet");
        return false;
    }
    const char* env = std::getenv("GAME_NETWORK_PROBE_HOST");
    // An empty variable counts as unset.
    std::string host = env && *env ? env : "example.com";
    if (!resolves(host, std::chrono::milliseconds(1500))) {
        log::info("network not reachable: the name " + host + " does not resolve");
        return false;
    }
    return true;
}

}  // namespace

bool networkReachable() {
    Cache& c = cache();
    {
        // The lock covers only the look at the cache. It is released before the probe, which may
        // block, so other callers are not held up by it.
        std::lock_guard lock(c.mutex);
        if (c.override) return *c.override;
        if (c.known && std::chrono::steady_clock::now() - c.when < std::chrono::seconds(10))
            return c.answer;
    }
    bool answer = probe();
    std::lock_guard lock(c.mutex);
    c.known = true;
    c.answer = answer;
    // Taken after the probe, so that the ten seconds start when the answer is known. A negative
    // answer is kept just as long.
    c.when = std::chrono::steady_clock::now();
    return answer;
}

void setNetworkReachableOverride(std::optional<bool> answer) {
    std::lock_guard lock(cache().mutex);
    cache().override = answer;
    // Forgets the cached answer too, so that after the override is cleared the next query probes
    // afresh.
    cache().known = false;
}

}  // namespace rt::web
