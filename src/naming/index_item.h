#pragma once
// One row of the index list: five texts, shown as the list's five columns in
// this order, and two flags. A row's position in the list is its place in
// the rename order; its SourcePath is its identity for the duplicate test.
// The test pass reads and writes these rows, so they live below the list.
//
// The texts are kept whole: a path or name that reaches a file operation is
// never cut short. Only the column sort looks at a limited prefix.

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/text.h"

namespace kavrin {

enum class IndexColumn { Index = 0, OldName = 1, Preview = 2, Result = 3, SourcePath = 4 };

inline constexpr std::size_t kIndexColumnCount = 5;

// By column: the header title and the initial width in pixels.
inline constexpr std::array<std::u16string_view, kIndexColumnCount> kIndexColumnTitles = {
    u"Index", u"Old Name", u"Preview", u"Result", u"Source Path"};
inline constexpr std::array<int, kIndexColumnCount> kIndexColumnWidths = {40, 120, 120, 120, 300};

struct IndexItem {
  Text Index;
  Text OldName;
  Text Preview;
  Text Result;
  Text SourcePath;
  bool checked = false;
  bool selected = false;

  const Text& text(IndexColumn column) const {
    switch (column) {
      case IndexColumn::Index: return Index;
      case IndexColumn::OldName: return OldName;
      case IndexColumn::Preview: return Preview;
      case IndexColumn::Result: return Result;
      case IndexColumn::SourcePath: break;
    }
    return SourcePath;
  }
  Text& text(IndexColumn column) {
    return const_cast<Text&>(static_cast<const IndexItem&>(*this).text(column));
  }
};

}  // namespace kavrin
