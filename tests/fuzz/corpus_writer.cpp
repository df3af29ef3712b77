// Writes the seed corpus of the DUMTAB reader's fuzz target into a directory: listings of
// dumtaf in every layout, the older header, and a listing after a trace.  Each file starts
// with the character that the target reads as its choice of table ('B': the reader's own;
// ')', '#', 'A': a table of the caller's with room for 20, 17 and 32 words).

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "platform/rt.h"
#include "workbase/diagnostics.h"

namespace {

constexpr I4 kUnit = 41;

std::string listing(I4 layout, const std::vector<std::uint64_t>& words, const std::string& title) {
  rt::capture(kUnit);
  dumtaf(kUnit, layout, words.data(), static_cast<I4>(words.size()), title.data(), static_cast<I4>(title.size()));
  return rt::captured(kUnit);
}

void save(const std::string& dir, const std::string& name, char choice, const std::string& text) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << choice << text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dumlec_corpus DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  host::ensureInit();
  std::vector<std::uint64_t> words;
  for (std::uint64_t k = 0; k < 12; ++k) words.push_back(0x3FF0000000000000ull + k * 0x0101010101ull);
  words.push_back(0x0A0D0A0D00FF7F20ull);
  for (I4 layout = 0; layout <= 4; ++layout)
    save(dir, "layout" + std::to_string(layout) + ".txt", layout % 2 == 0 ? 'B' : ')', listing(layout, words, "TABLE;"));
  save(dir, "empty.txt", 'B', listing(0, {}, "EMPTY"));
  save(dir, "oneword-in-place.txt", '#', listing(3, {42}, "ONE"));
  const std::string current = listing(2, {1, 2, 3}, "OLD");
  std::string old = current;
  const std::string head = " DUMTAB - LONGUEUR =            3";
  old.replace(old.find(head), head.size(), " DUMTAB --LONGUEUR=       3");
  save(dir, "older-header.txt", 'B', old);
  save(dir, "after-a-trace.txt", 'A', " ISKBDD: TRACE 12\n\n" + listing(1, {7, 8}, "AFTER"));
  return 0;
}
