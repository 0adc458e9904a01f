#pragma once
// The katakana context dictionary: katakana-only words of the system
// dictionary sources of MeCab's IPA dictionary, as forward and backward
// tries rooted at every character of every word.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "recog_jpn/dictionary_set_writer.h"

namespace quvel::dictbuild::recog {

inline constexpr const char* kIpadicSourceFolder = "/usr/share/mecab/dic/ipadic";

struct KatakanaWord {
  std::vector<std::uint16_t> codes;  // CP932
  bool embedded = false;             // commonly found inside longer compounds
};

// Whether `code` may be part of a katakana word: katakana, the long vowel
// mark ー and the full-width minus.
bool isKatakanaWordCode(std::uint16_t code);

// The katakana-only surface forms of the CSV files (EUC-JP) in `folder`,
// 2 to kMaxTrieLevels characters, without duplicates, in code order. A word
// is marked embedded when it is at most three characters long or its
// dictionary cost is below `embeddedCost`. False with a message when the
// folder holds no CSV file.
bool readKatakanaWords(const std::filesystem::path& folder, int embeddedCost, std::vector<KatakanaWord>& out,
                       std::string* error);

// The tries of the words as the context check walks them: for each word and
// each of its characters c, the rest of the word after c (forward) and the
// part before c reversed (backward), each closed by an end node that lists
// the word; children of a node sorted by unsigned code, the end node first.
kestrun::ContextDictionaryImage buildContextDictionary(const std::vector<KatakanaWord>& words);

}  // namespace quvel::dictbuild::recog
