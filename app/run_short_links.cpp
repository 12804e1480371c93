/*
 * Turns the short-link batch's progress and end into window texts and writes them. EndOfShortLinks
 * matches each address to its record by index and builds the list, the kept input and the status.
 * FinishShortLinks puts the list in the result box and clipboard, and uses InputAfterRun to merge
 * the kept addresses with whatever the user typed during the run.
 */
#include "app/run_short_links.h"

#include <cmath>
#include <string>

#include "text/codepage.h"

namespace gavrel {
namespace {

Text Number(std::size_t n) { return Text(std::to_string(n)); }

}  // namespace

Text ShortLinkProgress(int next, int total) {
  return Utf8ToText("正在转换 ") + Text(std::to_string(next)) + "/" +
         Text(std::to_string(total)) + Utf8ToText("…");
}

Text ShortLinkWaiting(double seconds) {
  // Rounded up and never below 1. For example, 0.2 s shows 1 and 3.1 s shows 4, so the countdown
  // never reads 0.
  const long whole = std::max(1L, static_cast<long>(std::ceil(seconds)));
  return Utf8ToText("下一个 ") + Text(std::to_string(whole)) + Utf8ToText(" 秒后…");
}

Text ShortLinkFailureReason(const BatchRecord& record) {
  switch (record.status) {
    case LookupStatus::kNetworkFailure: {
      const Text kind = NetFailureText(record.failure);
      // An empty failure text falls back to a generic network error.
      return Utf8ToText("网络连接失败：") + (kind.empty() ? Utf8ToText("网络错误") : kind);
    }
    case LookupStatus::kOk: return {};
    case LookupStatus::kNotFound:
    case LookupStatus::kNotArticle: return Utf8ToText("未找到长链接");
    case LookupStatus::kBadAddress: return Utf8ToText("无法访问的地址");
    default: return StatusNotice(record.status);
  }
}

Text InputAfterRun(std::string_view started, std::string_view now, std::string_view remaining) {
  // Example: the run read "A\r\nB", the box now holds "A\r\nB\r\nC", and remaining is "B", which
  // gives "B\r\nC". If the user edited inside what was read, the box is kept as they left it.
  if (!now.starts_with(started)) return Text(now);
  Text after(remaining);
  after += now.substr(started.size());
  return after;
}

ShortLinkEnd EndOfShortLinks(const std::vector<std::string>& addresses,
                             const std::vector<BatchRecord>& records,
                             const BatchSummary& summary) {
  ShortLinkEnd end;
  std::vector<const BatchRecord*> byIndex(addresses.size(), nullptr);
  for (const BatchRecord& r : records) {
    // Records whose index lies past the addresses are ignored. A later record for the same index
    // replaces an earlier one.
    if (r.index < byIndex.size()) byIndex[r.index] = &r;
  }
  std::size_t converted = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const BatchRecord* r = byIndex[i];
    // An address with no record was not reached. It counts as failed, but gets no reason after it.
    const bool ok = r != nullptr && r->status == LookupStatus::kOk && !r->values.empty();
    if (ok) {
      end.list += Utf8ToText(r->values[0]);
      ++converted;
    } else {
      ++failed;
      end.remaining += Utf8ToText(addresses[i]);
      if (r != nullptr) end.remaining += "  " + ShortLinkFailureReason(*r);
      end.remaining += "\r\n";
    }
    // Every address gets a line, so line k of the list matches address k even where that address
    // failed.
    end.list += "\r\n";
  }
  // The last kept address needs no line end after it.
  if (end.remaining.ends_with("\r\n")) end.remaining.resize(end.remaining.size() - 2);

  Text done = failed == 0
                  ? Utf8ToText("已转换 ") + Number(converted) + Utf8ToText(" 个链接并复制")
                  : Utf8ToText("已转换 ") + Number(converted) + Utf8ToText(" 个，") +
                        Number(failed) + Utf8ToText(" 个失败（已留在输入框）");
  if (summary.cancelled) {
    end.copy = converted > 0;
    // The plain cancel notice is used only when nothing converted and no record was handed out at
    // all.
    end.status = converted == 0 && records.empty() ? StatusNotice(LookupStatus::kCancelled)
                                                   : Utf8ToText("已取消：") + done;
  } else if (summary.blocked) {
    end.status = done + Utf8ToText("。已停止：") + StatusNotice(summary.stopStatus) +
                 Utf8ToText("，稍后可再次转换");
    end.notice = end.status;
  } else {
    end.status = done;
  }
  return end;
}

void FinishShortLinks(Controls& ui, std::string_view read, const ShortLinkEnd& end) {
  ui.SetControlText(kShortLinkResultBox, end.list);
  if (end.copy) ui.SetClipboardText(end.list);
  ui.SetControlText(kShortLinkInputBox,
                    InputAfterRun(read, ui.GetControlText(kShortLinkInputBox), end.remaining));
}

}  // namespace gavrel
