// history/gram_tokenizer.cpp
#include "history/gram_tokenizer.h"

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // At most one run per byte: no run is moved while they are collected.
    runs.reserve(static_cast<std::size_t>(size));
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

int CollectToken(void* context, int /*flags*/, const char* token, int size, int /*start*/,
                 int /*end*/) {
  auto* tokens = static_cast<std::vector<std::string>*>(context);
  try {
    tokens->emplace_back(token, static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

// What a search asks the index for: the tokens of its phrase, the last one
// a prefix when the search is of one character (as GramSearchExpression
// asks for it).
struct Phrase {
  std::vector<std::string> tokens;
  bool prefix = false;
};

// The phrase FTS5 makes of GramSearchExpression(part): part tokenized as a
// query, with the prefix flag for a part of one character.
int PhraseOf(Instance& instance, std::string_view part, Phrase& phrase) {
  std::size_t characters = 0;
  for (const char c : part) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  phrase.prefix = characters <= 1;
  const int flags = FTS5_TOKENIZE_QUERY | (phrase.prefix ? FTS5_TOKENIZE_PREFIX : 0);
  return Tokenize(reinterpret_cast<Fts5Tokenizer*>(&instance), &phrase.tokens, flags, part.data(),
                  static_cast<int>(part.size()), CollectToken);
}

// Whether the stored tokens of one text hold phrase at consecutive
// positions, as an FTS5 phrase query matches: every token equal, the last
// one only beginning the stored token when it is a prefix. A phrase of no
// token matches nothing.
bool HoldsPhrase(const std::vector<std::string>& stored, const Phrase& phrase) {
  const std::size_t n = phrase.tokens.size();
  if (n == 0 || stored.size() < n) return false;
  for (std::size_t at = 0; at + n <= stored.size(); ++at) {
    bool all = true;
    for (std::size_t i = 0; i < n && all; ++i) {
      const std::string& want = phrase.tokens[i];
      const std::string& have = stored[at + i];
      all = (phrase.prefix && i + 1 == n) ? have.compare(0, want.size(), want) == 0 : have == want;
    }
    if (all) return true;
  }
  return false;
}

// Hashing and comparing texts by their bytes, so that a kept text is found
// by a string_view without copying it.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
  }
};

// What gavrel_grams_hold keeps for its connection: a tokenizer of its own,
// and the stored tokens of the texts it cut lately by their bytes (a text's
// tokens follow from its bytes alone), so that the records a search reads
// one by one are not cut again by the next search.
struct HoldState {
  Instance* tokenizer = nullptr;
  std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> stored;
  HoldState() = default;
  HoldState(const HoldState&) = delete;
  HoldState& operator=(const HoldState&) = delete;
  ~HoldState() { Delete(reinterpret_cast<Fts5Tokenizer*>(tokenizer)); }
};

// The most texts HoldState keeps the tokens of (a few batches' records,
// seven texts each); when full it starts again empty.
constexpr std::size_t kKeptTexts = 2048;

// gavrel_grams_hold(part, text, ...): 1 when one of the texts holds part as
// the index would answer it, else 0. The phrase of part is kept with the
// statement for as long as part stays the same value.
void GramsHold(sqlite3_context* context, int argCount, sqlite3_value** args) {
  if (argCount < 1) {
    sqlite3_result_error(context, "gavrel_grams_hold needs the part to look for", -1);
    return;
  }
  auto* state = static_cast<HoldState*>(sqlite3_user_data(context));
  auto* tokenizer = reinterpret_cast<Fts5Tokenizer*>(state->tokenizer);
  std::unique_ptr<Phrase> made;
  const auto* phrase = static_cast<const Phrase*>(sqlite3_get_auxdata(context, 0));
  try {
    if (phrase == nullptr) {
      made = std::make_unique<Phrase>();
      const auto* part = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
      const int rc = PhraseOf(*state->tokenizer,
                              std::string_view(part == nullptr ? "" : part,
                                               static_cast<std::size_t>(
                                                   sqlite3_value_bytes(args[0]))),
                              *made);
      if (rc != SQLITE_OK) {
        sqlite3_result_error_code(context, rc);
        return;
      }
      phrase = made.get();
    }
    bool holds = false;
    for (int i = 1; i < argCount && !holds; ++i) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[i]));
      const int size = sqlite3_value_bytes(args[i]);
      // No text, or an empty one: no token.
      if (text == nullptr || size <= 0) continue;
      const std::string_view bytes(text, static_cast<std::size_t>(size));
      auto kept = state->stored.find(bytes);
      if (kept == state->stored.end()) {
        std::vector<std::string> tokens;
        const int rc = Tokenize(tokenizer, &tokens, FTS5_TOKENIZE_DOCUMENT, text, size,
                                CollectToken);
        if (rc != SQLITE_OK) {
          sqlite3_result_error_code(context, rc);
          return;
        }
        if (state->stored.size() >= kKeptTexts) state->stored.clear();
        kept = state->stored.emplace(std::string(bytes), std::move(tokens)).first;
      }
      holds = HoldsPhrase(kept->second, *phrase);
    }
    sqlite3_result_int(context, holds ? 1 : 0);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
    return;
  }
  // SQLite may free the phrase at once; it is not used after this.
  if (made) {
    sqlite3_set_auxdata(context, 0, made.release(),
                        [](void* p) { delete static_cast<Phrase*>(p); });
  }
}

void DeleteHoldState(void* context) {
  const std::unique_ptr<HoldState> state(static_cast<HoldState*>(context));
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
  // gavrel_grams_hold keeps a tokenizer of its own, made as FTS5 makes one
  // for a table (SQLite now owns the registration).
  Registration* registered = registration.release();
  auto state = std::make_unique<HoldState>();
  Fts5Tokenizer* own = nullptr;
  if (Create(registered, nullptr, 0, &own) != SQLITE_OK) {
    return fail("cannot set up the history's text search: " + db.Error());
  }
  state->tokenizer = reinterpret_cast<Instance*>(own);
  // On success and on failure alike SQLite hands the state to DeleteHoldState.
  if (sqlite3_create_function_v2(db.Get(), kGramsHoldFunction, -1,
                                 SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY,
                                 state.release(), GramsHold, nullptr, nullptr,
                                 DeleteHoldState) != SQLITE_OK) {
    return fail("cannot set up the history's text search: " + db.Error());
  }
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
