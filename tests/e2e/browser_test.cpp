// What the site receives: the program, built for a site on loopback, hands each address to the
// shell, the shell starts a real headless browser, and the site records the request lines the
// browser sent. Every row goes through both engines the program's users run, Chromium's and
// Firefox's, and each must send the same. The text is typed into the real dialogs with real
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/browser_rig.h"
#include "tests/e2e/expected.h"
#include "tests/e2e/program_fixture.h"

namespace {

// What each engine leaves once it has read the page: Chromium prints the page as it read it,
// with the site's mark; Firefox writes a screenshot of the loaded page, a PNG file.
struct Engine {
  const char* name;
  const char* readMark;
};
const Engine kEngines[] = {
    {"chromium", "id=\"served\""},
    {"firefox", "\x89PNG\r\n\x1A\n"},
};

// The request that the site's page makes for its image: only a browser that read the page
// makes it.
constexpr char kPageReadLine[] = "GET /page-read.gif HTTP/1.1";

struct SiteRow {
  const char* typed;  // Windows-1250, as the user types it
  const char* requestLine;
};

class Browser : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    TakeRequestLines();
    TakeBrowserEnds();
  }

  // Opens the dialog the given way, types the text, waits for the field to hold as many
  // characters as it takes, and clicks the button that opens the address.
  void OpenTypeAndClick(const DialogKind& kind, OpenWay way, const std::string& typed) {
    const OpenedDialog opened = OpenDialog(kind, way);
    ASSERT_NE(opened.window, nullptr);
    TypeText(typed);
    const size_t limit = static_cast<size_t>(kind.textLimit);
    const size_t kept = typed.size() < limit ? typed.size() : limit;
    ASSERT_TRUE(WaitUntil([&] { return TextOf(opened.field).size() == kept; }))
        << "the field holds \"" << Cp1250ToUtf8(TextOf(opened.field)) << "\"";
    ASSERT_TRUE(ClickAndSeeClosed(opened.window, opened.action)) << "the dialog stayed open";
  }

  // One browser of the engine ran to its end and read the site's page, and the site got exactly
  // this request and then the page's own.
  static void ExpectSiteReceived(const Engine& engine, const std::string& requestLine) {
    std::vector<BrowserEnd> ends;
    ASSERT_TRUE(WaitUntil(
        [&] {
          ends = TakeBrowserEnds();
          return !ends.empty();
        },
        Limits::kActionMax))
        << "no " << engine.name
        << " ended; the site got: " << ::testing::PrintToString(TakeRequestLines());
    // The dialog has closed, so the shell has started every launcher the address got; another
    // one's end is in once no launcher runs.
    EXPECT_TRUE(WaitUntil([] { return !LaunchersRunning(); }, Limits::kActionMax))
        << "a browser launcher is still running";
    for (const BrowserEnd& more : TakeBrowserEnds()) {
      ends.push_back(more);
    }
    ASSERT_EQ(ends.size(), 1u) << "browsers started for one address, the first " << engine.name;
    EXPECT_EQ(ends[0].engine, engine.name);
    EXPECT_EQ(ends[0].status, "0") << engine.name << ": " << ends[0].log;
    EXPECT_NE(ends[0].page.find(engine.readMark), std::string::npos)
        << engine.name << " did not read the page: " << ends[0].page.substr(0, 400);
    EXPECT_EQ(TakeRequestLines(), (std::vector<std::string>{requestLine, kPageReadLine}))
        << "what the site got from " << engine.name;
  }

  // Opens the dialog for each engine in turn, types the row and opens its address, and checks
  // what the site got.
  template <typename OpenAndType>
  static void ForEachEngine(const std::string& requestLine, OpenAndType openAndType) {
    for (const Engine& engine : kEngines) {
      SCOPED_TRACE(engine.name);
      ASSERT_TRUE(ChooseEngine(engine.name));
      ASSERT_NO_FATAL_FAILURE(openAndType());
      ASSERT_NO_FATAL_FAILURE(ExpectSiteReceived(engine, requestLine));
    }
  }
};

TEST_F(Browser, SearchedExpressionsReachTheSiteAsABrowserSendsThem) {
  const SiteRow rows[] = {
      // The shell gets Windows-1250 bytes; Wine hands the browser Unicode, and the browser
      // sends the letters' UTF-8 bytes escaped.
      {"za\xBF\xF3\xB3\xE6 kot*", "GET /find.php?q=za%C5%BC%C3%B3%C5%82%C4%87+kot%2A HTTP/1.1"},
      {"\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF",
       "GET /find.php?q=%C4%85%C4%87%C4%99%C5%82%C5%84%C3%B3%C5%9B%C5%BA%C5%BC HTTP/1.1"},
      // Capitals are lowered as they are typed, so the site gets the small letters.
      {"\xAF\xD3\xA3W", "GET /find.php?q=%C5%BC%C3%B3%C5%82w HTTP/1.1"},
      {"kot? ma*", "GET /find.php?q=kot%3F+ma%2A HTTP/1.1"},
      {" kot ", "GET /find.php?q=+kot+ HTTP/1.1"},
      {"say \"hi\"", "GET /find.php?q=say+%22hi%22 HTTP/1.1"},
      // Left raw, a backslash before the closing quote of the browser's argument would
      // escape that quote, and the site would get a quote instead.
      {"kot\\", "GET /find.php?q=kot%5C HTTP/1.1"},
      // Thirty-one typed: the field keeps thirty, the last of them a Polish letter.
      {"abcdefghijklmnopqrstuvwxyz *?\xBF" "x",
       "GET /find.php?q=abcdefghijklmnopqrstuvwxyz+%2A%3F%C5%BC HTTP/1.1"},
  };
  for (const SiteRow& row : rows) {
    SCOPED_TRACE(Cp1250ToUtf8(row.typed));
    ASSERT_NO_FATAL_FAILURE(ForEachEngine(
        row.requestLine, [&] { OpenTypeAndClick(kSearchDialog, OpenWay::kHotkey, row.typed); }));
  }
}

TEST_F(Browser, PageNumbersReachTheSiteAsTyped) {
  const SiteRow rows[] = {
      {"12", "GET /kk.php/s,12 HTTP/1.1"},
      {"+12", "GET /kk.php/s,+12 HTTP/1.1"},
      {"$C", "GET /kk.php/s,$C HTTP/1.1"},
      {"0x0C", "GET /kk.php/s,0x0C HTTP/1.1"},
      {"xc", "GET /kk.php/s,xc HTTP/1.1"},
      // The address keeps the leading space as typed; a request line cannot hold one, so the
      // browser escapes it.
      {" 12", "GET /kk.php/s,%2012 HTTP/1.1"},
  };
  for (const SiteRow& row : rows) {
    SCOPED_TRACE(row.typed);
    ASSERT_NO_FATAL_FAILURE(ForEachEngine(
        row.requestLine, [&] { OpenTypeAndClick(kPageDialog, OpenWay::kMenu, row.typed); }));
  }
}

}  // namespace
