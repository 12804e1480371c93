// cli/tool_run.cpp
#include "cli/tool_run.h"

#include "lookups/lookups.h"
#include "text/codepage.h"

namespace gavrel::cli {
namespace {

// Asks the article lookup and flattens the account part, then the details part, into values in
// this order, which is the order of the command's columns. The record's status is the details'
// status, not the account's.
Record ArticleRecord(std::string_view input, const FetchSettings& settings) {
  const ArticleLookup got = LookupArticleAccount(Utf8ToText(input), settings);
  const ArticleAccount& a = got.account;
  const ArticleDetails& d = got.details;
  Record record{.input = std::string(input), .status = d.status, .values = {}};
  for (const Text* value :
       {&a.originalId, &a.wechatNumber, &a.nickname, &a.title, &a.summary, &a.publishTime,
        &d.publishIso, &d.biz, &d.mid, &d.idx, &d.sn, &d.itemShowType, &d.permanentLink,
        &d.networkDetail}) {
    record.values.push_back(TextToUtf8(*value));
  }
  return record;
}

// This has the same shape as the article record, for the latest-article lookup: eight values, with
// the nickname first and the network detail last. Each value is turned back from the program's
// code page into UTF-8.
Record LatestRecord(std::string_view input, const FetchSettings& settings) {
  const LatestArticle got = FindLatestArticle(Utf8ToText(input), settings);
  Record record{.input = std::string(input), .status = got.status, .values = {}};
  for (const Text* value : {&got.nickname, &got.wechatNumber, &got.originalId, &got.title,
                            &got.summary, &got.link, &got.permanentLink, &got.networkDetail}) {
    record.values.push_back(TextToUtf8(*value));
  }
  return record;
}

// A short-link resolution fills only two values: the resolved link, then the network detail.
Record ResolveRecord(std::string_view input, const FetchSettings& settings) {
  const ShortLinkResult got = ResolveShortLink(Utf8ToText(input), settings);
  Record record{.input = std::string(input), .status = got.status, .values = {}};
  record.values.push_back(TextToUtf8(got.link));
  record.values.push_back(TextToUtf8(got.networkDetail));
  return record;
}

}  // namespace

Record RunTool(Command command, std::string_view input, const FetchSettings& settings) {
  switch (command) {
    case Command::kArticle: return ArticleRecord(input, settings);
    case Command::kLatest: return LatestRecord(input, settings);
    case Command::kResolve: return ResolveRecord(input, settings);
  }
  // This is reached only if command holds a value that no case names; such a value is run as an
  // article lookup.
  return ArticleRecord(input, settings);
}

}  // namespace gavrel::cli
