// pages/page_states.cpp
#include "pages/page_states.h"

#include <array>
#include <vector>

#include "text/codepage.h"
#include "text/primitives.h"

namespace gavrel::pages {
namespace {

struct StateWords {
  PageKind kind;
  // Any one of these in the page means the state. UTF-8 here; compared in
  // the program's code page.
  std::vector<std::u8string_view> words;
};

// In the order they are tried.
const std::vector<StateWords>& States() {
  static const std::vector<StateWords> states = {
      // <p>当前环境异常，完成验证后即可继续访问。</p> ... 去验证; the older form
      // asks for the characters of a picture (verifycode). A bare 验证 says
      // nothing: article text has it.
      {PageKind::kVerificationWall,
       {u8"完成验证后即可继续访问", u8"环境异常", u8"去验证", u8"请输入图片中的字符",
        u8"verifycode"}},
      // 你的访问过于频繁，需要从微信打开验证身份，是否需要继续访问当前页面？
      {PageKind::kTooFrequent, {u8"访问过于频繁", u8"需要从微信打开验证身份"}},
      // <h2 class="weui-msg__title warn">该内容已被发布者删除</h2>
      {PageKind::kDeleted,
       {u8"该内容已被发布者删除", u8"The content has been deleted by the author"}},
      // <h2 class='weui-msg__title title'>此内容因违规无法查看</h2>
      {PageKind::kViolation, {u8"因违规无法查看"}},
      // 被投诉且经审核涉嫌侵权，无法查看
      {PageKind::kComplaint, {u8"被投诉且经审核涉嫌侵权", u8"涉嫌侵权，无法查看"}},
      // 该公众号已迁移 ... var transferTargetLink = '...';
      {PageKind::kMigrated, {u8"该公众号已迁移", u8"transferTargetLink"}},
      // 此帐号已被屏蔽 / 此帐号已自主注销 / 此帐号处于帐号迁移流程中
      {PageKind::kAccountBlocked,
       {u8"帐号已被屏蔽", u8"账号已被屏蔽", u8"帐号已自主注销", u8"账号已自主注销",
        u8"帐号处于帐号迁移流程中", u8"账号处于账号迁移流程中"}},
      // 此内容发送失败无法查看
      {PageKind::kSendFailed, {u8"发送失败无法查看"}},
      // <title>该内容暂时无法查看</title>
      {PageKind::kUnavailable, {u8"该内容暂时无法查看"}},
      // 链接已过期
      {PageKind::kExpired, {u8"链接已过期"}},
      // <div class="global_error_msg">系统出错</div>; appmsg/error.html: 参数错误
      {PageKind::kSystemError, {u8"系统出错", u8"参数错误"}},
  };
  return states;
}

// The same words in the program's code page, converted once.
const std::vector<std::vector<Text>>& StateWordsText() {
  static const std::vector<std::vector<Text>> converted = [] {
    std::vector<std::vector<Text>> all;
    for (const StateWords& s : States()) {
      std::vector<Text> words;
      for (std::u8string_view w : s.words) words.push_back(Utf8ToText(w));
      all.push_back(std::move(words));
    }
    return all;
  }();
  return converted;
}

constexpr std::array<std::string_view, 4> kVerifyPaths = {
    "/mp/wappoc_appmsgcaptcha", "secitptpage/verify", "/mp/verify", "wappoc_appmsgcaptcha"};

constexpr std::array<std::string_view, 4> kAccountPagePaths = {
    "/mp/profile_ext", "/mp/aboutbiz", "/mp/homepage", "/mp/getmasssendmsg"};

}  // namespace

bool IsAccountPageAddress(std::string_view address) {
  for (std::string_view path : kAccountPagePaths) {
    if (address.find(path) != std::string_view::npos) return true;
  }
  return false;
}

PageKind DetectPageState(std::string_view page, std::string_view finalAddress) {
  for (std::string_view path : kVerifyPaths) {
    if (finalAddress.find(path) != std::string_view::npos) return PageKind::kVerificationWall;
  }
  const auto& states = States();
  const auto& words = StateWordsText();
  for (std::size_t s = 0; s < states.size(); ++s) {
    for (const Text& w : words[s]) {
      if (FindText(page, w) > 0) return states[s].kind;
    }
  }
  return PageKind::kNotArticle;
}

}  // namespace gavrel::pages
