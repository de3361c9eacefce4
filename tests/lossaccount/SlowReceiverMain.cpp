// slowreceiver ADDRESS PORT RCVBUF DELAY_MS [--packet]: a UDP receiver that falls behind. It
// binds ADDRESS:PORT with a receive buffer of RCVBUF bytes, says "ready", then takes one
// datagram every DELAY_MS milliseconds until it is ended. With --packet it also holds a
// packet socket open, as a receiver that reads its stream through one does.
#include <arpa/inet.h>
#include <linux/if_ether.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: slowreceiver ADDRESS PORT RCVBUF DELAY_MS [--packet]\n");
        return 2;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int size = std::atoi(argv[3]);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[2])));
    if (::inet_pton(AF_INET, argv[1], &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "slowreceiver: cannot bind %s:%s: %s\n", argv[1], argv[2], std::strerror(errno));
        return 1;
    }
    if (argc > 5 && std::string(argv[5]) == "--packet" && ::socket(AF_PACKET, SOCK_RAW, htons(ETH_P_IP)) < 0) {
        std::fprintf(stderr, "slowreceiver: no packet socket: %s\n", std::strerror(errno));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char datagram[65536];
    for (;;) {
        ::recv(fd, datagram, sizeof datagram, 0);
        ::usleep(static_cast<useconds_t>(std::atoi(argv[4])) * 1000);
    }
}
