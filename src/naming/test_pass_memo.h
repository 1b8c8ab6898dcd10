#pragma once
// The new names the last whole test pass composed, with what they were
// composed from. A later pass over the same rows (the list's revision
// unchanged) with the same naming inputs takes them instead of composing
// again, and only asks the disk afresh: nothing else can have changed.
// The names share one buffer, so keeping them costs no allocation per row.

#include <cstdint>
#include <vector>

#include "naming/compose.h"
#include "naming/fix_name_rules.h"
#include "naming/naming_settings.h"
#include "platform/text.h"

namespace kavrin {

// Everything a row's new name is made of besides the row itself and its
// position. The settings' Step moves rows and names nothing: whoever makes
// the inputs leaves it 1.
struct NamingInputs {
  NamingSettings settings;
  FixNameRules fixRules;
  RunningIndex start = 1;
  Text extension;

  bool operator==(const NamingInputs&) const = default;
};

class TestPassMemo {
 public:
  // Whether the names kept are those of inputs for the rows at this revision.
  bool holds(const NamingInputs& inputs, std::uint64_t revision) const {
    return sealed_ && revision == revision_ && inputs == inputs_;
  }
  TextView name(std::size_t row) const {
    const std::size_t begin = row == 0 ? 0 : ends_[row - 1];
    return TextView(chars_).substr(begin, ends_[row] - begin);
  }

  // A new set: the names of rows 0, 1, ... added in order, then sealed once
  // the pass has named every row.
  void start(const NamingInputs& inputs, std::size_t rows) {
    forget();
    inputs_ = inputs;
    ends_.reserve(rows);
  }
  void add(TextView name) {
    chars_.append(name);
    ends_.push_back(chars_.size());
  }
  void seal(std::uint64_t revision) {
    sealed_ = true;
    revision_ = revision;
  }
  void forget() {
    sealed_ = false;
    chars_.clear();
    ends_.clear();
  }

 private:
  NamingInputs inputs_;
  bool sealed_ = false;
  std::uint64_t revision_ = 0;
  Text chars_;
  std::vector<std::size_t> ends_;
};

}  // namespace kavrin
