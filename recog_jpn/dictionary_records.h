#pragma once
// Records of the recogniser's plain dictionary files, in memory and stored.
//
// Stored forms are little-endian arrays of fixed-size records without a
// header; a file's record count is its size divided by the record size.
//   centroid files (red, yellow, green levels)   200-byte CentroidRecord
//   link files and learning index files           12-byte ClusterLink
//   template files (system and learning)          220-byte CharTemplate

#include <cstddef>
#include <cstdint>

namespace quvel::kestrun {

// The directional feature: 7 x 7 zones x 4 directions, one byte each.
inline constexpr std::size_t kFeatureBytes = 196;

inline constexpr std::size_t kCentroidRecordSize = 200;
inline constexpr std::size_t kClusterLinkSize = 12;
inline constexpr std::size_t kCharTemplateSize = 220;

// A cluster centroid of one level of the cluster tree.
// Stored: 0 u32 id (the record's own index in its file), 4 feature.
struct CentroidRecord {
  std::uint32_t id;
  std::uint8_t feature[kFeatureBytes];
};

// A link from a centroid to a centroid one level down, or from a green
// centroid to a template.
// Stored: 0 u16 flags, 2 u16 reserved, 4 u32 parent, 8 u32 child.
struct ClusterLink {
  std::uint16_t flags;
  std::uint16_t reserved;
  std::uint32_t parent;  // index of the centroid one level up
  std::uint32_t child;   // index of the centroid one level down, or of the template
};

// Link flags (0 in the system link files).
enum : std::uint16_t {
  kLinkLearned = 0x8000,  // the child is a learning template
  kLinkDisabled = 0x4000,
  kLinkDeleted = 0x2000,  // a free record
};

// The end mark behind the last link of a link table: no parent has its id.
inline constexpr ClusterLink kLinkEndMark = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};

// A character template: the feature of one cluster of a character's samples.
// Stored: 0 u32 flags, 4 u16 code, 6 u8 shape-class mask, 7 u8 code flags,
// 8 4 bytes reserved, 12 f32 norm, 16 f32 parameter, 20 f32 parameter,
// 24 feature.
struct CharTemplate {
  std::uint32_t flags;
  std::uint16_t code;      // Shift-JIS code, or a pseudo code (kCodeIsPseudo)
  std::uint8_t shapeMask;  // shape classes the template stands for
  std::uint8_t codeFlags;
  std::uint8_t reserved[4];
  float norm;  // Euclidean norm of the feature
  float param1;
  float param2;
  std::uint8_t feature[kFeatureBytes];
};

// Template flags (0 in the system template file).
enum : std::uint32_t {
  kTemplateLearned = 0x8000,
  kTemplateDisabled = 0x4000,
  kTemplateDeleted = 0x2000,  // a free slot
};
inline constexpr std::uint8_t kCodeIsPseudo = 0x20;
// The shape-class mask that a stored 0 stands for: every shape class.
inline constexpr std::uint8_t kShapeMaskAll = 15;

CentroidRecord parseCentroidRecord(const std::uint8_t* p);
ClusterLink parseClusterLink(const std::uint8_t* p);
// The record as stored; the load fixes (applyTemplateLoadFixes) are not made.
CharTemplate parseCharTemplate(const std::uint8_t* p);

// The stored forms: kClusterLinkSize and kCharTemplateSize bytes at `out`.
void writeClusterLink(const ClusterLink& link, std::uint8_t* out);
void writeCharTemplate(const CharTemplate& t, std::uint8_t* out);

// Euclidean norm of a directional feature: the square root of its inner
// product with itself.
float featureNorm(const std::uint8_t* feature);
// What every loaded template gets: a shape mask of 0 becomes kShapeMaskAll,
// a norm of 0.0 the norm of the feature.
void applyTemplateLoadFixes(CharTemplate& t);

}  // namespace quvel::kestrun
