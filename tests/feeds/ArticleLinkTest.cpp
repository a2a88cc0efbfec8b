#include "feeds/ArticleLink.h"

#include <gtest/gtest.h>

#include "service/ServerEndpoints.h"

namespace quarlen {
namespace {

TEST(ArticleLinkTest, EncodesLinksForTheRedirectPage) {
  struct Case {
    std::string link;
    std::string encoded;  // or the error's text
  };
  const std::vector<Case> cases = {
      {"http://news.example.org/news/item one.html?id=5&x=a b#top",
       "http://news.example.org/news/item%20one.html%3Fid%3D5%26x%3Da+b"},
      {"http://news.example.org", "http://news.example.org/"},
      {"http://user:secret@news.example.org:8080/a.html#x", "http://news.example.org:8080/a.html"},
      {"http://h/p/doc=1/x y", "http://h/p/doc%3D1%2Fx+y"},  // no "?": the query starts at "="
      {"http://h/100%*<>+\t&;.html", "http://h/100%25%2A%3C%3E%2B%09&;.html"},
      {"http://h/\xD0\x9C.html?q=\xD0\xB6", "http://h/%D0%9C.html%3Fq%3D%D0%B6"},
      {"http://h?id=5", "http://h/%3Fid%3D5"},  // the query ends the host
      {"http://h/a#frag/b?x=1", "http://h/a"},  // all after "#" is fragment
      {"http://[::1]:8421/x", "http://[::1]:8421/x"},
      {"news.example.org/x", "Protocol field is empty"},
      {"", "Protocol field is empty"},
      {"://h/x", "Protocol field is empty"},
      {"http:///x", "Host field is empty"},
      {"http://user@:80/x", "Host field is empty"},
  };
  for (const Case& c : cases) {
    std::string got;
    try {
      got = EncodeArticleLink(c.link);
    } catch (const ArticleLinkError& error) {
      got = error.what();
    }
    EXPECT_EQ(got, c.encoded) << c.link;
  }
  EXPECT_EQ(ServerEndpoints("http://127.0.0.1:8421").RedirectUrl(EncodeArticleLink("http://h/a b?c=d")),
            "http://127.0.0.1:8421/redirect/redirect.php?url=http://h/a%20b%3Fc%3Dd");
}

}  // namespace
}  // namespace quarlen
