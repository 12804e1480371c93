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

// The bytes of the first n characters of a folded run (which is UTF-8 the
// trigram tokenizer wrote, so each character is a lead byte and its
// continuation bytes).
std::size_t FirstCharacters(const std::string& folded, int n) {
  std::size_t at = 0;
  for (int characters = 0; characters < n && at < folded.size(); ++characters) {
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

// The byte that follows the last character of a stored text in its own
// token. The trigram tokenizer writes UTF-8, whose lead bytes stop at 0xF7,
// so no folded text holds it and no search can ask for it.
constexpr char kEndOfText = '\xFF';

int Tokenize(Fts5Tokenizer* tokenizer, void* context, int flags, const char* text, int size,
             TokenCallback token) {
  if (text == nullptr) return SQLITE_OK;
  // The text ends at a zero byte, as SQLite's LIKE and the trigram
  // tokenizer read it.
  if (const void* zero = std::memchr(text, 0, static_cast<std::size_t>(size)); zero != nullptr) {
    size = static_cast<int>(static_cast<const char*>(zero) - text);
  }
  if (size <= 0) return SQLITE_OK;
  auto* instance = reinterpret_cast<Instance*>(tokenizer);
  std::vector<Run> runs;
  try {
    // Two characters more, so that the trigram tokenizer gives (and folds)
    // one run starting at each character of the text, the last included.
    std::string padded(text, static_cast<std::size_t>(size));
    padded += "  ";
    const int rc = instance->trigram.xTokenize(instance->trigramInstance, &runs, flags,
                                               padded.data(), static_cast<int>(padded.size()),
                                               CollectRun);
    if (rc != SQLITE_OK) return rc;
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  if (runs.empty()) return SQLITE_OK;
  // Run k starts at character k; its first two characters are pair k.
  const std::size_t characters = runs.size();
  for (std::size_t k = 0; k + 1 < characters; ++k) {
    const Run& run = runs[k];
    const int pairEnd = k + 2 < characters ? runs[k + 2].start : size;
    const int rc = token(context, 0, run.folded.data(),
                         static_cast<int>(FirstCharacters(run.folded, 2)), run.start, pairEnd);
    if (rc != SQLITE_OK) return rc;
  }
  const Run& last = runs.back();
  const std::size_t lastSize = FirstCharacters(last.folded, 1);
  if ((flags & FTS5_TOKENIZE_QUERY) == 0) {
    // A stored text: its last character, marked as the end, so that every
    // character of the text begins one of its tokens.
    std::string end;
    try {
      end.assign(last.folded, 0, lastSize);
      end += kEndOfText;
    } catch (const std::bad_alloc&) {
      return SQLITE_NOMEM;
    }
    return token(context, 0, end.data(), static_cast<int>(end.size()), last.start, size);
  }
  // A search of one character asked for as a prefix: that character alone,
  // which begins the tokens of every text holding it.
  if (characters == 1 && (flags & FTS5_TOKENIZE_PREFIX) != 0) {
    return token(context, 0, last.folded.data(), static_cast<int>(lastSize), last.start, size);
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

std::string GramSearchExpression(std::string_view part) {
  std::string expression = "\"";
  std::size_t characters = 0;
  for (const char c : part) {
    if (c == '"') expression += '"';
    expression += c;
    characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  expression += '"';
  if (characters <= 1) expression += " *";
  return expression;
}

}  // namespace gavrel::history
