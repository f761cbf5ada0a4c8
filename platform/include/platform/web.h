// The web: opening a page in the system browser, and whether the network can be reached.
#pragma once

#include <optional>
#include <string_view>

namespace rt::web {

/// Whether `url` is an address this program opens: "http://" or "https://" (any case) followed
/// by a host, at most 2048 bytes, with no spaces, control characters or non-ASCII bytes.
bool isWebAddress(std::string_view url);

/// Opens `url` in the system browser by starting `program` (xdg-open) with the address as its one
/// argument; no shell is involved. Anything but an http or https address is refused and logged.
/// Answers whether the program was started (the browser itself may still fail later).
bool openUrl(std::string_view url, const char* program = "xdg-open");

/// Whether the internet can be reached. It checks, in order, and answers false at the first
/// failure (logged at information level):
///  1. the machine has a route to a public address (a UDP socket is connected to one, which
///     sends nothing, so only the routing table is asked);
///  2. the name service resolves a public name (GAME_NETWORK_PROBE_HOST, "example.com" by
///     default) within 1.5 seconds; a lookup still running then counts as unreachable.
/// No packet goes to any host but the configured name server. The answer is kept for 10
/// seconds so that a screen that asks on every opening does not wait each time.
bool networkReachable();

/// Makes networkReachable() answer `answer` without looking (tests); std::nullopt looks again.
void setNetworkReachableOverride(std::optional<bool> answer);

}  // namespace rt::web
