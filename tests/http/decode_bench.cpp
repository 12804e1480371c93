// Decoding a 3 MB article page into the program's text: the UTF-8 page the
// service serves today (DecodeBody, its fast decoder; markup with short runs
// of Chinese, and an article body of Chinese prose), a GBK-era page that
// declares "GBK", and a GB18030 one (DecodeCharset, the code tables). Run it
// from a RelWithDebInfo build:
//   build/tests/http/gavrel_bench_decode
#include <benchmark/benchmark.h>

#include <string>

#include "http/body_decoding.h"
#include "text/codepage.h"

namespace gavrel {
namespace {

constexpr std::size_t kSize = 3u << 20;

// Markup with runs of Chinese text, as UTF-8, about kSize bytes.
std::string PageUtf8() {
  const std::string line =
      "<p class=\"rich_media\" style=\"margin:0\">老街口那家面馆，开了三十年，汤还是那锅汤。"
      "<span>春日里的一碗阳春面</span> var msg_title = \"青柳杂货铺\";</p>\n";
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  while (page.size() < kSize) page += line;
  return page;
}

// An article body as pages of today carry it: paragraphs of Chinese prose
// in light markup, about kSize bytes.
std::string ProseUtf8() {
  const std::string paragraph =
      "<p style=\"line-height: 1.75em;\"><span style=\"font-size: 15px;\">"
      "巷子里的青石板被雨水洗得发亮，脚步声一直传到尽头。卖豆花的阿婆每天七点准时出摊，"
      "木桶上盖着一块白布。他说这家店的招牌是1986年请人写的，字到现在还清楚。"
      "傍晚的时候，整条街都是炒菜的香味。</span></p>\n";
  std::string page = "<html><head><meta charset=\"utf-8\"></head><body>\n";
  while (page.size() < kSize) page += paragraph;
  return page;
}

Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

void Run(benchmark::State& state, const Bytes& body, const char* charset) {
  for (auto _ : state) {
    std::optional<Text> text = charset == nullptr ? DecodeBody(body) : DecodeCharset(body, charset);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_DecodeBody_Utf8Page(benchmark::State& state) {
  static const Bytes body = AsBytes(PageUtf8());
  Run(state, body, nullptr);
}

void BM_DecodeBody_Utf8Prose(benchmark::State& state) {
  static const Bytes body = AsBytes(ProseUtf8());
  Run(state, body, nullptr);
}

void BM_DecodeCharset_GbkPage(benchmark::State& state) {
  static const Bytes body = AsBytes(Utf8ToText(PageUtf8()));
  Run(state, body, "GBK");
}

void BM_DecodeCharset_Gb18030Page(benchmark::State& state) {
  static const Bytes body = AsBytes(Utf8ToText(PageUtf8()));
  Run(state, body, "GB18030");
}

void BM_TextToUtf8_Page(benchmark::State& state) {
  static const Text text = Utf8ToText(PageUtf8());
  for (auto _ : state) benchmark::DoNotOptimize(TextToUtf8(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_DecodeBody_Utf8Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBody_Utf8Prose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCharset_GbkPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeCharset_Gb18030Page)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToUtf8_Page)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gavrel

BENCHMARK_MAIN();
