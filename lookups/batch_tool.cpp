// lookups/batch_tool.cpp
#include "lookups/batch_tool.h"

#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

// The UTF-8 input is converted to the code page for the lookup, while record.input keeps the bytes
// as given. The two values follow the resolve columns: the permanent link, then the detail.
BatchRecord ResolveRecord(std::string_view input, const FetchSettings& settings) {
  const ShortLinkResult got = ResolveShortLink(Utf8ToText(input), settings);
  BatchRecord record{.input = std::string(input), .status = got.status, .values = {},
                     .failure = got.failure};
  record.values.push_back(TextToUtf8(got.link));
  record.values.push_back(TextToUtf8(got.networkDetail));
  return record;
}

}  // namespace

// The six account fields come before the eight detail fields, which is the article column order
// from original_id to detail. Reordering this list shifts every column written. Status and failure
// come from the details, not from the account.
BatchRecord ArticleRecordOf(std::string_view input, const ArticleLookup& got) {
  const ArticleAccount& a = got.account;
  const ArticleDetails& d = got.details;
  BatchRecord record{.input = std::string(input), .status = d.status, .values = {},
                     .failure = d.failure};
  for (const Text* value :
       {&a.originalId, &a.wechatNumber, &a.nickname, &a.title, &a.summary, &a.publishTime,
        &d.publishIso, &d.biz, &d.mid, &d.idx, &d.sn, &d.itemShowType, &d.permanentLink,
        &d.networkDetail}) {
    record.values.push_back(TextToUtf8(*value));
  }
  return record;
}

// The eight values must follow the latest columns, from nickname to detail, in this exact order.
BatchRecord LatestRecordOf(std::string_view input, const LatestArticle& got) {
  BatchRecord record{.input = std::string(input), .status = got.status, .values = {},
                     .failure = got.failure};
  for (const Text* value : {&got.nickname, &got.wechatNumber, &got.originalId, &got.title,
                            &got.summary, &got.link, &got.permanentLink, &got.networkDetail}) {
    record.values.push_back(TextToUtf8(*value));
  }
  return record;
}

// A tool value that matches no case leaves the default record, with status kNotFound and no
// values.
BatchRecord RunBatchTool(BatchTool tool, std::string_view input, const FetchSettings& settings) {
  BatchRecord record;
  switch (tool) {
    case BatchTool::kArticle:
      record = ArticleRecordOf(input, LookupArticleAccount(Utf8ToText(input), settings));
      break;
    case BatchTool::kLatest:
      record = LatestRecordOf(input, FindLatestArticle(Utf8ToText(input), settings));
      break;
    case BatchTool::kResolve: record = ResolveRecord(input, settings); break;
  }
  // A cancel before any request (by the flag or the pacing hook) names no
  // network kind; say it was the cancel.
  if (record.status == LookupStatus::kCancelled) record.failure = NetFailure::kCancelled;
  return record;
}

}  // namespace gavrel
