#pragma once
// The dictionary set of the set driver and of its seeds: the small test
// set with a user and a system-application learning dictionary and its
// indexes, and the order of its files that the driver's first input byte
// selects from.

#include <cstdint>
#include <string>
#include <vector>

#include "recog_jpn/dictionary_set_writer.h"

namespace quvel::fuzz {

// Writes the set, the classifier library's dictionaries included, into the
// folder of `paths`. Throws std::runtime_error when a file cannot be written.
void writeFuzzDictionarySet(const kestrun::DictionarySetPaths& paths);

// The recogniser's files of the set, in selector order: the tree's
// centroids, templates, fine and context dictionaries, the tree's links,
// the user's learning dictionary, the pseudo-code table, the held
// character table, the version file, the system-application learning
// dictionary and the indexes used in place.
std::vector<std::string> fuzzDictionarySetFiles(const kestrun::DictionarySetPaths& paths);

// openRecogDic on the set with its system-application dictionary.
std::int16_t openFuzzDictionarySet(const kestrun::DictionarySetPaths& paths);

}  // namespace quvel::fuzz
