// history/atom_feed.cpp
#include "history/atom_feed.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace gavrel::history {
namespace {

constexpr std::string_view kAtomNamespace = "http://www.w3.org/2005/Atom";
// This is put in place of each byte that does not start a valid UTF-8 character.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the UTF-8 character at text[i], or 0 when the bytes there are
// not one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t i, char32_t* code) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  char32_t value = 0;
  // The lead-byte ranges follow UTF-8: C2–DF start two bytes, E0–EF three and F0–F4 four, while
  // C0, C1, continuation bytes and F5–FF start none. The lead's payload bits seed value, and each
  // continuation byte adds six bits.
  if (lead < 0x80) {
    *code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  // The smallest value per length rejects overlong forms. C3 A9 gives (0x03 << 6) | 0x29 = 0xE9,
  // which is at least 0x80, so the length is 2. E0 80 80 gives 0, below 0x800, so the result is 0.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  *code = value;
  return length;
}

bool XmlAllows(char32_t c) {
  // Below space, only tab, line feed and carriage return are allowed; U+FFFE and U+FFFF are
  // refused, and Utf8Length has already refused surrogates.
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

void AddText(pugi::xml_node parent, const char* name, std::string_view value) {
  // Every text element goes through XmlSafeText before pugixml stores it.
  parent.append_child(name).text().set(XmlSafeText(value).c_str());
}

}  // namespace

std::string XmlSafeText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code = 0;
    const std::size_t length = Utf8Length(text, i, &code);
    // A bad byte is replaced and skipped alone: E4 B8 followed by "A" gives two replacements and
    // then "A". A valid but disallowed character is dropped with no replacement.
    if (length == 0) {
      safe += kReplacement;
      ++i;
      continue;
    }
    if (XmlAllows(code)) safe.append(text.substr(i, length));
    i += length;
  }
  return safe;
}

std::string Rfc3339(std::int64_t secondsSince1970) {
  using namespace std::chrono;
  const sys_seconds at{seconds(secondsSince1970)};
  // floor rather than truncation keeps a time before 1970 on the previous day, with a non-negative
  // clock. For example, 90061 seconds is one day plus 1 h 1 min 1 s, so its clock part prints as
  // 01:01:01.
  const sys_days day = floor<days>(at);
  const year_month_day date(day);
  const hh_mm_ss clock(at - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}

std::string AtomXml(const Feed& feed) {
  pugi::xml_document doc;
  pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
  declaration.append_attribute("version").set_value("1.0");
  declaration.append_attribute("encoding").set_value("utf-8");

  // The default namespace on the root places every child element in the Atom namespace.
  pugi::xml_node root = doc.append_child("feed");
  root.append_attribute("xmlns").set_value(std::string(kAtomNamespace).c_str());
  AddText(root, "id", feed.id);
  AddText(root, "title", feed.title);
  AddText(root, "updated", Rfc3339(feed.updated));
  // The feed's author element is always written, even when its name is empty.
  AddText(root.append_child("author"), "name", feed.author);
  if (!feed.selfLink.empty()) {
    pugi::xml_node self = root.append_child("link");
    self.append_attribute("rel").set_value("self");
    self.append_attribute("href").set_value(XmlSafeText(feed.selfLink).c_str());
  }
  pugi::xml_node generator = root.append_child("generator");
  generator.text().set("Gavrel");

  for (const FeedEntry& e : feed.entries) {
    pugi::xml_node entry = root.append_child("entry");
    AddText(entry, "id", e.id);
    AddText(entry, "title", e.title);
    AddText(entry, "updated", Rfc3339(e.updated));
    if (e.published > 0) AddText(entry, "published", Rfc3339(e.published));
    if (!e.author.empty()) AddText(entry.append_child("author"), "name", e.author);
    if (!e.link.empty()) {
      pugi::xml_node link = entry.append_child("link");
      link.append_attribute("rel").set_value("alternate");
      link.append_attribute("type").set_value("text/html");
      link.append_attribute("href").set_value(XmlSafeText(e.link).c_str());
      // With a link present, the summary is optional and is left out when empty.
      if (!e.summary.empty()) AddText(entry, "summary", e.summary);
    } else {
      // Without an alternate link an entry must carry its content.
      pugi::xml_node content = entry.append_child("content");
      content.append_attribute("type").set_value("text");
      content.text().set(XmlSafeText(e.summary).c_str());
    }
  }
  std::ostringstream out;
  // Output uses two-space indentation and UTF-8, and keeps the declaration added above.
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// Writes PATH.part first, then renames it over PATH, so the target holds either the old file or
// the whole new one. Any failure removes the .part file and fills error when it is not null.
bool WriteAtomFile(const std::string& path, const Feed& feed, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  // The bytes of path are taken as UTF-8 through u8string, not as the native narrow encoding.
  const std::filesystem::path target(std::u8string(path.begin(), path.end()));
  std::filesystem::path part = target;
  part += ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    if (!file) return fail("cannot write the feed " + path);
    const std::string xml = AtomXml(feed);
    file.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    file.flush();
    // flush makes write errors show in the stream state before this check. The stream closes at
    // the end of the block, before the rename.
    if (!file) {
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      return fail("cannot write the feed " + path);
    }
  }
  std::error_code ec;
  // The rename replaces any existing file at the target path.
  std::filesystem::rename(part, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    return fail("cannot write the feed " + path + ": " + ec.message());
  }
  return true;
}

}  // namespace gavrel::history
