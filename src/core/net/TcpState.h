#pragma once

#include <string_view>

// TCP connection states numbered as the net state page knows them (1 closed, 2 listen,
// 3 SYN sent, 4 SYN received, 5 established, 6 FIN wait 1, 7 FIN wait 2, 8 close wait,
// 9 closing, 10 last ACK, 11 time wait, 12 delete TCB); 0 for a state we do not know.
constexpr int kTcpStateListen = 2;

// The page's number for a state as the Linux kernel numbers it in /proc/net/tcp.
int TcpStateFromLinux(int linuxState);

// The language key whose text shows a state number. A number outside 1 to 12 gets a key
// that no language file holds, so it shows the lookup's missing-key text, like state 4.
std::string_view TcpStateKey(int state);
