// The network settings dialog: its form, the file it keeps, and its controls as
// the live settings of every request.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "net/HttpClient.h"
#include "settings/ui/SpinEdit.h"
#include "settings/ui/TfrmNetworkSettings.h"
#include "tests/support/FakePorts.h"
#include "tests/support/LoopbackHttpServer.h"

namespace quarlen {
namespace {

namespace fs = std::filesystem;

const std::string Header = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n";
const std::string Stored = Header +
                           "<Configuration>\r\n"
                           "  <UseProxy>TRUE</UseProxy>\r\n"
                           "  <UseProxyAuthentication>TRUE</UseProxyAuthentication>\r\n"
                           "  <Hostname>127.0.0.1</Hostname>\r\n"
                           "  <Port>3128</Port>\r\n"
                           "  <Username>trader</Username>\r\n"
                           "  <Password>secret</Password>\r\n"
                           "</Configuration>\r\n";

class NetworkSettingsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/network-dialog-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    path_ = (folder_ / "KVTNetworkSettings.xml").string();
  }
  void TearDown() override {
    dialog_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  TfrmNetworkSettings& Create() {
    dialog_ = std::make_unique<TfrmNetworkSettings>(
        path_, [this](const std::string& m) { errors_.push_back(m); }, run_);
    return *dialog_;
  }
  void WriteFile(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string Content() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  unsigned Mode() const {
    struct stat info {};
    return ::stat(path_.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
  }
  // Runs fn once the modal loop of exec() is going.
  int RunModal(TfrmNetworkSettings& d, std::function<void()> fn) {
    QTimer::singleShot(0, &d, std::move(fn));
    return d.ShowModal();
  }

  fs::path folder_;
  std::string path_;
  std::vector<std::string> errors_;
  test::FakeCommandRunner run_;
  std::unique_ptr<TfrmNetworkSettings> dialog_;
};

TEST_F(NetworkSettingsDialog, FormHasTheSixControlsAndTheirTexts) {
  auto& d = Create();
  EXPECT_EQ(d.windowTitle(), "Network Settings");
  EXPECT_EQ(d.size(), QSize(359, 338));
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_EQ(d.cbUseProxy->text(), "&Use Proxy");
  EXPECT_EQ(d.cbUseProxyAuthentication->text(), "Use Proxy &Authentication");
  EXPECT_EQ(d.grpProxyServer->title(), "Proxy Server");
  EXPECT_EQ(d.grpProxyAuthentication->title(), "Proxy Authentication");
  EXPECT_EQ(d.btnOk->text(), "&OK");
  EXPECT_EQ(d.btnCancel->text(), "&Cancel");
  EXPECT_TRUE(d.txtHostname->parentWidget() == d.grpProxyServer && d.spinPort->parentWidget() == d.grpProxyServer);
  EXPECT_TRUE(d.txtUsername->parentWidget() == d.grpProxyAuthentication &&
              d.txtPassword->parentWidget() == d.grpProxyAuthentication);
  QStringList labels;
  for (const QLabel* label : d.findChildren<QLabel*>()) labels << label->text();
  EXPECT_EQ(labels, QStringList({"&Hostname:", "&Port:", "User&name:", "Pass&word:"}));

  // The password shows one "*" per character.
  EXPECT_EQ(d.txtPassword->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d.txtPassword->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, d.txtPassword), '*');
  d.txtPassword->setText("abc");
  EXPECT_EQ(d.txtPassword->displayText(), "***");

  // Top to bottom in the order of the form.
  d.show();
  const QWidget* order[] = {d.cbUseProxy, d.grpProxyServer, d.cbUseProxyAuthentication, d.grpProxyAuthentication,
                            d.btnOk};
  for (int i = 1; i < 5; ++i) EXPECT_LT(order[i - 1]->geometry().top(), order[i]->geometry().top()) << i;
  EXPECT_LE(d.btnOk->geometry().bottom(), 338);
}

TEST_F(NetworkSettingsDialog, FirstRunShowsDefaultsAndCreatesNoFile) {
  auto& d = Create();
  EXPECT_EQ(d.CurrentProxySettings(), ProxySettings{});
  EXPECT_EQ(d.spinPort->text(), "0");  // the design value 8080 never survives
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(NetworkSettingsDialog, OkStoresInOrderOwnerOnlyAndClosesAccepted) {
  auto& d = Create();
  const int result = RunModal(d, [&] {
    d.cbUseProxy->setChecked(true);
    d.cbUseProxyAuthentication->setChecked(true);
    d.txtHostname->setText("127.0.0.1");
    d.spinPort->SetValue(3128);
    d.txtUsername->setText("trader");
    d.txtPassword->setText("secret");
    QTest::mouseClick(d.btnOk, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(Content(), Stored);
  EXPECT_EQ(Mode(), 0600u);

  // Empty texts are written as empty elements and kept exactly as typed.
  d.txtHostname->setText("");
  d.txtUsername->setText(" spaced ");
  d.txtPassword->setText("");
  d.btnOkClick();
  EXPECT_NE(
      Content().find("  <Hostname/>\r\n  <Port>3128</Port>\r\n  <Username> spaced </Username>\r\n  <Password/>\r\n"),
      std::string::npos)
      << Content();
}

TEST_F(NetworkSettingsDialog, ExistingReadableFileBecomesOwnerOnlyOnSave) {
  WriteFile(Stored);
  ::chmod(path_.c_str(), 0644);
  auto& d = Create();
  EXPECT_EQ(d.CurrentProxySettings(), (ProxySettings{true, true, "127.0.0.1", 3128, "trader", "secret"}));
  d.btnOkClick();
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(Content(), Stored);
}

TEST_F(NetworkSettingsDialog, CancelRestoresStoredValuesAndFrameCloseKeepsEdits) {
  WriteFile(Stored);
  auto& d = Create();
  int result = RunModal(d, [&] {
    d.txtHostname->setText("edited.example");
    d.cbUseProxy->setChecked(false);
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(d.CurrentProxySettings().hostname, "127.0.0.1");
  EXPECT_TRUE(d.CurrentProxySettings().useProxy);

  result = RunModal(d, [&] {
    d.txtHostname->setText("edited.example");
    d.spinPort->clear();                  // an empty port reads as 0
    QTest::keyClick(&d, Qt::Key_Escape);  // Escape does not close it
    EXPECT_TRUE(d.isVisible());
    d.close();  // the window frame
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(d.CurrentProxySettings().hostname, "edited.example");
  EXPECT_EQ(d.CurrentProxySettings().port, 0);
  EXPECT_EQ(Content(), Stored);
}

// A timer request while the dialog is open uses the edits; after "Cancel" the stored values again.
TEST_F(NetworkSettingsDialog, RequestsUseTheLiveControls) {
  using testhttp::Reply;
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
  testhttp::LoopbackHttpServer storedProxy({Reply(ok)});
  testhttp::LoopbackHttpServer editedProxy({Reply(ok)});
  WriteFile(Stored);
  auto& d = Create();
  d.spinPort->SetValue(storedProxy.Port());
  d.btnOkClick();

  const std::string agent = MakeUserAgent("1.2.5.149", "Test System");
  THttpClient client(THttpClientKind::MainClient, nullptr);
  std::string during;
  RunModal(d, [&] {
    d.spinPort->SetValue(editedProxy.Port());
    d.cbUseProxyAuthentication->setChecked(false);
    ApplyHttpProfile(client, agent, d);
    during = client.Get("http://feeds.example/feeds/messenger4.xml.win-1251");
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(during, "ok");
  ApplyHttpProfile(client, agent, d);
  EXPECT_EQ(client.Get("http://feeds.example/feeds/messenger4.xml.win-1251"), "ok");

  const std::string start =
      "GET http://feeds.example:80/feeds/messenger4.xml.win-1251 HTTP/1.1\r\nContent-Type: text/html\r\n"
      "Cache-control: no-cache\r\nHost: feeds.example\r\nAccept: text/html, */*\r\nUser-Agent: " +
      agent + "\r\n";
  ASSERT_EQ(editedProxy.Heads().size(), 1u);
  EXPECT_EQ(editedProxy.Heads()[0], start + "\r\n");
  ASSERT_EQ(storedProxy.Heads().size(), 1u);
  EXPECT_EQ(storedProxy.Heads()[0], start + "Proxy-Authorization: Basic dHJhZGVyOnNlY3JldA==\r\n\r\n");
}

}  // namespace
}  // namespace quarlen
