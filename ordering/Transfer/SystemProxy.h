#pragma once
// The proxy of the system's Internet settings: on this platform the environment variables
// "http_proxy" (the proxy) and "no_proxy" (the bypass list).
#include <string>
#include <string_view>

// Host and port of a proxy setting as "host", "host:port" or a URL
// ("http://user:secret@host:port/"): the scheme, a logon and a path are left out; a port
// that is not a number gives 80, no port gives 80; an empty setting gives host "" and port 0.
// An IPv6 address stands in brackets ("[::1]:3128") and keeps them.
void ParseProxySetting(std::string_view setting, std::string& host, int& port);

// The system proxy. When no setting exists the outputs stay as they were.
void GetSystemProxy(std::string& host, std::string& bypass, int& port);
