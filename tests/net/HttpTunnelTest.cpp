// The CONNECT request an https request sends through a proxy, the proxy's
// answers to it, and the Host and target each scheme gets.
#include "net/HttpTunnel.h"

#include <gtest/gtest.h>

#include "net/HttpError.h"

namespace quarlen {
namespace {

TEST(HttpTunnel, UrlGivesHostHeaderAndTunnelAuthority) {
  struct Case {
    const char* url;
    const char* hostHeader;
    const char* authority;
  };
  const Case cases[] = {
      {"http://news.example/feed", "news.example", "news.example:80"},
      {"http://news.example:443/feed", "news.example:443", "news.example:443"},
      {"https://news.example/feed", "news.example", "news.example:443"},
      {"HTTPS://news.example:443", "news.example", "news.example:443"},
      {"https://news.example:80/", "news.example:80", "news.example:80"},
      {"https://[::1]:8443/x", "[::1]:8443", "[::1]:8443"},
      {"https://127.0.0.1:8443/x", "127.0.0.1:8443", "127.0.0.1:8443"},
  };
  for (const Case& c : cases) {
    const HttpUrl url = ParseHttpUrl(c.url);
    EXPECT_EQ(url.HostHeader(), c.hostHeader) << c.url;
    EXPECT_EQ(url.Authority(), c.authority) << c.url;
  }
}

TEST(HttpTunnel, ConnectRequestBytes) {
  struct Case {
    const char* url;
    const char* agent;
    const char* user;  // nullptr: no authentication
    const char* expected;
  };
  const Case cases[] = {
      {"https://news.example/feeds/x.xml", "Quarlen 1.2", nullptr,
       "CONNECT news.example:443 HTTP/1.1\r\nHost: news.example:443\r\nUser-Agent: Quarlen 1.2\r\n\r\n"},
      {"https://127.0.0.1:8443/ping.php?version=1", "", nullptr,
       "CONNECT 127.0.0.1:8443 HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n\r\n"},
      {"https://[::1]/", "A", "trader",
       "CONNECT [::1]:443 HTTP/1.1\r\nHost: [::1]:443\r\nUser-Agent: A\r\n"
       "Proxy-Authorization: Basic dHJhZGVyOnMzY3JldA==\r\n\r\n"},
  };
  for (const Case& c : cases) {
    HttpConnectRequest request{ParseHttpUrl(c.url), c.agent, std::nullopt, "s3cret"};
    if (c.user) request.proxyUserName = c.user;
    EXPECT_EQ(BuildConnectRequest(request), c.expected) << c.url;
  }
  HttpConnectRequest injected{ParseHttpUrl("https://news.example/"), "A\r\nX-Evil: 1", std::nullopt, ""};
  EXPECT_THROW(BuildConnectRequest(injected), HttpError);
}

TEST(HttpTunnel, ProxyRepliesOpenOrRefuseTheTunnel) {
  struct Case {
    std::string received;
    bool complete;
    std::size_t headerSize;
    const char* failure;  // nullptr: the tunnel is open (or the reply not complete yet)
  };
  const std::string refused = "The proxy refused the connection to news.example:443: ";
  const Case cases[] = {
      {"HTTP/1.1 200 Connection established\r\n\r\n", true, 39, nullptr},
      {"HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n", true, 55, nullptr},
      {"HTTP/1.0 200 OK\n\n", true, 17, nullptr},
      {"HTTP/1.1 200 Connection established\r\n", false, 0, nullptr},
      {"HTT", false, 0, nullptr},
      {"HTTP/1.1 403 Access violation\r\nContent-Length: 5\r\n\r\nno!!!", true, 52, "HTTP/1.1 403 Access violation"},
      {"HTTP/1.0 407 Proxy Authentication Required\r\n\r\n", true, 46, "HTTP/1.0 407 Proxy Authentication Required"},
      {"HTTP/1.1 302 Found\r\nLocation: http://portal/\r\n\r\n", true, 48, "HTTP/1.1 302 Found"},
  };
  for (const Case& c : cases) {
    const TunnelReply reply = ReadTunnelReply(c.received);
    EXPECT_EQ(reply.complete, c.complete) << c.received;
    EXPECT_EQ(reply.headerSize, c.headerSize) << c.received;
    if (!c.complete) continue;
    try {
      CheckTunnelOpened(reply, "news.example:443");
      EXPECT_EQ(c.failure, nullptr) << c.received;
    } catch (const HttpError& e) {
      EXPECT_EQ(e.what(), refused + (c.failure ? c.failure : "(opened)")) << c.received;
    }
  }
  for (const std::string& bad :
       std::vector<std::string>{"SSH-2.0-OpenSSH\r\n", "HTTP/1.1 2x0 OK\r\n\r\n", "garbage", "HTTP/1.1\r\n\r\n",
                                "HTTP/1.1 200 OK\r\n" + std::string(70000, 'x')}) {
    EXPECT_THROW(ReadTunnelReply(bad), HttpError) << bad.substr(0, 20);
  }
}

}  // namespace
}  // namespace quarlen
