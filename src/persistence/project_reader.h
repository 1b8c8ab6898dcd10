#pragma once
// Reads a project file: the settings of section "Main" and the rows, with
// the format's rules. Any bytes are accepted; what is missing reads as an
// empty text or 0, and every text comes back cut to kProjectTextLimit.
//
// The row count is "Count", bounded by what the file can hold: a row the
// file really keeps has its key in section "Index", so at most
// kRowsBeyondIndexKeys rows beyond those keys are made (the empty rows a
// save stopped part way leaves). A "Count" of two billion in a small file
// then costs a few megabytes, not all the memory.

#include <cstddef>
#include <string_view>

#include "indexlist/index_item.h"
#include "persistence/profile_document.h"
#include "persistence/project_state.h"

namespace kavrin {

inline constexpr std::size_t kRowsBeyondIndexKeys = 65536;

class ProjectReader {
 public:
  explicit ProjectReader(std::string_view bytes);

  // Whether the load takes the file: "CurrentPath" or "Format" holds a text.
  bool accepted() const;
  std::size_t rowCount() const { return rowCount_; }
  // Row i (below rowCount): its Index text from section "Index", the other
  // four texts from the section that text names. Unchecked, not selected.
  IndexItem row(std::size_t i) const;
  ProjectSettings settings() const;

 private:
  Text text(TextView section, TextView key) const;
  std::int32_t number(TextView key) const { return document_.getInt(kMainSection, key); }

  ProfileDocument document_;
  std::size_t rowCount_ = 0;
};

}  // namespace kavrin
