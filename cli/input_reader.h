// cli/input_reader.h
//
// The inputs of a batch, from the arguments or from a file (or standard
// input), read whole before the first fetch so that the total is known. For
// article and resolve an input is an address (as the short-link tool finds
// them: FindAddresses, lookups/lookups.h); for latest
// it is a query, one a line. Inputs are UTF-8 as given.
// A file for article or resolve that holds no address at all is refused
// as a whole (see InputsFromFile).
// Example:
//   InputList in = InputsFromText("see https://a.example/1 and\nhttps://b.example/2",
//                                 Command::kResolve);
//   in.inputs == {"https://a.example/1", "https://b.example/2"}
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/file_problem.h"

namespace gavrel::cli {

struct InputList {
  std::vector<std::string> inputs;  // in order, duplicates kept
  FileProblem problem{};            // kNone, or why there is nothing to do
};

// From the arguments after the command. For latest each argument is one
// query (trimmed; blank ones dropped). For article and resolve each address
// in an argument is an input; an argument holding no address is kept whole
// (trimmed), so that its record says it is no address instead of it being
// dropped unseen.
[[nodiscard]] InputList InputsFromArguments(const std::vector<std::string>& args,
                                            Command command);

// From text: for latest every non-blank line, trimmed (a line that is not
// UTF-8 is read as GB18030, the code page of Chinese Windows); for article
// and resolve every address in it (FindAddresses: as a person sees it in
// the text), and each line that holds none but is one word of ASCII without
// a blank ("mp.weixin.qq.com", "htp:/x"), trimmed, so that its record says it is no
// address instead of it being dropped unseen. A UTF-8 byte order mark at
// the start is skipped. No error is set here.
[[nodiscard]] InputList InputsFromText(std::string_view text, Command command);

// From a file, or standard input for "-", read in blocks so that a large
// file of text costs memory for its inputs, not for its size. Problems
// (naming the file; path "" for standard input): it cannot be opened
// (kCannotOpen) or read (kCannotReadInputs); it holds a zero byte, which
// text does not (kBinaryData); it holds no input (kNoQuery; for article
// and resolve not a single address, kNoAddress).
[[nodiscard]] InputList InputsFromFile(const std::string& path, Command command);

// The same from an open stream; name is the file's path for the problems
// ("" for standard input).
[[nodiscard]] InputList InputsFromStream(std::FILE* stream, const std::string& name,
                                         Command command);

}  // namespace gavrel::cli
