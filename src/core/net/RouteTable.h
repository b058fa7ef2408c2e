#pragma once

#include <optional>
#include <string>
#include <string_view>

// The first default gateway of an adapter, read from the text of /proc/net/route: the first
// route through that interface to 0.0.0.0/0 that is up and goes through a gateway. The
// kernel lists routes to the same destination by rising metric, so the first is the one in
// use. Nothing when the adapter has no default route.
std::optional<std::string> DefaultGateway(std::string_view routeText,
                                          std::string_view interfaceName);
