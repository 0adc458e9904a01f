#pragma once
// A small but complete recognition dictionary set for the tests, written
// through the dictionary set writer. Each part can be changed before it is
// written.

#include <cstdint>

#include "recog_jpn/dictionary_set_writer.h"

namespace quvel::kestrun::testing {

// Two red, three yellow and four green centroids, five templates (one with
// mask 0 and norm 0.0), a two-dimensional fine dictionary of three classes,
// a context dictionary of two words, this build's feature version, and no
// user learning dictionary.
DictionarySetImage smallFixtureSet();

// A template of `code` whose feature is `value` everywhere.
CharTemplate fixtureTemplate(std::uint16_t code, std::uint8_t value);
CentroidRecord fixtureCentroid(std::uint32_t id, std::uint8_t value);
ClusterLink fixtureLink(std::uint32_t parent, std::uint32_t child, std::uint16_t flags = 0);

// Writes every file of the set, the classifier library's dictionaries
// included, into the set's folder.
void writeFixtureSet(const DictionarySetPaths& paths, const DictionarySetImage& set);

}  // namespace quvel::kestrun::testing
