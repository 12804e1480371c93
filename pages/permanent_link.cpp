// pages/permanent_link.cpp
//
// The canonical permanent address of an article, from the address forms the
// service has used: "__biz", "mid" (old name "appmsgid"), "idx" ("itemidx")
// and "sn" ("sign") as query parameters, "&" written as "&amp;" or
// "\x26amp;", anything else (chksm, scene, "#rd", ...) dropped.
#include <optional>
#include <string>

#include "pages/article_page.h"
#include "pages/field_checks.h"
#include "pages/value_decoding.h"

namespace gavrel {
namespace {

constexpr std::string_view kHost = "mp.weixin.qq.com/s";

}  // namespace

Text MakePermanentLink(std::string_view biz, std::string_view mid, std::string_view idx,
                       std::string_view sn) {
  if (!IsBiz(biz) || !IsDigits(mid) || !IsDigits(idx) || !IsSn(sn)) return {};
  Text link = "https://mp.weixin.qq.com/s?__biz=";
  link += biz;
  link += "&mid=";
  link += mid;
  link += "&idx=";
  link += idx;
  link += "&sn=";
  link += sn;
  return link;
}

std::optional<PermanentLinkParts> SplitPermanentLink(std::string_view address) {
  const Text plain = pages::DecodeLink(address);
  std::string_view rest = plain;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  if (!rest.starts_with(kHost)) return std::nullopt;
  rest.remove_prefix(kHost.size());
  if (rest.starts_with("/")) rest.remove_prefix(1);
  if (!rest.starts_with("?")) return std::nullopt;
  rest.remove_prefix(1);
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) rest = rest.substr(0, hash);

  std::string_view biz, mid, idx, sn;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view name = pair.substr(0, eq);
    const std::string_view value = pair.substr(eq + 1);
    std::string_view* slot = nullptr;
    if (name == "__biz") slot = &biz;
    if (name == "mid" || name == "appmsgid") slot = &mid;
    if (name == "idx" || name == "itemidx") slot = &idx;
    if (name == "sn" || name == "sign") slot = &sn;
    if (slot != nullptr && slot->empty()) *slot = value;
  }
  // A biz in an address may be percent-encoded ("%3D%3D"). Each "%3D" is
  // turned into "=" in place (its '%' becomes '=', its "3D" goes): GCC 12
  // at -O3 wrongly sees an overlapping copy in replace(p, 3, "=") and
  // -Werror stops the build.
  std::string bizPlain(biz);
  for (const char* encoded : {"%3D", "%3d"}) {
    for (std::size_t p = bizPlain.find(encoded); p != std::string::npos; p = bizPlain.find(encoded)) {
      bizPlain[p] = '=';
      bizPlain.erase(p + 1, 2);
    }
  }
  if (MakePermanentLink(bizPlain, mid, idx, sn).empty()) return std::nullopt;
  return PermanentLinkParts{bizPlain, Text(mid), Text(idx), NormalSn(sn)};
}

Text CanonicalPermanentLink(std::string_view address) {
  const auto parts = SplitPermanentLink(address);
  return parts ? MakePermanentLink(parts->biz, parts->mid, parts->idx, parts->sn) : Text();
}

}  // namespace gavrel
