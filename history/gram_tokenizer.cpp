// history/gram_tokenizer.cpp
#include "history/gram_tokenizer.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace gavrel::history {
namespace {

// What a registration keeps: SQLite's trigram tokenizer, which each of our
// tokenizers makes one of.
struct Registration {
  fts5_tokenizer trigram{};
  void* trigramContext = nullptr;
};

// One tokenizer, as FTS5 makes one per table that uses it: a trigram
// tokenizer of its own.
struct Instance {
  fts5_tokenizer trigram{};
  Fts5Tokenizer* trigramInstance = nullptr;
};

// One run of three characters as the trigram tokenizer gave it: its folded
// bytes and where its characters stand in the text.
struct Run {
  std::string folded;
  int start = 0;
  int end = 0;
};

using TokenCallback = int (*)(void*, int, const char*, int, int, int);

int CollectRun(void* context, int /*flags*/, const char* token, int size, int start, int end) {
  auto* runs = static_cast<std::vector<Run>*>(context);
  try {
    runs->push_back(Run{std::string(token, static_cast<std::size_t>(size)), start, end});
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

// The bytes of the first two characters of a folded run (which is UTF-8
// the trigram tokenizer wrote, so each character is a lead byte and its
// continuation bytes).
std::size_t FirstTwoCharacters(const std::string& folded) {
  std::size_t at = 0;
  for (int characters = 0; characters < 2 && at < folded.size(); ++characters) {
    ++at;
    while (at < folded.size() && (static_cast<unsigned char>(folded[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

int Create(void* context, const char** /*args*/, int argCount, Fts5Tokenizer** out) {
  *out = nullptr;
  if (argCount != 0) return SQLITE_ERROR;
  const auto* registration = static_cast<const Registration*>(context);
  std::unique_ptr<Instance> instance;
  try {
    instance = std::make_unique<Instance>(Instance{registration->trigram});
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  // No options: the trigram tokenizer then folds letter case.
  const int rc = registration->trigram.xCreate(registration->trigramContext, nullptr, 0,
                                               &instance->trigramInstance);
  if (rc != SQLITE_OK) return rc;
  *out = reinterpret_cast<Fts5Tokenizer*>(instance.release());
  return SQLITE_OK;
}

void Delete(Fts5Tokenizer* tokenizer) {
  const std::unique_ptr<Instance> instance(reinterpret_cast<Instance*>(tokenizer));
  if (instance && instance->trigramInstance != nullptr) {
    instance->trigram.xDelete(instance->trigramInstance);
  }
}

int Tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int size,
             TokenCallback token) {
  if (text == nullptr) return SQLITE_OK;
  // The text ends at a zero byte, as SQLite's LIKE and the trigram
  // tokenizer read it.
  if (const void* zero = std::memchr(text, 0, static_cast<std::size_t>(size)); zero != nullptr) {
    size = static_cast<int>(static_cast<const char*>(zero) - text);
  }
  // Fewer than two bytes are fewer than two characters: no pair.
  if (size < 2) return SQLITE_OK;
  auto* instance = reinterpret_cast<Instance*>(tokenizer);
  std::vector<Run> runs;
  try {
    // One character more, so that the trigram tokenizer also gives (and
    // folds) a run starting at the last pair.
    std::string padded(text, static_cast<std::size_t>(size));
    padded += ' ';
    const int rc = instance->trigram.xTokenize(instance->trigramInstance, &runs, flags,
                                               padded.data(), static_cast<int>(padded.size()),
                                               CollectRun);
    if (rc != SQLITE_OK) return rc;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  // Run k starts at character k; its first two characters are pair k.
  for (std::size_t k = 0; k < runs.size(); ++k) {
    const Run& run = runs[k];
    const int pairEnd = k + 2 < runs.size() ? runs[k + 2].start : size;
    const int rc = token(context, 0, run.folded.data(),
                         static_cast<int>(FirstTwoCharacters(run.folded)), run.start, pairEnd);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void Destroy(void* context) {
  const std::unique_ptr<Registration> registration(static_cast<Registration*>(context));
}

// The FTS5 interface of db; nullptr when SQLite was built without FTS5.
fts5_api* Fts5Of(Database& db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db.Get(), "SELECT fts5(?1)", -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
  sqlite3_bind_pointer(raw, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
  (void)sqlite3_step(raw);
  return api;
}

}  // namespace

bool RegisterGramTokenizer(Database& db, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return false;
  };
  if (!db.IsOpen()) return fail("the history is not open");
  fts5_api* api = Fts5Of(db);
  if (api == nullptr) return fail("this SQLite has no full-text search (FTS5)");
  auto registration = std::make_unique<Registration>();
  if (api->xFindTokenizer(api, "trigram", &registration->trigramContext,
                          &registration->trigram) != SQLITE_OK) {
    return fail("this SQLite has no trigram tokenizer (it needs 3.34 or later)");
  }
  fts5_tokenizer grams{Create, Delete, Tokenize};
  // On success SQLite owns the registration and frees it through Destroy.
  if (api->xCreateTokenizer(api, kGramTokenizerName, registration.get(), &grams, Destroy) !=
      SQLITE_OK) {
    return fail("cannot set up the history's text index: " + db.Error());
  }
  registration.release();
  return true;
}

}  // namespace gavrel::history
