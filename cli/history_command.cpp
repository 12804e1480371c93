// cli/history_command.cpp
#include "cli/history_command.h"

#include <cstdio>

#include "cli/output_sink.h"
#include "cli/store_output.h"
#include "history/data_folder.h"
#include "history/history_store.h"

namespace gavrel::cli {
namespace {

constexpr int kOutputError = 4;
constexpr int kHistoryError = 5;

void Say(const std::string& message) {
  std::fputs(("gavrel-cli: " + message + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

int RunHistoryCommand(const StoreOptions& o) {
  history::HistoryStore store;
  if (!store.Open(history::DefaultHistoryPath())) {
    Say(store.Error());
    return kHistoryError;
  }
  OutputSink sink;
  const std::string& file = o.common.outputFile;
  if (!file.empty() && file != "-" && !sink.OpenFile(file, OutputSink::Mode::kCreate, 0)) {
    Say(sink.Error());
    return kOutputError;
  }
  const RecordFormat format = ChosenFormat(o.common);
  const RecordFormatOptions formatOptions{.bom = o.common.bom, .csvProtect = o.common.csvProtect};
  bool written = sink.Write(RowsHeader(format, HistoryColumns(), formatOptions));
  const history::HistoryQuery query{.since = o.since,
                                    .account = o.account,
                                    .text = o.search,
                                    .statuses = o.statuses,
                                    .tool = o.tool,
                                    .limit = o.limit};
  std::size_t count = 0;
  const bool read = written && store.ForEach(query, [&](const history::LookupRecord& r) {
    written = sink.Write(Row(format, HistoryColumns(), HistoryFields(r), formatOptions));
    count += written;
    return written;
  });
  const bool closed = sink.Close();
  if (!written || !closed) {
    Say(sink.Error());
    return kOutputError;
  }
  if (!read) {
    Say(store.Error());
    return kHistoryError;
  }
  if (!o.common.quiet && !file.empty() && file != "-") {
    Say(std::to_string(count) + " records written to " + sink.Name());
  }
  return 0;
}

}  // namespace gavrel::cli
