// Batch records as the CLI and the window write them: CSV (RFC 4180, with
// the formula guard), TSV and JSON lines.
#include <gtest/gtest.h>

#include <string>

#include "lookups/record_formats.h"

namespace gavrel {
namespace {

// CsvField quotes a field only when it holds a comma, a double quote, CR or LF, and it doubles
// every inner quote, so a,"b" becomes "a,""b""". With protect set, a field whose first character
// is =, +, -, @, tab or CR gets a leading single quote before quoting is decided. That is why
// "\rx" comes out both guarded and quoted, "\tx" only guarded, and "a=1" is left alone.
TEST(RecordFormats, CsvQuotesAsRfc4180AndGuardsFormulas) {
  struct Case {
    const char* name;
    std::string value;
    bool protect;
    std::string want;
  };
  const Case cases[] = {
      {"plain", "abc", true, "abc"},
      {"comma and quote", "a,\"b\"", false, "\"a,\"\"b\"\"\""},
      {"line end", "a\r\nb", false, "\"a\r\nb\""},
      {"formula", "=HYPERLINK(\"x\")", true, "\"'=HYPERLINK(\"\"x\"\")\""},
      {"plus", "+1", true, "'+1"},
      {"minus", "-1", true, "'-1"},
      {"at", "@SUM(A1)", true, "'@SUM(A1)"},
      {"tab first", "\tx", true, "'\tx"},
      {"CR first", "\rx", true, "\"'\rx\""},
      {"guard off", "=1+1", false, "=1+1"},
      {"later sign is fine", "a=1", true, "a=1"},
      {"empty", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvField(c.value, c.protect), c.want);
    // What the resumed file reads back is the value itself.
    if (c.want.starts_with("'")) {
      // This round trip is checked only where the expected field starts with the guard. The quoted
      // formula case starts with a double quote, so it is skipped here.
      EXPECT_EQ(CsvUnprotect(c.want), c.value);
    }
  }
  EXPECT_EQ(CsvUnprotect("'plain"), "'plain");  // no formula after it: kept
}

// The one record shows the same values written three ways. The CSV header starts with a UTF-8 byte
// order mark, CSV lines end in CRLF, and only CSV guards "-x". TSV writes the tab as backslash-t
// and adds no quotes. JSON has no header and escapes both the tab and the quotes.
TEST(RecordFormats, OneRecordInEachFormat) {
  const BatchRecord record{.input = "https://mp.weixin.qq.com/s/a",
                           .status = LookupStatus::kNetworkFailure,
                           .values = {"-x", "tab\there, \"q\""}};
  struct Case {
    RecordFormat format;
    std::string header, line;
  };
  const Case cases[] = {
      {RecordFormat::kCsv, "\xEF\xBB\xBFinput,status,permanent_link,detail\r\n",
       "https://mp.weixin.qq.com/s/a,network_failure,'-x,\"tab\there, \"\"q\"\"\"\r\n"},
      {RecordFormat::kTsv, "input\tstatus\tpermanent_link\tdetail\n",
       "https://mp.weixin.qq.com/s/a\tnetwork_failure\t-x\ttab\\there, \"q\"\n"},
      {RecordFormat::kJson, "",
       "{\"input\":\"https://mp.weixin.qq.com/s/a\",\"status\":\"network_failure\","
       "\"permanent_link\":\"-x\",\"detail\":\"tab\\there, \\\"q\\\"\"}\n"},
  };
  for (const Case& c : cases) {
    // The cast makes gtest print the format as a number in the trace.
    SCOPED_TRACE(static_cast<int>(c.format));
    EXPECT_EQ(FormatHeader(c.format, BatchTool::kResolve), c.header);
    EXPECT_EQ(FormatRecord(c.format, BatchTool::kResolve, record), c.line);
  }
}

}  // namespace
}  // namespace gavrel
